// Transforms: world placement from local values under rotated and scaled parents (checked
// against matrices built from the local values), the cached world values after any change
// in the chain, SetParent with and without keeping the world placement, LookAt, and the
// activity changes that re-parenting brings.
#include "support/EngineTest.h"

#include "EngineFixtureTypes.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace pb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string Str(Vector3 v) {
    std::ostringstream os;
    os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return os.str();
}

testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
    // The limit itself still counts as near. A NaN in either vector makes the comparison false and
    // so ends in a failure.
    if (Vector3::Distance(actual, expected) <= tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << Str(actual) << " is not within " << tol << " of " << Str(expected);
}

// The same rotation: the three axes land in the same places.
testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float tol = 1e-4f) {
    // Compares what the rotations do and not their components, because q and -q are the same
    // rotation with opposite numbers.
    for (Vector3 axis : {Vector3::right(), Vector3::up(), Vector3::forward()})
        if (Vector3::Distance(a * axis, b * axis) > tol)
            return testing::AssertionFailure() << "axis " << Str(axis) << " goes to " << Str(a * axis) << " vs "
                                               << Str(b * axis);
    return testing::AssertionSuccess();
}

// World matrix and rotation from the local values alone, root first.
Matrix4x4 ReferenceMatrix(const Transform& t) {
    // Uses only local values and parent links, so a stale cached world value in the transform
    // under test cannot leak into the expected result.
    Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    // The parent's matrix stands on the left, so a point passes through the local values first and
    // then through each level above. The recursion ends at the root, whose local matrix is its
    // world matrix.
    return t.parent() ? ReferenceMatrix(*t.parent()) * local : local;
}
// Multiplied up the chain separately, because the axes of the world matrix have scale mixed in and
// do not give the rotation directly.
Quaternion ReferenceRotation(const Transform& t) {
    return t.parent() ? ReferenceRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

// Stops at the first mismatch and adds which value and which object it was to the message, so
// callers only need to add the step or case.
testing::AssertionResult MatchesReference(const Transform& t) {
    Matrix4x4 m = ReferenceMatrix(t);
    if (auto r = Near(t.position(), m.GetPosition()); !r) return r << " (position of " << t.gameObject().Path() << ")";
    if (auto r = SameRotation(t.rotation(), ReferenceRotation(t)); !r)
        return r << " (rotation of " << t.gameObject().Path() << ")";
    // A point off every axis: an error in rotation or scale that leaves the origin where it
    // belongs still moves this point.
    Vector3 p{0.3f, -1.2f, 2.0f};
    if (auto r = Near(t.TransformPoint(p), m.MultiplyPoint3x4(p)); !r) return r << " (TransformPoint)";
    return testing::AssertionSuccess();
}

class TransformTest : public EngineTest {
protected:
    TransformTest() { FixtureProbe::Journal().clear(); }

    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(FixtureProbe::Journal());
        return out;
    }
    static void AddProbe(GameObject& go, const std::string& id) {
        auto p = std::make_unique<FixtureProbe>();
        // The id is set before the component is handed over, so no hook can write a journal entry
        // without it.
        p->id = id;
        go.AddComponent(std::move(p));
    }
};

// ---------------------------------------------------------------------------- placement

struct Level {
    Vector3 position;
    Vector3 euler;
    // Must be written out in each case. An empty {} gives the zero vector, which suits position
    // and angles but would collapse everything below, hence kOne.
    Vector3 scale;
};

struct PlacementCase {
    const char* name;
    // Needs at least two levels, since the test takes the last but one as the parent.
    std::vector<Level> chain;  // root first; the last one is the object under test
    Vector3 world;             // its world position, worked out by hand
};

class PlacementTest : public TransformTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, WorldFollowsFromLocalAndBack) {
    const PlacementCase& c = GetParam();
    std::vector<Transform*> chain;
    for (size_t i = 0; i < c.chain.size(); ++i) {
        // Each object is created under the one before it, and the first, with no parent, becomes a
        // root.
        GameObject& go = GameObject::Create("L" + std::to_string(i), chain.empty() ? nullptr : chain.back());
        go.transform().SetLocalPosition(c.chain[i].position);
        go.transform().SetLocalEulerAngles(c.chain[i].euler);
        go.transform().SetLocalScale(c.chain[i].scale);
        chain.push_back(&go.transform());
    }
    Transform& leaf = *chain.back();
    // With a single level this index would wrap around, so every case has a parent and a leaf.
    Transform& parent = *chain[chain.size() - 2];
    EXPECT_TRUE(Near(leaf.position(), c.world));
    EXPECT_TRUE(MatchesReference(leaf));
    EXPECT_TRUE(Near(parent.TransformPoint(leaf.localPosition()), c.world));
    EXPECT_TRUE(Near(parent.InverseTransformPoint(c.world), leaf.localPosition()));
    EXPECT_TRUE(SameRotation(leaf.rotation(), parent.rotation() * leaf.localRotation()));

    // Setting the world values back gives the same local values.
    const Vector3 localPos = leaf.localPosition();
    const Quaternion localRot = leaf.localRotation();
    // Writing back the world values the leaf already has forces the way from world to local
    // through the parent's inverse, which has to end at the local values it started from.
    leaf.SetPosition(c.world);
    leaf.SetRotation(leaf.rotation());
    EXPECT_TRUE(Near(leaf.localPosition(), localPos));
    EXPECT_TRUE(SameRotation(leaf.localRotation(), localRot));

    // And a new world position lands where it was asked to.
    const Vector3 target{-4, 7.5f, 0.25f};
    // Unrelated to any case, so the local position has to be worked out anew under each chain's
    // turns and scales.
    leaf.SetPosition(target);
    EXPECT_TRUE(Near(leaf.position(), target));
    EXPECT_TRUE(MatchesReference(leaf));
}

const Vector3 kOne{1, 1, 1};

// TurnedAndScaled: local (1, 0, 0) doubles to (2, 0, 0), the turn takes right to back, giving (0,
// 0, -2), and adding (1, 2, 3) gives (1, 2, 1). Nested: the middle object lands at (1, 0, 10); two
// quarter turns then send the leaf's forward to back, so it ends at (1, 0, 9). NestedScaled: the
// middle lies at x = 2, and the leaf's unit step, turned to the right, grows by 3 and by 2 to 6,
// for x = 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    ::testing::Values(
        PlacementCase{"Translated", {{{1, 2, 3}, {}, kOne}, {{1, 0, 0}, {}, kOne}}, {2, 2, 3}},
        // A positive turn about up takes forward to right, and right to back.
        PlacementCase{"TurnedAboutUp", {{{}, {0, 90, 0}, kOne}, {{0, 0, 1}, {}, kOne}}, {1, 0, 0}},
        PlacementCase{"TurnedAndScaled", {{{1, 2, 3}, {0, 90, 0}, {2, 2, 2}}, {{1, 0, 0}, {0, 30, 0}, kOne}}, {1, 2, 1}},
        PlacementCase{"NonUniformScale", {{{}, {}, {1, 2, 3}}, {{1, 1, 1}, {}, kOne}}, {1, 2, 3}},
        PlacementCase{"Nested",
                      {{{0, 0, 10}, {0, 90, 0}, kOne}, {{0, 0, 1}, {0, 90, 0}, kOne}, {{0, 0, 1}, {}, kOne}},
                      {1, 0, 9}},
        PlacementCase{"NestedScaled",
                      {{{0, 0, 0}, {0, 0, 0}, {2, 2, 2}}, {{1, 0, 0}, {0, 90, 0}, {3, 3, 3}}, {{0, 0, 1}, {10, 20, 30}, kOne}},
                      {2 + 6, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Random edits all over a small tree, with world values read in between so that cached
// values are around when something above them changes.
TEST_F(TransformTest, CachedWorldValuesFollowEveryChangeInTheChain) {
    // The chain is Root, A, B, C, with S as a second child of A, so an edit of A has to reach both
    // a deep branch and a side branch.
    GameObject& root = GameObject::Create("Root");
    GameObject& a = GameObject::Create("A", &root.transform());
    GameObject& b = GameObject::Create("B", &a.transform());
    GameObject& c = GameObject::Create("C", &b.transform());
    GameObject& s = GameObject::Create("S", &a.transform());
    std::vector<Transform*> nodes = {&root.transform(), &a.transform(), &b.transform(), &c.transform(), &s.transform()};

    // The fixed seed repeats the same sequence on each run, so the step number in a failure
    // message can be reached again.
    std::mt19937 rng(1234);
    // Scales stay away from zero, since SetPosition has to divide by the scales above a node. Over
    // four levels the product lies between 0.0625 and 16, which keeps the rounding error small.
    std::uniform_real_distribution<float> pos(-5, 5), ang(-180, 180), scl(0.5f, 2.0f);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(nodes.size()) - 1), op(0, 6);
    auto randomVec = [&] { return Vector3{pos(rng), pos(rng), pos(rng)}; };
    auto randomRot = [&] { return Quaternion::Euler(ang(rng), ang(rng), ang(rng)); };

    for (int step = 0; step < 400; ++step) {
        Transform& t = *nodes[static_cast<size_t>(pick(rng))];
        switch (op(rng)) {
            case 0: t.SetLocalPosition(randomVec()); break;
            case 1: t.SetLocalRotation(randomRot()); break;
            case 2: {
                // The same factor on all three axes: an uneven scale above a turned child shears
                // it, and a shear cannot be expressed as position, rotation and scale, so the
                // reference matrix would no longer be comparable.
                float k = scl(rng);
                t.SetLocalScale({k, k, k});
                break;
            }
            case 3: {
                Vector3 w = randomVec();
                t.SetPosition(w);
                ASSERT_TRUE(Near(t.position(), w)) << "step " << step;
                break;
            }
            case 4: {
                Quaternion q = randomRot();
                t.SetRotation(q);
                ASSERT_TRUE(SameRotation(t.rotation(), q)) << "step " << step;
                break;
            }
            case 5: (void)t.position(); break;  // fills this node's cache (and its parents')
            case 6: t.Translate(randomVec(), step % 2 ? Space::Self : Space::World); break;
        }
        // Checks every node, not just the edited one. This also reads their world values, so the
        // next edit meets filled caches that it has to invalidate.
        for (Transform* n : nodes) ASSERT_TRUE(MatchesReference(*n)) << "after step " << step;
    }
}

TEST_F(TransformTest, MovingAParentBumpsTheWorldVersionOfEveryDescendant) {
    GameObject& root = GameObject::Create("Root");
    GameObject& kid = GameObject::Create("Kid", &root.transform());
    GameObject& grandKid = GameObject::Create("GrandKid", &kid.transform());
    uint32_t k0 = kid.transform().worldVersion(), g0 = grandKid.transform().worldVersion();
    root.transform().SetLocalPosition({1, 0, 0});
    uint32_t k1 = kid.transform().worldVersion(), g1 = grandKid.transform().worldVersion();
    // Only a difference is asked for; how far the version moves per change is left open.
    EXPECT_NE(k1, k0);
    EXPECT_NE(g1, g0);
    // Once more without reading any world value in between.
    root.transform().SetLocalPosition({2, 0, 0});
    // Since the last move only versions were read, not positions. A shortcut that skips nodes
    // already waiting for a refresh would leave this version at k1, and a system comparing
    // versions would miss the second move.
    EXPECT_NE(kid.transform().worldVersion(), k1);
    EXPECT_NE(grandKid.transform().worldVersion(), g1);
    EXPECT_TRUE(Near(grandKid.transform().position(), {2, 0, 0}));
}

// What systems that mirror transforms rely on, under random edits, re-parenting and reads
// (of versions, world values and matrices) all over a small tree: a transform's world
// version differs from the one last read exactly when it or something above it changed
// (moved, turned, scaled or re-parented) since that read, and its world matrix is the one
// its world values make, also right after a change above it.
TEST_F(TransformTest, WorldVersionsAndMatricesFollowEveryChangeAboveThem) {
    GameObject& root = GameObject::Create("Root");
    // A second root, so that re-parenting can carry a branch from one tree into another.
    GameObject& other = GameObject::Create("Other");
    GameObject& a = GameObject::Create("A", &root.transform());
    GameObject& b = GameObject::Create("B", &a.transform());
    GameObject& c = GameObject::Create("C", &b.transform());
    GameObject& d = GameObject::Create("D", &a.transform());
    GameObject& e = GameObject::Create("E", &other.transform());
    std::vector<Transform*> nodes = {&root.transform(), &other.transform(), &a.transform(), &b.transform(),
                                     &c.transform(),    &d.transform(),     &e.transform()};
    std::vector<uint32_t> seen(nodes.size());
    // The test's own model of what each version should do: set for a node when something that
    // affects it changes, cleared when that node's version is read.
    std::vector<bool> changed(nodes.size(), false);  // since `seen` was read
    for (size_t i = 0; i < nodes.size(); ++i) seen[i] = nodes[i]->worldVersion();
    // Marks the whole branch under t. It relies on IsChildOf being true for t itself, since the
    // edited node's own version has to change as well.
    auto touched = [&](const Transform& t) {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i]->IsChildOf(t)) changed[i] = true;
    };

    std::mt19937 rng(77);
    std::uniform_real_distribution<float> pos(-5, 5), ang(-180, 180), scl(0.5f, 2.0f);
    // Operations 6 and 7 both fall to the default branch, so versions are read twice as often as
    // any other single operation is done.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(nodes.size()) - 1), op(0, 7);
    for (int step = 0; step < 4000; ++step) {
        const size_t i = static_cast<size_t>(pick(rng));
        Transform& t = *nodes[i];
        switch (op(rng)) {
            case 0: t.SetLocalPosition({pos(rng), pos(rng), pos(rng)}); touched(t); break;
            case 1: t.SetRotation(Quaternion::Euler(ang(rng), ang(rng), ang(rng))); touched(t); break;
            // Uneven scales are allowed here, unlike in the test above, because matrices are
            // compared with the transform's own world values and not with a product of the
            // matrices above it.
            case 2: t.SetLocalScale({scl(rng), scl(rng), scl(rng)}); touched(t); break;
            case 3: {
                // The target is always one of the nodes and not null, so a root that has gone
                // under another node does not become a root again. The two trees may therefore
                // merge during the run.
                Transform& to = *nodes[static_cast<size_t>(pick(rng))];
                // Kept for the comparison after the call: choosing the parent that t already has
                // changes nothing and must leave the versions alone.
                Transform* was = t.parent();
                if (to.IsChildOf(t)) break;  // refused: nothing changes
                t.SetParent(&to, step % 2 == 0);
                // A new parent counts as a change even on even steps, where the world placement is
                // kept and the position stays put.
                if (t.parent() != was) touched(t);
                break;
            }
            case 4: (void)t.position(); break;
            case 5: {
                // Compared with the matrix of its world values, read afterwards.
                const Matrix4x4 got = t.localToWorldMatrix();
                const Matrix4x4 want = Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
                // Exact equality works because both sides come from the same world values; a
                // tolerance could hide a matrix that is slightly out of date.
                for (int k = 0; k < 16; ++k)
                    ASSERT_EQ(got.m[k], want.m[k]) << "step " << step << ": matrix of " << t.gameObject().Path();
                break;
            }
            default: {
                const uint32_t v = t.worldVersion();
                // Checks both directions: a version that stands still after a change leaves
                // mirrors stale, and one that moves without a change makes them do needless work.
                if (changed[i])
                    ASSERT_NE(v, seen[i]) << "step " << step << ": " << t.gameObject().Path() << " changed unseen";
                else
                    ASSERT_EQ(v, seen[i]) << "step " << step << ": " << t.gameObject().Path() << " did not change";
                // Resets this node only. The others keep their flags until they are picked, so
                // several changes may pile up between two reads of one version.
                seen[i] = v;
                changed[i] = false;
                break;
            }
        }
    }
}

// The world matrix kept in a transform after changes above or on it that leave its world
// values as they were or alter only one of them (rotation, scale or position alone, or
// only the sign of a zero): the matrix read after each change is, bit for bit, the one its
// world values make.
TEST_F(TransformTest, WorldMatrixIsRebuiltWhenAnyWorldValueChanges) {
    struct Case {
        const char* what;
        // Receives both transforms, so a case can alter the child itself or something above it.
        std::function<void(Transform& parent, Transform& child)> change;
    };
    const Case cases[] = {
        {"nothing changes: the same local position again", [](Transform&, Transform& c) { c.SetLocalPosition(c.localPosition()); }},
        {"the parent moves away and back", [](Transform& p, Transform&) {
             // Puts the saved value back instead of subtracting the step, so the position returns
             // exactly, with no rounding difference. The versions have moved on, but the matrix
             // has to come out the same.
             const Vector3 was = p.localPosition();
             p.SetLocalPosition(was + Vector3{1, 0, 0});
             p.SetLocalPosition(was);
         }},
        {"its own position only", [](Transform&, Transform& c) { c.SetLocalPosition(c.localPosition() + Vector3{0, 0.5f, 0}); }},
        {"its own rotation only", [](Transform&, Transform& c) { c.SetLocalEulerAngles({0, 30, 0}); }},
        {"its own scale only", [](Transform&, Transform& c) { c.SetLocalScale({1, 2, 1}); }},
        {"the parent's rotation (its world rotation and position)", [](Transform& p, Transform&) { p.SetLocalEulerAngles({10, 0, 0}); }},
        {"the parent's scale (its world scale and position)", [](Transform& p, Transform&) { p.SetLocalScale({3, 3, 3}); }},
        {"a scale that only flips the sign of a zero", [](Transform&, Transform& c) { c.SetLocalScale({1, 1, -0.0f}); }},
        {"re-parented to the root keeping its local values", [](Transform&, Transform& c) { c.SetParent(nullptr, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& parent = GameObject::Create("Parent");
        GameObject& child = GameObject::Create("Child", &parent.transform());
        parent.transform().SetLocalPosition({1, 2, 3});
        parent.transform().SetLocalScale({2, 2, 2});
        child.transform().SetLocalPosition({0, 1, 0});
        // The zero in z prepares the sign case: -0.0f == 0.0f is true, so a check by float
        // comparison would see no change and keep the old matrix, although its bits differ.
        child.transform().SetLocalScale({1, 1, 0});
        (void)child.transform().localToWorldMatrix();  // cached now
        c.change(parent.transform(), child.transform());
        // Read before the world values, so the matrix has to notice the change by itself.
        const Matrix4x4 got = child.transform().localToWorldMatrix();
        const Matrix4x4 want =
            Matrix4x4::TRS(child.transform().position(), child.transform().rotation(), child.transform().lossyScale());
        for (int k = 0; k < 16; ++k)  // bit for bit: -0 and 0 are different matrices here
            ASSERT_EQ(std::memcmp(&got.m[k], &want.m[k], sizeof(float)), 0) << "element " << k << ": " << got.m[k]
                                                                           << " vs " << want.m[k];
        Object::Destroy(parent);
        // Lets the destruction finish, so each case starts without the previous Parent and Child.
        Step();
    }
}

// Transforms made where destroyed ones were (their memory is reused) start as new ones:
// default values, no children, only the parent they are given, world values from it.
TEST_F(TransformTest, TransformsMadeAfterOthersWentStartFresh) {
    std::vector<GameObject*> rigs;
    for (int i = 0; i < 200; ++i) {  // more than one slab's worth
        GameObject& rig = GameObject::Create("Rig");
        // Each rig gets its own x, so the check at the end can tell whether a surviving rig took
        // on values from another one.
        rig.transform().SetLocalPosition({float(i), 0, 0});
        rig.transform().SetLocalScale({3, 3, 3});
        GameObject& arm = GameObject::Create("Arm", &rig.transform());
        arm.transform().SetLocalEulerAngles({0, 90, 0});
        GameObject::Create("Hand", &arm.transform());
        (void)arm.transform().localToWorldMatrix();
        rigs.push_back(&rig);
    }
    // Every second rig goes, with its Arm and Hand, which leaves gaps between survivors: 100 rigs
    // of three objects free 300 places. The holder and the 300 new objects are enough to fill them
    // again.
    for (size_t i = 0; i < rigs.size(); i += 2) Object::Destroy(*rigs[i]);
    Step();
    GameObject& holder = GameObject::Create("Holder");
    holder.transform().SetLocalPosition({0, 5, 0});
    for (int i = 0; i < 300; ++i) {
        // Alternates between a child of the holder, expected at y = 5, and a root at the origin,
        // so a parent link left over from an earlier object would show.
        GameObject& go = GameObject::Create("New", i % 2 ? &holder.transform() : nullptr);
        const Transform& t = go.transform();
        ASSERT_EQ(t.childCount(), 0) << i;
        ASSERT_EQ(t.parent(), i % 2 ? &holder.transform() : nullptr) << i;
        ASSERT_TRUE(Near(t.localPosition(), {0, 0, 0})) << i;
        ASSERT_TRUE(Near(t.localScale(), kOne)) << i;
        ASSERT_TRUE(SameRotation(t.localRotation(), Quaternion::identity())) << i;
        ASSERT_TRUE(Near(t.position(), i % 2 ? Vector3{0, 5, 0} : Vector3{0, 0, 0})) << i;
        ASSERT_TRUE(MatchesReference(t)) << i;
        const Matrix4x4 m = t.localToWorldMatrix();
        // Looks at the matrix as well, since a cached one left from the earlier object could
        // survive even where the position is right.
        ASSERT_EQ(m.GetPosition().y, i % 2 ? 5.0f : 0.0f) << i;
    }
    // The rigs that stayed are untouched.
    for (size_t i = 1; i < rigs.size(); i += 2) {
        const Transform& hand = *rigs[i]->transform().Find("Arm/Hand");
        ASSERT_TRUE(MatchesReference(hand)) << i;
        // Arm and Hand have no offset of their own, so the rig's scale of 3 and the arm's turn
        // leave the hand exactly at the rig's (i, 0, 0).
        ASSERT_TRUE(Near(hand.position(), {float(i), 0, 0})) << i;
    }
}

// ---------------------------------------------------------------------------- SetParent

TEST_F(TransformTest, SetParentKeepingTheWorldPlacementChangesOnlyLocalValues) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetLocalPosition({3, 0, -2});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& obj = GameObject::Create("Obj");
    obj.transform().SetLocalPosition({1, 1, 1});
    obj.transform().SetLocalEulerAngles({0, 45, 0});
    // Taken before the move, as these are the values SetParent has to preserve.
    const Vector3 worldPos = obj.transform().position();
    const Quaternion worldRot = obj.transform().rotation();

    obj.transform().SetParent(&parent.transform(), true);
    EXPECT_EQ(obj.transform().parent(), &parent.transform());
    EXPECT_TRUE(Near(obj.transform().position(), worldPos));
    EXPECT_TRUE(SameRotation(obj.transform().rotation(), worldRot));
    EXPECT_TRUE(Near(obj.transform().lossyScale(), kOne));
    // By hand: (1, 1, 1) lies (-2, 1, 3) from the parent. Undoing the quarter turn gives (-3, 1,
    // -2), and halving for the scale gives (-1.5, 0.5, -1).
    EXPECT_TRUE(Near(obj.transform().localPosition(), parent.transform().InverseTransformPoint(worldPos)));
    // The parent doubles, so a local scale of one half keeps the world scale at 1.
    EXPECT_TRUE(Near(obj.transform().localScale(), {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(MatchesReference(obj.transform()));

    // Back to the root, still in the same place; and the scene knows it as a root again.
    obj.transform().SetParent(nullptr, true);
    EXPECT_EQ(obj.transform().parent(), nullptr);
    // Without a parent, local and world values are the same thing.
    EXPECT_TRUE(Near(obj.transform().localPosition(), worldPos));
    EXPECT_TRUE(Near(obj.transform().localScale(), kOne));
    EXPECT_EQ(engine->ActiveScene().FindRoot("Obj"), &obj);
}

TEST_F(TransformTest, SetParentWithoutKeepingTheWorldPlacementMovesWithTheParent) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetLocalPosition({3, 0, -2});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    GameObject& obj = GameObject::Create("Obj");
    obj.transform().SetLocalPosition({0, 0, 1});
    obj.transform().SetParent(&parent.transform(), false);
    EXPECT_TRUE(Near(obj.transform().localPosition(), {0, 0, 1}));
    // The local (0, 0, 1) is turned to (1, 0, 0) and added to the parent's (3, 0, -2).
    EXPECT_TRUE(Near(obj.transform().position(), {4, 0, -2}));
    EXPECT_EQ(engine->ActiveScene().FindRoot("Obj"), nullptr);
    ASSERT_EQ(parent.transform().childCount(), 1);
    EXPECT_EQ(parent.transform().GetChild(0), &obj.transform());

    // Moving the parent carries the child along.
    parent.transform().SetPosition({0, 5, 0});
    EXPECT_TRUE(Near(obj.transform().position(), {1, 5, 0}));
}

TEST_F(TransformTest, SetParentUnderItsOwnDescendantIsRefused) {
    LogCapture log;
    GameObject& top = GameObject::Create("Top");
    GameObject& mid = GameObject::Create("Mid", &top.transform());
    GameObject& low = GameObject::Create("Low", &mid.transform());
    // Low lies two levels below Top, so accepting this would close a loop, and any walk up the
    // parents, such as the one in ReferenceMatrix, would not end. The refusal has to leave both
    // ends as they were and log one line.
    top.transform().SetParent(&low.transform());
    EXPECT_EQ(top.transform().parent(), nullptr);
    EXPECT_EQ(low.transform().childCount(), 0);
    EXPECT_EQ(engine->ActiveScene().FindRoot("Top"), &top);
    EXPECT_EQ(log.Count("cannot become a child of its own descendant"), 1);
}

// ---------------------------------------------------------------------------- LookAt

struct LookCase {
    const char* name;
    // Position and target are world coordinates, whatever turn the parent has.
    Vector3 position;
    Vector3 target;
    Vector3 parentEuler;
};

class LookAtTest : public TransformTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAtTest, ForwardPointsAtTheTargetWithoutRoll) {
    const LookCase& c = GetParam();
    GameObject& parent = GameObject::Create("Parent");
    // The turned parent makes LookAt convert its result: the world rotation it aims for differs
    // from the local one it has to store.
    parent.transform().SetLocalEulerAngles(c.parentEuler);
    GameObject& eye = GameObject::Create("Eye", &parent.transform());
    eye.transform().SetPosition(c.position);
    eye.transform().LookAt(c.target);
    Transform& t = eye.transform();
    Vector3 dir = (c.target - c.position).normalized();
    EXPECT_TRUE(Near(t.forward(), dir));
    // No roll means that right stays level and up points upward; the second check rules out the
    // upside-down solution, whose right is level too. The cases keep their targets off the
    // vertical, where a level right is not determined by the direction.
    EXPECT_NEAR(t.right().y, 0.0f, 1e-4f) << "rolled: right is " << Str(t.right());
    EXPECT_GT(t.up().y, 0.0f);
    EXPECT_TRUE(Near(t.position(), c.position));  // turning does not move it

    // Through the other overload, at a target transform.
    GameObject& mark = GameObject::Create("Mark");
    // Three units behind the eye in world terms, so the expected direction is back for every case,
    // however the parent is turned.
    mark.transform().SetPosition(c.position + Vector3{0, 0, -3});
    t.LookAt(mark.transform());
    EXPECT_TRUE(Near(t.forward(), Vector3::back()));
}

// In the tilted case the eye would lean if up were taken from the parent and not from the world.
INSTANTIATE_TEST_SUITE_P(Cases, LookAtTest,
                         ::testing::Values(LookCase{"AlongRight", {0, 0, 0}, {5, 0, 0}, {}},
                                           LookCase{"UpAndBehind", {1, 2, 3}, {-2, 6, -4}, {}},
                                           LookCase{"DownUnderTurnedParent", {0, 10, 0}, {3, 0, 4}, {0, 70, 0}},
                                           LookCase{"UnderTiltedParent", {2, 0, 2}, {-1, 1, 5}, {30, -45, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, LookAtItsOwnPositionLeavesTheRotationAlone) {
    GameObject& eye = GameObject::Create("Eye");
    eye.transform().SetLocalEulerAngles({0, 30, 0});
    Quaternion before = eye.transform().rotation();
    // The direction has length zero and cannot be normalized into a heading, so the call has to
    // leave the 30 degree turn in place.
    eye.transform().LookAt(eye.transform().position());
    EXPECT_TRUE(SameRotation(eye.transform().rotation(), before));
}

// ---------------------------------------------------------------------------- activity

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivatesAndBack) {
    GameObject& sleeping = GameObject::Create("Sleeping");
    sleeping.SetActive(false);
    GameObject& awake = GameObject::Create("Awake");
    GameObject& obj = GameObject::Create("Obj");
    AddProbe(obj, "obj");
    GameObject& kid = GameObject::Create("Kid", &obj.transform());
    AddProbe(kid, "kid");
    // Drops the entries from setting up, so the lists below hold only what the re-parenting
    // causes.
    Take();

    obj.transform().SetParent(&sleeping.transform());
    // The object's own flag stays set; only the state inherited through the parents changes. That
    // is why moving it out wakes it again without a SetActive call.
    EXPECT_TRUE(obj.activeSelf());
    EXPECT_FALSE(obj.activeInHierarchy());
    EXPECT_FALSE(kid.activeInHierarchy());
    EXPECT_THAT(Take(), ElementsAre("obj.OnDisable", "kid.OnDisable"));

    obj.transform().SetParent(&awake.transform());
    EXPECT_TRUE(obj.activeInHierarchy());
    EXPECT_TRUE(kid.activeInHierarchy());
    // OnEnable alone: the objects were created before, so OnCreate does not run again. The
    // parent's hook comes before the child's.
    EXPECT_THAT(Take(), ElementsAre("obj.OnEnable", "kid.OnEnable"));

    obj.transform().SetParent(&sleeping.transform());
    // No frame runs between the two moves, yet both sets of hooks appear: they run inside
    // SetParent and are not merged into a net result of no change.
    obj.transform().SetParent(nullptr);
    EXPECT_TRUE(obj.activeInHierarchy());
    EXPECT_THAT(Take(), ElementsAre("obj.OnDisable", "kid.OnDisable", "obj.OnEnable", "kid.OnEnable"));
}

TEST_F(TransformTest, ObjectCreatedUnderAnInactiveParentIsCreatedWhenMovedOut) {
    GameObject& sleeping = GameObject::Create("Sleeping");
    sleeping.SetActive(false);
    GameObject& obj = GameObject::Create("Obj", &sleeping.transform());
    AddProbe(obj, "obj");
    // The parent was inactive from the start, so adding the component runs no hook at all.
    EXPECT_THAT(Take(), IsEmpty());
    obj.transform().SetParent(nullptr);
    // OnCreate is put off until the object first becomes active, and then comes ahead of OnEnable,
    // within the SetParent call.
    EXPECT_THAT(Take(), ElementsAre("obj.OnCreate", "obj.OnEnable"));
}

}  // namespace
}  // namespace pb::test
