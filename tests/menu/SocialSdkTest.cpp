// Start-up of the social SDK: activation when it is (or becomes) initialised, the failure
// line otherwise, and the local back end with its failure setting.
#include "MenuTest.h"

#include "platform/core/Object.h"
#include "progress/FacebookImport.h"
#include "platform/sdk/LocalSocialSdk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace pb {
namespace {

using test::MenuTest;

// Each test makes an SDK current through SocialSdk::SetCurrent and then loads a scene holding one
// FacebookImport, whose creation sets the start-up going. The SDK therefore has to be installed
// and configured before the scene is loaded. FakeSocialSdk keeps the completion it receives, so a
// test can finish initialisation inside Init or some frames later. Results are read from the SDK's
// counters and from how often failureLine was logged. The environment test needs no scene and
// looks only at the back end's setting.
constexpr const char* failureLine = "Failed to Initialize the Facebook SDK";

// An SDK whose initialisation outcome and timing a test chooses.
class FakeSocialSdk : public SocialSdk {
public:
    bool initialized = false;     // what IsInitialized answers before Init
    bool initSucceeds = true;     // what it answers after initialisation finished
    bool completeAtOnce = true;   // call the completion inside Init, or later by Complete()
    int initCalls = 0;
    int activations = 0;
    std::function<void()> pending;
    std::function<void(bool)> hide;

    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHide) override {
        ++initCalls;
        hide = std::move(onHide);
        // Both callbacks are stored before Complete may run, because Complete takes its callback
        // from pending.
        pending = std::move(onInitComplete);
        if (completeAtOnce) Complete();
    }
    void Complete() {
        // The outcome is set before the callback runs, so a callback that asks IsInitialized
        // already gets the final answer.
        initialized = initSucceeds;
        // std::exchange empties pending before the call: a second Complete does nothing, and a
        // completion stored by a nested Init would not be wiped.
        if (auto done = std::exchange(pending, nullptr)) done();
    }
    void ActivateApp() override { ++activations; }
};

class SocialSdkTest : public MenuTest {
protected:
    std::shared_ptr<FakeSocialSdk> Install() {
        auto sdk = std::make_shared<FakeSocialSdk>();
        SocialSdk::SetCurrent(sdk);
        return sdk;
    }
    void CreateImporter() {
        LoadSceneText(R"({"objects": [ {"name": "Sdk", "components": [ {"type": "FacebookImport"} ]} ]})", "Boot");
    }
};

TEST_F(SocialSdkTest, CreationActivatesOrInitialisesAndReportsFailure) {
    struct Case {
        const char* name;
        bool initialized;
        bool initSucceeds;
        bool completeAtOnce;
        int initCalls;
        int activations;
        int failureLines;
    };
    // In "fails later", Init runs once and Complete leaves initialized false, so the row expects 1
    // initialisation, 0 activations and 1 failure line.
    const Case cases[] = {
        {"already initialised", true, true, true, 0, 1, 0},
        {"initialises", false, true, true, 1, 1, 0},
        {"initialisation fails", false, false, true, 1, 0, 1},
        {"initialises later", false, true, false, 1, 1, 0},
        {"fails later", false, false, false, 1, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new fake per row starts the counters at zero.
        auto sdk = Install();
        sdk->initialized = k.initialized;
        sdk->initSucceeds = k.initSucceeds;
        sdk->completeAtOnce = k.completeAtOnce;
        LogCapture log;
        CreateImporter();
        if (!k.completeAtOnce) {
            EXPECT_EQ(sdk->activations, 0);
            Step(3);  // the SDK takes its time; the game runs meanwhile
            sdk->Complete();
        }
        EXPECT_EQ(sdk->initCalls, k.initCalls);
        EXPECT_EQ(sdk->activations, k.activations);
        EXPECT_EQ(log.Count(failureLine), k.failureLines);
        Step();
        EXPECT_EQ(sdk->activations, k.activations);  // nothing more happens by itself
    }
}

TEST_F(SocialSdkTest, TheSdkCoveringTheGameChangesNothing) {
    auto sdk = Install();
    CreateImporter();
    // Calling an empty std::function throws, so the test stops here if no callback was passed.
    ASSERT_TRUE(sdk->hide);
    // 0.7 is neither 0 nor 1, so both a pause and a reset to normal speed would show.
    Time::SetTimeScale(0.7f);
    sdk->hide(false);
    EXPECT_EQ(Time::timeScale(), 0.7f);
    sdk->hide(true);
    EXPECT_EQ(Time::timeScale(), 0.7f);
}

TEST_F(SocialSdkTest, ACompletionAfterTheImporterIsGoneIsIgnored) {
    auto sdk = Install();
    sdk->completeAtOnce = false;
    // A failing outcome makes an importer that still reacted write the failure line, which the
    // count of 0 would expose.
    sdk->initSucceeds = false;
    CreateImporter();
    Object::Destroy(engine->ActiveScene().FindRoot("Sdk")->GetComponent<FacebookImport>()->gameObject());
    Step();
    LogCapture log;
    sdk->Complete();
    EXPECT_EQ(log.Count(failureLine), 0);
    EXPECT_EQ(sdk->activations, 0);
}

TEST_F(SocialSdkTest, TheLocalBackEndSucceedsUnlessSetToFail) {
    struct Case {
        bool failInit;
        int activations;
        int failureLines;
    };
    for (const Case& k : {Case{false, 1, 0}, Case{true, 0, 1}}) {
        SCOPED_TRACE(k.failInit ? "set to fail" : "default");
        auto sdk = std::make_shared<LocalSocialSdk>();
        sdk->failInit = k.failInit;
        SocialSdk::SetCurrent(sdk);
        LogCapture log;
        CreateImporter();
        EXPECT_EQ(sdk->InitCount(), 1);
        EXPECT_EQ(sdk->IsInitialized(), !k.failInit);
        EXPECT_EQ(sdk->ActivationCount(), k.activations);
        EXPECT_EQ(log.Count(failureLine), k.failureLines);
        // The next scene's importer finds it initialised (or tries again after a failure).
        CreateImporter();
        EXPECT_EQ(sdk->InitCount(), k.failInit ? 2 : 1);
        // The second importer activates an initialised SDK directly, giving 1 initialisation and 2
        // activations; after a failure it gives 2 and 0.
        EXPECT_EQ(sdk->ActivationCount(), k.activations * 2);
    }
}

TEST_F(SocialSdkTest, TheFailureSettingIsReadFromTheEnvironment) {
    struct Case {
        const char* value;  // nullptr: unset
        bool failInit;
    };
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    // The variable belongs to the whole process, so it is unset after the loop; otherwise "yes"
    // from the last row would reach later tests.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value ? k.value : "(unset)");
        if (k.value)
            ::setenv("PB_SOCIAL_FAIL_INIT", k.value, 1);
        else
            ::unsetenv("PB_SOCIAL_FAIL_INIT");
        EXPECT_EQ(LocalSocialSdk::FromEnvironment().failInit, k.failInit);
    }
    ::unsetenv("PB_SOCIAL_FAIL_INIT");
}

}  // namespace
}  // namespace pb
