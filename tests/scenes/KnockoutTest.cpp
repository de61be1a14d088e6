// What hits and knockouts look and feel like in the shipped first fight: a knocked-out bot
// falls and stays down with its eyes closed, its bar gone and stars over its head; every
// hit flashes the fighter; the player's hits shake the picture; a hit taken and a win
// pulse the device when vibration is on. None of it changes the fight.
#include "ScenesTest.h"

#include "camera/CameraShake.h"
#include "damage/HPController.h"
#include "damage/HitFlash.h"
#include "damage/KnockoutLook.h"
#include "platform/input/Vibration.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "progress/Settings.h"
#include "sound/Rumble.h"

namespace pb::test {
namespace {

class KnockoutTest : public ScenesTest {
protected:
    void SetUp() override {
        LaunchToFirstFight();
        PassIntro();
        Vibration::ResetCounts();
    }
    static GameObject& Bot() { return *EnemiesSpawner::Instance->Enemies().front(); }
    static HPController& BotHp() { return *Bot().GetComponentInChildren<HPController>(true); }
    static HPController& PlayerHp() { return ComponentAt<HPController>("Player"); }
    static std::vector<Color> SkinColours(GameObject& fighter) {
        std::vector<Color> out;
        for (MeshRenderer* r : fighter.transform().GetChild(0)->GetChild(0)->gameObject().GetComponentsInChildren<MeshRenderer>())
            out.push_back(r->material().color);
        return out;
    }
};

TEST_F(KnockoutTest, ABeatenBotFallsAndStaysDownEyesClosedBarGoneStarsOverItsHead) {
    GameObject& bot = Bot();
    const Transform& body = *bot.transform().GetChild(0);
    const std::string head = bot.Path() + "/Body/Skin/";
    const Vector3 eyeScale = ObjectAt(head + "EyeL").transform().localScale();
    BotHp().TakeDamage(static_cast<int>(BotHp().hpCount));
    Step();
    const KnockoutLook* ko = bot.GetComponent<KnockoutLook>();
    ASSERT_NE(ko, nullptr);
    EXPECT_FALSE(BotHp().bar->transform().parent()->gameObject().activeInHierarchy()) << "the bar goes with the hit";
    EXPECT_LT(ObjectAt(head + "EyeL").transform().localScale().y, eyeScale.y * 0.25f);
    EXPECT_FALSE(ObjectAt(head + "ShineL").activeSelf());
    ASSERT_EQ(ko->Stars().size(), static_cast<size_t>(KnockoutLook::kStars));
    for (const Ref<GameObject>& star : ko->Stars()) EXPECT_EQ(star->GetComponent<Image>()->sprite.name, "ui/Star");

    // Down within the fall (slowed by the kill's slow motion), and still down seconds later.
    for (float seconds : {2.0f, 4.0f}) {
        StepSeconds(seconds);
        SCOPED_TRACE(seconds);
        EXPECT_EQ(ko->Fallen(), 1.0f);
        EXPECT_LT(std::fabs(body.up().y), 0.2f) << "the body lies flat";
        // Across the picture, not away from the camera (which would look like standing).
        EXPECT_GT(std::fabs(Vector3::Dot(body.up(), Camera::main()->transform().right())), 0.9f);
        for (const Ref<GameObject>& star : ko->Stars()) EXPECT_TRUE(star->activeInHierarchy());
    }
    EXPECT_TRUE(SceneController::Instance->IsGameOver()) << "the fight is won as before";
}

TEST_F(KnockoutTest, EveryHitFlashesTheFigureAndPutsItsColoursBackExactly) {
    struct Case {
        const char* who;
        std::function<GameObject&()> fighter;
        std::function<HPController&()> hp;
    };
    const Case cases[] = {
        {"bot", [] () -> GameObject& { return Bot(); }, [] () -> HPController& { return BotHp(); }},
        {"player", [] () -> GameObject& { return ObjectAt("Player"); }, [] () -> HPController& { return PlayerHp(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        GameObject& fighter = c.fighter();
        const std::vector<Color> before = SkinColours(fighter);
        ASSERT_FALSE(before.empty());
        c.hp().TakeDamage(1);
        const std::vector<Color> lit = SkinColours(fighter);
        for (size_t i = 0; i < before.size(); ++i) {
            if (before[i].r + before[i].g + before[i].b > 2.9f) continue;  // white already (the eyes' shine)
            EXPECT_GE(lit[i].r + lit[i].g + lit[i].b, before[i].r + before[i].g + before[i].b + 0.1f) << "part " << i;
        }
        StepSeconds(HitFlash::kSeconds + 0.05f);
        EXPECT_EQ(SkinColours(fighter), before);
    }
}

TEST_F(KnockoutTest, ThePlayersHitsShakeThePictureButNotTheCamera) {
    Camera& cam = *Camera::main();
    PlayerHp().TakeDamage(1);  // a hit taken: no shake
    Step();
    EXPECT_EQ(cam.drawShift, Vector3(0, 0, 0));

    BotHp().TakeDamage(1);
    const Vector3 camAt = cam.transform().position();
    Step();
    EXPECT_GT(cam.drawShift.magnitude(), 0.0f);
    EXPECT_LE(cam.drawShift.magnitude(), CameraShake::kAmplitude * 1.5f);
    EXPECT_LT(Vector3::Distance(cam.transform().position(), camAt), 0.05f) << "the camera itself only follows";
    StepSeconds(CameraShake::kDuration + 0.05f);
    EXPECT_EQ(cam.drawShift, Vector3(0, 0, 0));
}

TEST_F(KnockoutTest, AHitTakenAndAWinPulseTheDeviceWhenVibrationIsOn) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "vibration on" : "vibration off");
        Settings::SetVibration(on);
        Vibration::ResetCounts();
        PlayerHp().TakeDamage(1);
        EXPECT_EQ(Vibration::Pulses(), on ? 1 : 0);
        BotHp().TakeDamage(0);  // a hit on a bot is not felt
        EXPECT_EQ(Vibration::Pulses(), on ? 1 : 0);
        if (on) {
            EXPECT_EQ(Vibration::LastPulseSeconds(), Rumble::hitSeconds);
        }
    }
    BotHp().TakeDamage(static_cast<int>(BotHp().hpCount));
    ASSERT_TRUE(StepUntil([] { return ObjectAt("FightCanvas/WinWindow").activeSelf(); }, 12.0f));
    EXPECT_EQ(Vibration::Pulses(), 2);
    EXPECT_EQ(Vibration::LastPulseSeconds(), Rumble::winSeconds);
    EXPECT_GT(Rumble::winSeconds, Rumble::hitSeconds);
}

}  // namespace
}  // namespace pb::test
