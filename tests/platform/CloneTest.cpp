// Cloning and prefabs: what a clone copies and what starts fresh, where its references
// point, where it is placed, templates loaded by resource path, nested prefab instances
// with overrides at each level, and resource names that must be refused.
#include "support/EngineTest.h"

#include "EngineFixtureTypes.h"
#include "SceneQuery.h"
#include "platform/assets/Resources.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace pb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string Str(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
// The tolerance is the distance between the two points, not a limit per axis. A failure prints
// both vectors.
testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
    if (Vector3::Distance(actual, expected) <= tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << Str(actual) << " is not near " << Str(expected);
}

// A component type the registry does not know: clones leave it out.
class Unregistered : public Behaviour {};

class CloneTest : public EngineTest {
protected:
    // The journal is reached through a static call and outlives a test, so it is emptied before
    // each one. Otherwise hooks run in an earlier test would show up in this test's expectations.
    CloneTest() { FixtureProbe::Journal().clear(); }

    // Swapping hands over the lines and empties the journal in one go, so each expectation sees
    // only the hooks run since the previous Take.
    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(FixtureProbe::Journal());
        return out;
    }
    // Returns a reference, so a missing object has to throw. GoogleTest reports the exception as a
    // failure of the running test, and the message names the path that was not found.
    static GameObject& Under(GameObject& go, const std::string& path) {
        Transform* t = go.transform().Find(path);
        if (!t) throw std::runtime_error("no object " + path + " under " + go.name);
        return t->gameObject();
    }
    // Gives a single component even where an object has two. The tests on Boss rely on its being
    // the first one, with hp 5, and reach the second through GetComponents.
    static FixtureFields& FieldsOf(GameObject& go) {
        auto* f = go.GetComponent<FixtureFields>();
        if (!f) throw std::runtime_error(go.Path() + " has no FixtureFields");
        return *f;
    }
};

// One tree holds each kind of reference the clone tests need: down to a descendant, up from Arm to
// Boss, to the object itself, and out to a separate root. They occur as single fields, in a list
// and inside records. Arm is active and Sleeve is not, so hooks can be told apart by their ids.
const char* const kBoss = R"({"objects": [
    {"name": "Boss", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "FixtureFields", "hp": 5, "speed": 1.5, "flag": true, "label": "boss", "kind": "Bot",
                     "offset": [1, 2, 3], "turn": [0, 45, 0], "tint": "#336699", "spawn": "Enemies/Grunt",
                     "icon": "ui/boss", "sound": "roar",
                     "target": "Boss/Arm/Hand", "probe": "Boss/Arm", "peer": "Boss",
                     "targets": ["Boss/Arm", "Outside", "Boss"],
                     "records": [{"count": 1, "label": "in", "target": "Boss/Arm/Hand"},
                                 {"count": 2, "label": "out", "target": "Outside"}]},
                    {"type": "FixtureFields", "enabled": false, "hp": 9}],
     "children": [
        {"name": "Arm", "position": [0, 1, 0],
         "components": [{"type": "FixtureProbe", "id": "arm"},
                        {"type": "FixtureFields", "target": "Outside", "peer": "Boss", "probe": "Outside"}],
         "children": [{"name": "Hand"}]},
        {"name": "Sleeve", "active": false, "components": [{"type": "FixtureProbe", "id": "sleeve"}]}]},
    {"name": "Outside", "components": [{"type": "FixtureProbe", "id": "out"}]}
]})";

// The original is changed after it is loaded. A clone built from the scene text instead of the
// live object would show hp 5 rather than 42.
TEST_F(CloneTest, CloneCopiesTheDesignerSetFieldsAndNotTheRuntimeState) {
    LoadSceneText(kBoss);
    GameObject& boss = ObjectAt("Boss");
    FixtureFields& f = FieldsOf(boss);
    f.hp = 42;            // registered: a clone takes the current value
    f.hits = 99;          // runtime state: a clone starts fresh
    f.scratch = "dirty";
    GameObject& clone = Instantiate(boss);
    FixtureFields& c = FieldsOf(clone);
    EXPECT_EQ(c.hp, 42);
    EXPECT_EQ(c.hits, 0);
    EXPECT_EQ(c.scratch, "");
    EXPECT_EQ(c.speed, 1.5f);
    EXPECT_TRUE(c.flag);
    EXPECT_EQ(c.label, "boss");
    EXPECT_EQ(c.kind, ProbeKind::Bot);
    EXPECT_EQ(c.offset, (Vector3{1, 2, 3}));
    // Compared with the original instead of a literal, so the test does not depend on how the
    // text's angles and colour are converted.
    EXPECT_EQ(c.turn, f.turn);
    EXPECT_EQ(c.tint, f.tint);
    EXPECT_EQ(c.spawn.path, "Enemies/Grunt");
    EXPECT_EQ(c.icon.name, "ui/boss");
    EXPECT_EQ(c.sound.name, "roar");
    // An assertion that stops the test, because the next lines index into the list.
    ASSERT_EQ(c.records.size(), 2u);
    EXPECT_EQ(c.records[1].count, 2);
    EXPECT_EQ(c.records[1].label, "out");

    // The second, disabled component stays disabled and was never enabled.
    auto all = clone.GetComponents<FixtureFields>();
    // Both components must arrive, in their original order: hp 9 belongs to the second one in the
    // scene text.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_FALSE(all[1]->enabled());
    EXPECT_EQ(all[1]->hp, 9);
}

// Each reference is compared by address. The clone's objects have the same names and values as the
// originals, so only the address tells whether a reference was redirected.
TEST_F(CloneTest, ReferencesIntoTheClonedTreeLeadToTheCloneAndOutwardOnesStay) {
    LoadSceneText(kBoss);
    GameObject& boss = ObjectAt("Boss");
    GameObject& outside = ObjectAt("Outside");
    GameObject& clone = Instantiate(boss);
    FixtureFields& c = FieldsOf(clone);
    GameObject& arm = Under(clone, "Arm");
    GameObject& hand = Under(clone, "Arm/Hand");

    EXPECT_EQ(c.target.Get(), &hand);
    EXPECT_EQ(c.probe.Get(), arm.GetComponent<FixtureProbe>());
    // A component that refers to itself must refer to its own copy, not to the original.
    EXPECT_EQ(c.peer.Get(), &c);
    ASSERT_EQ(c.targets.size(), 3u);
    // The list mixes both kinds, so every element is decided by itself: Arm and Boss are
    // redirected, while Outside between them stays.
    EXPECT_EQ(c.targets[0].Get(), &arm);
    EXPECT_EQ(c.targets[1].Get(), &outside);
    EXPECT_EQ(c.targets[2].Get(), &clone);
    // References inside records are redirected as well, although they sit one level deeper than
    // the component's own fields.
    EXPECT_EQ(c.records[0].target.Get(), &hand);
    EXPECT_EQ(c.records[1].target.Get(), &outside);

    FixtureFields& armFields = FieldsOf(arm);
    EXPECT_EQ(armFields.target.Get(), &outside);
    // This reference points upwards, from a child to a component on the root of the clone.
    EXPECT_EQ(armFields.peer.Get(), &c);
    EXPECT_EQ(armFields.probe.Get(), outside.GetComponent<FixtureProbe>());

    // The original is untouched.
    FixtureFields& f = FieldsOf(boss);
    EXPECT_EQ(f.target.Get(), &Under(boss, "Arm/Hand"));
    EXPECT_EQ(f.peer.Get(), &f);

    // Cloning only the arm: the boss is outside that tree now.
    GameObject& armClone = Instantiate(Under(boss, "Arm"));
    // The same reference that was redirected above now stays on the original boss. What counts as
    // inside depends on the object being cloned, not on the scene.
    EXPECT_EQ(FieldsOf(armClone).peer.Get(), &f);
}

// A tree of many objects (more than a small clone holds): every reference inside it still
// leads to the clone's own objects, the ones made first as well as the last, and outward
// references stay.
TEST_F(CloneTest, ReferencesInsideALargeTreeLeadToTheClone) {
    GameObject& outside = GameObject::Create("Outside");
    GameObject& root = GameObject::Create("Root");
    // The component is added before the parts exist, and its references are set after the loop,
    // once their targets have been made.
    auto& rootFields = root.AddComponent<FixtureFields>();
    std::vector<GameObject*> parts;
    for (int i = 0; i < 40; ++i) {
        GameObject& part = GameObject::Create("Part" + std::to_string(i), &root.transform());
        auto& f = part.AddComponent<FixtureFields>();
        f.hp = i;
        f.target = root;                                // the tree's first object
        // Every part but the first refers to the first one. Part 0 keeps null, which shows that an
        // unset reference stays unset in the clone.
        f.peer = i > 0 ? parts[0]->GetComponent<FixtureFields>() : nullptr;
        // The first entry is the part itself and the second lies outside the tree, so each part
        // tests both outcomes.
        f.targets = {&part, &outside};
        parts.push_back(&part);
    }
    // The root refers forward to an object that comes after it in the tree, so its copy can only
    // be found once the whole tree is accounted for.
    rootFields.target = *parts.back();                  // the tree's last object
    rootFields.peer = parts[20]->GetComponent<FixtureFields>();

    GameObject& clone = Instantiate(root);
    // The children are fetched by index below, so the count has to be right first.
    ASSERT_EQ(clone.transform().childCount(), 40);
    FixtureFields& c = FieldsOf(clone);
    // Index 39 is the last of the 40 parts, the one that parts.back() gave in the original.
    EXPECT_EQ(c.target.Get(), &clone.transform().GetChild(39)->gameObject());
    EXPECT_EQ(c.peer.Get(), clone.transform().GetChild(20)->gameObject().GetComponent<FixtureFields>());
    FixtureFields* firstPart = clone.transform().GetChild(0)->gameObject().GetComponent<FixtureFields>();
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        GameObject& part = clone.transform().GetChild(i)->gameObject();
        FixtureFields& f = FieldsOf(part);
        EXPECT_EQ(f.hp, i);
        EXPECT_EQ(f.target.Get(), &clone);
        // For i = 0 the expected value is null; for 1 to 39 it is the component on the clone's own
        // first part.
        EXPECT_EQ(f.peer.Get(), i > 0 ? firstPart : nullptr);
        ASSERT_EQ(f.targets.size(), 2u);
        EXPECT_EQ(f.targets[0].Get(), &part);
        EXPECT_EQ(f.targets[1].Get(), &outside);
    }
}

TEST_F(CloneTest, CloneRunsItsHooksOnlyForActiveObjectsAndKeepsInactiveOnesInactive) {
    LoadSceneText(kBoss);
    // Drops the lines written while the scene was loading, so that the next Take holds only what
    // the clone caused.
    Take();
    GameObject& clone = Instantiate(ObjectAt("Boss"));
    // The sleeve has a probe too, but its object is inactive, so it adds no line here.
    EXPECT_THAT(Take(), ElementsAre("arm.OnCreate", "arm.OnEnable"));
    // Only the root of the clone gets the suffix. Children keep their names, which is why paths
    // such as "Arm/Hand" still work under a clone.
    EXPECT_EQ(clone.name, "Boss(Clone)");
    EXPECT_EQ(Under(clone, "Arm").name, "Arm");
    GameObject& sleeve = Under(clone, "Sleeve");
    EXPECT_FALSE(sleeve.activeSelf());
    // The creation hook was held back until now: the first activation runs OnCreate and then
    // OnEnable.
    sleeve.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("sleeve.OnCreate", "sleeve.OnEnable"));
}

TEST_F(CloneTest, CloneIsPlacedWhereTheOriginalIsOrWhereItIsAsked) {
    LoadSceneText(kBoss);
    GameObject& boss = ObjectAt("Boss");
    GameObject& arm = Under(boss, "Arm");

    // No parent: a root at the original's world placement.
    GameObject& a = Instantiate(arm);
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(engine->ActiveScene().FindRoot("Arm(Clone)"), &a);
    // The arm sits at (0, 1, 0) under a boss at (1, 2, 3). The boss's turn about the vertical axis
    // does not move it, so both arms should be at (1, 3, 3), not at the local (0, 1, 0).
    EXPECT_TRUE(Near(a.transform().position(), arm.transform().position()));
    EXPECT_TRUE(Near(a.transform().forward(), arm.transform().forward()));

    // A parent: the original's local values under it.
    GameObject& holder = GameObject::Create("Holder");
    holder.transform().SetPosition({10, 0, 0});
    GameObject& b = Instantiate(arm, &holder.transform());
    EXPECT_EQ(b.transform().parent(), &holder.transform());
    EXPECT_TRUE(Near(b.transform().localPosition(), {0, 1, 0}));
    // The holder's (10, 0, 0) plus the arm's local (0, 1, 0) gives (10, 1, 0), and the boss's own
    // placement plays no part.
    EXPECT_TRUE(Near(b.transform().position(), {10, 1, 0}));

    // An explicit world placement, with and without a parent.
    holder.transform().SetLocalEulerAngles({0, 90, 0});
    // The holder is moved and turned here, so position and rotation would both come out wrong if
    // they were taken as local values. Half a turn about the vertical axis makes the clone face
    // backwards in the world.
    GameObject& c = Instantiate(arm, {4, 5, 6}, Quaternion::Euler(0, 180, 0), &holder.transform());
    EXPECT_TRUE(Near(c.transform().position(), {4, 5, 6}));
    EXPECT_TRUE(Near(c.transform().forward(), Vector3::back()));
    GameObject& d = Instantiate(arm, {-1, 0, 0}, Quaternion::identity());
    EXPECT_TRUE(Near(d.transform().position(), {-1, 0, 0}));
    EXPECT_TRUE(d.activeInHierarchy());
}

TEST_F(CloneTest, InstantiateOfAComponentReturnsTheClonesMatchingComponent) {
    GameObject& go = GameObject::Create("Mixed");
    // Added first on purpose: it shifts the places of the components after it, and since clones
    // leave it out, those places differ between the original and the clone.
    go.AddComponent<Unregistered>();
    auto& first = go.AddComponent<FixtureFields>();
    first.hp = 1;
    auto& second = go.AddComponent<FixtureFields>();
    second.hp = 2;
    LogCapture log;
    FixtureFields& c1 = Instantiate(first);
    EXPECT_EQ(c1.hp, 1);
    EXPECT_NE(&c1, &first);
    EXPECT_EQ(c1.gameObject().name, "Mixed(Clone)");
    // Each call clones the whole object again, so the result is on a second clone, and it must be
    // that clone's second FixtureFields rather than its first.
    FixtureFields& c2 = Instantiate(second);
    EXPECT_EQ(c2.hp, 2);
    EXPECT_EQ(&c2, c2.gameObject().GetComponents<FixtureFields>().at(1));
    // The unregistered one is left out of clones, with a log line each time.
    EXPECT_EQ(c1.gameObject().GetComponent<Unregistered>(), nullptr);
    // Two calls to Instantiate, each meeting the one unregistered component, give two lines.
    EXPECT_EQ(log.Count("its type is not registered"), 2);
}

// ---------------------------------------------------------------------------- prefabs

TEST_F(CloneTest, LoadPrefabGivesTheSameInactiveTemplateAndClonesRunHooks) {
    GameObject* tmpl = Resources::LoadPrefab("Enemies/Grunt");
    ASSERT_NE(tmpl, nullptr);
    // The same pointer comes back, so the template is built once and every user of the path shares
    // it.
    EXPECT_EQ(Resources::LoadPrefab("Enemies/Grunt"), tmpl);
    // Templates are kept in a scene of their own, apart from the active scene in which the clone
    // below appears.
    EXPECT_EQ(tmpl->scene(), &engine->TemplateScene());
    EXPECT_FALSE(tmpl->activeInHierarchy());
    EXPECT_THAT(Take(), IsEmpty());  // a template never gets hooks
    EXPECT_TRUE(Resources::Exists("Enemies/Grunt"));
    EXPECT_FALSE(Resources::Exists("Enemies/Nobody"));

    GameObject& clone = Instantiate(Prefab{"Enemies/Grunt"});
    EXPECT_EQ(clone.name, "Grunt(Clone)");
    EXPECT_EQ(clone.scene(), &engine->ActiveScene());
    EXPECT_EQ(clone.tag, "Enemy");
    // The clone is active, so the hooks that the template never got run now.
    EXPECT_THAT(Take(), ElementsAre("hand.OnCreate", "hand.OnEnable"));
    FixtureFields& f = FieldsOf(clone);
    EXPECT_EQ(f.hp, 5);
    // The prefab's references lead to objects of this clone and not to those of the shared
    // template.
    EXPECT_EQ(f.target.Get(), &Under(clone, "Hand/Pillow"));
    EXPECT_EQ(f.peer.Get(), &FieldsOf(Under(clone, "Hand/Pillow")));
    EXPECT_EQ(f.records.at(0).target.Get(), &Under(clone, "Hand"));

    // The typed form returns the component of the new clone directly, and with no parent given the
    // clone is a root.
    FixtureFields& typed = Instantiate(PrefabOf<FixtureFields>{{"Enemies/Grunt"}});
    EXPECT_EQ(typed.hp, 5);
    EXPECT_EQ(typed.transform().parent(), nullptr);
    try {
        // The prefab exists but does not offer a FixtureProbe, so the error has to name both the
        // path and the type.
        Instantiate(PrefabOf<FixtureProbe>{{"Enemies/Grunt"}});
        FAIL() << "no error";
    } catch (const AssetError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Enemies/Grunt"));
        EXPECT_THAT(e.what(), HasSubstr("FixtureProbe"));
    }
}

TEST_F(CloneTest, NestedPrefabOverridesApplyInsideOutAndTheOutermostWins) {
    // Outer prefab over the inner one.
    GameObject* squad = Resources::LoadPrefab("Enemies/Squad");
    ASSERT_NE(squad, nullptr);
    GameObject& leader = Under(*squad, "Leader");
    // The squad's override gives its leader's pillow hp 2. The follower comes from the same inner
    // prefab without that override and keeps 1.
    EXPECT_EQ(FieldsOf(Under(leader, "Hand/Pillow")).hp, 2);
    EXPECT_EQ(FieldsOf(Under(leader, "Hand/Pillow")).label, "leader pillow");
    // An override can also switch a nested object off. The follower's eye, checked next, stays on.
    EXPECT_FALSE(Under(leader, "Eye").activeSelf());
    EXPECT_TRUE(Under(*squad, "Follower/Eye").activeSelf());
    EXPECT_EQ(FieldsOf(Under(*squad, "Follower/Hand/Pillow")).hp, 1);
    EXPECT_TRUE(Near(leader.transform().localPosition(), {1, 0, 0}));
    // The inner prefab's own references lead into each instance, the outer one's too.
    EXPECT_EQ(FieldsOf(leader).target.Get(), &Under(leader, "Hand/Pillow"));
    EXPECT_EQ(FieldsOf(Under(*squad, "Follower")).target.Get(), &Under(*squad, "Follower/Hand/Pillow"));
    // The outer prefab's own references reach into the nested instance, so they can only be
    // resolved once that instance is in place.
    EXPECT_EQ(FieldsOf(*squad).target.Get(), &Under(*squad, "Leader/Hand"));
    EXPECT_EQ(FieldsOf(*squad).peer.Get(), &FieldsOf(Under(*squad, "Leader/Hand/Pillow")));
    // The inner template itself is untouched.
    GameObject* grunt = Resources::LoadPrefab("Enemies/Grunt");
    ASSERT_NE(grunt, nullptr);
    // The overrides went to the squad's instances. If they had been written to the shared
    // template, this would read 2.
    EXPECT_EQ(FieldsOf(Under(*grunt, "Hand/Pillow")).hp, 1);
    EXPECT_TRUE(Under(*grunt, "Eye").activeSelf());

    // The scene over both: its values win; what it does not override comes from the outer.
    SceneManager::LoadScene("Arena");
    GameObject& pillow = ObjectAt("Squad/Leader/Hand/Pillow");
    // Three levels set this value: 1 in the inner prefab, 2 in the squad and 30 in the scene. The
    // outermost one is applied last and wins.
    EXPECT_EQ(FieldsOf(pillow).hp, 30);
    // The scene leaves the label alone, so the squad's value shows through from one level further
    // in.
    EXPECT_EQ(FieldsOf(pillow).label, "leader pillow");
    // A scene override may point a prefab's reference at an object that belongs only to the scene.
    EXPECT_EQ(FieldsOf(pillow).target.Get(), &ObjectAt("Floor"));
    // The squad switched this eye off and the scene switches it on again, so activation follows
    // the same order as field values.
    EXPECT_TRUE(ObjectAt("Squad/Leader/Eye").activeInHierarchy());
    EXPECT_TRUE(Near(ObjectAt("Squad").transform().position(), {5, 0, 0}));
    EXPECT_EQ(FieldsOf(ObjectAt("Squad")).target.Get(), &ObjectAt("Squad/Leader/Hand"));
    EXPECT_EQ(FieldsOf(ObjectAt("Squad/Follower/Hand/Pillow")).hp, 1);

    // A clone of the outer template made at run time matches the template.
    GameObject& runtime = Instantiate(Prefab{"Enemies/Squad"});
    // Made after the scene was loaded, yet it has the squad's 2 and not the scene's 30: scene
    // overrides belong to the scene's instance and never reach the template.
    EXPECT_EQ(FieldsOf(Under(runtime, "Leader/Hand/Pillow")).hp, 2);
    EXPECT_FALSE(Under(runtime, "Leader/Eye").activeSelf());
}

struct RefusedPrefab {
    const char* path;
    const char* messagePart;
};

// Inherits the fixture's helpers and clean journal, and runs the test below once for each refused
// path.
class RefusedPrefabTest : public CloneTest, public ::testing::WithParamInterface<RefusedPrefab> {};

TEST_P(RefusedPrefabTest, LoadPrefabLogsAndGivesNothingRequirePrefabThrows) {
    const RefusedPrefab& c = GetParam();
    {
        // The capture is confined to this block, so it covers only the LoadPrefab call and not the
        // calls below, which throw.
        LogCapture log;
        EXPECT_EQ(Resources::LoadPrefab(c.path), nullptr);
        // Exactly one error line is allowed, and the test stops otherwise because the next line
        // reads the first entry.
        ASSERT_EQ(log.LinesAt(LogLevel::Error).size(), 1u);
        EXPECT_THAT(log.LinesAt(LogLevel::Error)[0], HasSubstr(c.messagePart));
    }
    try {
        Resources::RequirePrefab(c.path);
        FAIL() << "no error for '" << c.path << "'";
    } catch (const AssetError& e) {
        // The exception must contain the same text as the log line, so both ways of loading
        // explain a refusal alike.
        EXPECT_THAT(e.what(), HasSubstr(c.messagePart));
    }
    EXPECT_THROW(Instantiate(Prefab{c.path}), AssetError);
    // A refusal must leave nothing behind, even when it comes late, as with an unknown component
    // found on a child object. No scene is loaded here, so any root would be a leftover of the
    // calls above.
    EXPECT_TRUE(engine->TemplateScene().roots().empty());
    EXPECT_TRUE(engine->ActiveScene().roots().empty());
}

// The first rows are refused for the form of the path, as "Enemies//Grunt" is although
// "Enemies/Grunt" exists. The last three are well formed and fail on looking up or building the
// prefab. The generator names them by index, Case0 to Case8, because test names may not contain
// slashes or dots.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedPrefabTest,
    ::testing::Values(RefusedPrefab{"../x", "invalid resource path '../x'"},
                      RefusedPrefab{"/abs", "invalid resource path '/abs'"},
                      RefusedPrefab{"a\\b", "invalid resource path 'a\\b'"},
                      RefusedPrefab{"Enemies/../Enemies/Grunt", "invalid resource path"},
                      RefusedPrefab{"Enemies//Grunt", "invalid resource path"},
                      RefusedPrefab{"", "invalid resource path"},
                      RefusedPrefab{"Enemies/Nobody", "no prefab 'Enemies/Nobody'"},
                      RefusedPrefab{"Broken/UnknownType", "Broken/Part: components[0]: unknown component type 'NoSuchComponent'"},
                      RefusedPrefab{"Loops/Self", "contains an instance of itself"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace pb::test
