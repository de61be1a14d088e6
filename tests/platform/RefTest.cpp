// Weak references: a Ref follows its target until the deferred destroy at the end of the
// frame, then reads empty for good (also when the target's slot is reused), and an empty
// one names its field when dereferenced.
#include "support/EngineTest.h"

#include "EngineFixtureTypes.h"
#include "SceneQuery.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <string>

namespace pb::test {
namespace {

using ::testing::HasSubstr;

class RefTest : public EngineTest {};

TEST_F(RefTest, RefReadsEmptyOnlyAfterTheDeferredDestroyAtTheEndOfTheFrame) {
    // The child is parented to the target and never destroyed by name, so toChild can become empty
    // just because destroying a parent takes its children along.
    GameObject& target = GameObject::Create("Target");
    GameObject& child = GameObject::Create("Child", &target.transform());
    auto& fields = target.AddComponent<FixtureFields>();
    Ref<GameObject> toTarget = target;
    Ref<GameObject> toChild = child;
    Ref<FixtureFields> toFields = fields;
    // Converting to a Ref of the base type must track the same target: this one has to become
    // empty together with toFields.
    Ref<Component> toFieldsAsComponent = toFields;

    bool allSetInLateUpdate = false;
    auto& driver = GameObject::Create("Driver").AddComponent<Scripted>();
    // Destruction is requested from inside a hook of frame 2, with the frame still under way. The
    // lambdas hold the test's locals by reference, so they must not run after the test returns.
    driver.onUpdate = [&](Scripted&) {
        if (Time::frameCount() == 2) Object::Destroy(toTarget.Get());
    };
    // LateUpdate comes after Update in the same frame, which makes it the place to look between
    // the request and the real destroy: the refs must still be set and the target already marked
    // as pending.
    driver.onLateUpdate = [&](Scripted&) {
        if (Time::frameCount() == 2)
            allSetInLateUpdate = toTarget && toChild && toFields && toFieldsAsComponent && toTarget->IsPendingDestroy();
    };
    // Frame 1, in which neither hook acts, so the refs are checked once with nothing destroyed.
    Step();
    EXPECT_TRUE(toTarget && toChild && toFields);
    // Frame 2: Update requests the destroy, LateUpdate records the refs, and the end of the frame
    // empties them.
    Step();
    EXPECT_TRUE(allSetInLateUpdate);
    for (bool empty : {toTarget == nullptr, toChild == nullptr, toFields == nullptr, toFieldsAsComponent == nullptr})
        EXPECT_TRUE(empty);
    EXPECT_FALSE(toTarget);
    EXPECT_EQ(toFields.Get(), nullptr);
}

TEST_F(RefTest, DestroyingAComponentEmptiesRefsToItButNotToItsObject) {
    GameObject& go = GameObject::Create("Holder");
    auto& fields = go.AddComponent<FixtureFields>();
    Ref<FixtureFields> toFields = fields;
    Ref<GameObject> toObject = go;
    // No frame is running here, so the request waits for the end of the next Step.
    Object::Destroy(fields);
    EXPECT_TRUE(toFields);  // not before the end of the frame
    Step();
    EXPECT_FALSE(toFields);
    EXPECT_TRUE(toObject);
}

TEST_F(RefTest, ReusedSlotDoesNotReviveAnOldRef) {
    GameObject& first = GameObject::Create("First");
    auto& fields = first.AddComponent<FixtureFields>();
    Ref<GameObject> oldObject = first;
    Ref<FixtureFields> oldFields = fields;
    // The slot numbers are copied now because first and fields refer to destroyed objects after
    // the Step.
    const uint32_t objectSlot = first.InstanceSlot();
    const uint32_t fieldsSlot = fields.InstanceSlot();
    Object::Destroy(first);
    Step();

    // New objects take the freed slots again (the slot table reuses them).
    bool objectSlotReused = false, fieldsSlotReused = false;
    // The test does not rely on the order in which slots are handed out. Each round makes three
    // objects, so up to 192 slots are tried before giving up.
    for (int i = 0; i < 64 && !(objectSlotReused && fieldsSlotReused); ++i) {
        GameObject& go = GameObject::Create("New" + std::to_string(i));
        auto& f = go.AddComponent<FixtureFields>();
        // A freed slot may go to an object of another kind, so the game object, its transform and
        // the component are each compared with both old slots.
        for (const Object* o : {static_cast<const Object*>(&go), static_cast<const Object*>(&go.transform()),
                                static_cast<const Object*>(&f)}) {
            objectSlotReused = objectSlotReused || o->InstanceSlot() == objectSlot;
            fieldsSlotReused = fieldsSlotReused || o->InstanceSlot() == fieldsSlot;
        }
    }
    // Without this the checks below could pass merely because the slots were still vacant.
    ASSERT_TRUE(objectSlotReused && fieldsSlotReused);
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldFields);
    EXPECT_EQ(oldObject.Get(), nullptr);
    EXPECT_EQ(oldFields.Get(), nullptr);
}

// How the component came to be: a field registered with FIELD carries its name in each case.
enum class Origin { Loaded, AddedInCode, Cloned };

class MissingReferenceTest : public RefTest, public ::testing::WithParamInterface<Origin> {
protected:
    FixtureFields& Make() {
        switch (GetParam()) {
            case Origin::Loaded:
                // The data leaves out target and probe, so both refs stay empty after loading.
                LoadSceneText(R"({"objects": [{"name": "Holder", "components": [{"type": "FixtureFields"}]}]})");
                return *FindObject(engine->ActiveScene(), "Holder")->GetComponent<FixtureFields>();
            case Origin::AddedInCode:
                return GameObject::Create("Holder").AddComponent<FixtureFields>();
            case Origin::Cloned: {
                GameObject& original = GameObject::Create("Original");
                original.AddComponent<FixtureFields>();
                auto* copy = Instantiate(original).GetComponent<FixtureFields>();
                if (!copy) throw std::runtime_error("the clone has no FixtureFields");
                // The clone is returned, not the original, so the test sees whether copying keeps
                // the field names.
                return *copy;
            }
        }
        throw std::logic_error("unknown origin");
    }
};

TEST_P(MissingReferenceTest, DereferencingAnEmptyRefThrowsNamingTheField) {
    FixtureFields& f = Make();
    // The message has to be inspected, which a plain EXPECT_THROW would not allow. FAIL returns
    // from the test instead of throwing, so the handler cannot swallow it.
    try {
        (void)f.target->name;
        FAIL() << "no exception";
    } catch (const MissingReference& e) {
        EXPECT_THAT(e.what(), HasSubstr("target"));
    }
    try {
        (void)f.probe->id;
        FAIL() << "no exception";
    } catch (const MissingReference& e) {
        EXPECT_THAT(e.what(), HasSubstr("probe"));
    }
    // The name belongs to the field, whatever is assigned to it later.
    GameObject& other = GameObject::Create("Other");
    f.target = other;
    EXPECT_EQ(&*f.target, &other);
    // The assigned Ref belongs to no field and has no name to give. The assignment may replace the
    // target but not the name stored in the field.
    f.target = Ref<GameObject>();
    Object::Destroy(other);
    Step();
    // The inner handler checks the text and throws again, so that the outer macro can check the
    // exception type.
    EXPECT_THROW(
        {
            try {
                (void)f.target->name;
            } catch (const MissingReference& e) {
                EXPECT_THAT(e.what(), HasSubstr("target"));
                throw;
            }
        },
        MissingReference);
}

INSTANTIATE_TEST_SUITE_P(Origins, MissingReferenceTest,
                         ::testing::Values(Origin::Loaded, Origin::AddedInCode, Origin::Cloned),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Origin::Loaded: return std::string("Loaded");
                                 case Origin::AddedInCode: return std::string("AddedInCode");
                                 case Origin::Cloned: return std::string("Cloned");
                             }
                             return std::string("Unknown");
                         });

TEST_F(RefTest, MissingReferenceInAHookIsLoggedWithTheFieldAndTheFrameGoesOn) {
    LogCapture log;
    // Holder names an object that comes later in the file, so the reference can be resolved only
    // once both objects are known.
    LoadSceneText(R"({"objects": [{"name": "Holder", "components": [{"type": "FixtureFields", "target": "Gone"}]},
                                  {"name": "Gone"}]})");
    auto& f = *FindObject(engine->ActiveScene(), "Holder")->GetComponent<FixtureFields>();
    ASSERT_TRUE(f.target);
    int after = 0;
    auto& user = f.gameObject().AddComponent<Scripted>();
    // In frame 1 this turns the name into "Gone!". In frame 2 the ref is empty and the dereference
    // throws out of the hook.
    user.onUpdate = [&f](Scripted&) { f.target->name += "!"; };
    GameObject::Create("Later").AddComponent<Scripted>().onUpdate = [&after](Scripted&) { ++after; };
    // Requested between frames, so the target lives through frame 1 and is gone in frame 2. That
    // gives one logged exception over two steps.
    Object::Destroy(f.target.Get());
    Step(2);
    EXPECT_EQ(log.Count("Exception in "), 1);  // the first frame it was still there
    EXPECT_EQ(log.Count("on 'Holder': missing reference: target"), 1);
    // The counter sits on another object. A value of 2 shows that the exception did not cut off
    // the other updates in frame 2.
    EXPECT_EQ(after, 2);
}

}  // namespace
}  // namespace pb::test
