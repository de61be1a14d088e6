// Agents in small arenas of BoxColliders: walking round a wall to a destination and
// stopping within the stopping distance, turning, speed limits, warp, the stop flag, the
// enabled flag, agents keeping clear of each other, time scale, destinations off the mesh
// or out of reach, Transforms moved from outside, re-baking, and a full crowd.
#include "NavigationFixture.h"

#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pb::test {
namespace {

// The tests place floors and walls first, add agents on them, give destinations and then advance
// the engine frame by frame, reading the Transform and the agent's own state in between.
// SetDestination answers at once whether the target is accepted, while the walking happens in the
// steps. Tests that loop over cases replace the shared engine for each pass, so that no agent or
// mesh carries over. The one test that adds a box after its agent calls NavMesh::Bake itself.
// Distances are mostly compared with small tolerances, but standing still is compared exactly.
class NavMeshAgentTest : public NavigationTest {
protected:
    // Floor 20 x 20 (top at 0) with a wall across the middle: x -4..4, z -0.5..0.5.
    void BuildWallArena() {
        AddFloor(20);
        // Centre height 1 and height 2 put the wall's foot on the floor at 0. With the floor
        // ending at x = +-10, 6 units stay open at either end.
        AddBox("Wall", {0, 1, 0}, {8, 2, 1});
    }
    // Height is ignored, and the box is 0.2 larger than the wall on each side, so an agent's
    // centre is caught before it touches the wall itself.
    static bool InsideWall(Vector3 p) { return std::fabs(p.x) < 4.2f && std::fabs(p.z) < 0.7f; }
};

TEST_F(NavMeshAgentTest, WalksRoundTheWallAndStopsWithinStoppingDistance) {
    for (float stopping : {0.0f, 1.0f, 2.5f}) {
        SCOPED_TRACE(stopping);
        // The old engine is destroyed before the new one is built. Assigning directly would run
        // StartEngine while the old engine still existed.
        engine.reset();
        engine = StartEngine();
        BuildWallArena();
        NavMeshAgent& agent = AddAgent("Bot", {0, 0, -6});
        agent.stoppingDistance = stopping;
        const Vector3 goal{0, 0, 6};
        ASSERT_TRUE(agent.SetDestination(goal));
        // Accepting a destination does not yet give a path. Until there is one the remaining
        // distance is infinite, so a caller comparing it with stoppingDistance cannot take a fresh
        // request for an arrival.
        EXPECT_TRUE(agent.pathPending());
        EXPECT_FALSE(agent.hasPath());
        EXPECT_EQ(agent.remainingDistance(), Mathf::Infinity);
        EXPECT_TRUE(Near(agent.destination(), goal, 0.01f));

        float widest = 0;
        int frames = 0;
        for (; frames < 60 * 10; ++frames) {
            Step();
            const Vector3 p = agent.transform().position();
            ASSERT_FALSE(InsideWall(p)) << "frame " << frames << " at " << Str(p);
            widest = std::max(widest, std::fabs(p.x));
            // Zero velocity counts as arrival only after the first frames, since the agent also
            // stands still at the start. If it never stops, the loop ends after 600 frames and the
            // distance checks decide.
            if (frames > 10 && agent.velocity() == Vector3::zero()) break;
        }
        EXPECT_FALSE(agent.pathPending());
        EXPECT_GT(widest, 4.3f) << "it did not go round the wall";
        const Vector3 stop = agent.transform().position();
        const float d = FlatDistance(stop, goal);
        // Even with a stopping distance of 0 a small arrival tolerance is allowed: the agent may
        // stand up to 0.06 away. With 2.5 it must stop between 2.25 and 2.51 from the goal.
        EXPECT_LE(d, std::max(stopping, 0.05f) + 0.01f) << Str(stop);
        EXPECT_GE(d, stopping - 0.25f) << "stopped too early";
        EXPECT_NEAR(stop.y, 0.0f, 0.15f);
        EXPECT_LE(agent.remainingDistance(), std::max(stopping, 0.05f) + 0.01f);
        // Arriving does not clear the path; hasPath stays true until the path is reset or the
        // agent disabled.
        EXPECT_TRUE(agent.hasPath());

        // It stays where it stopped.
        Step(30);
        EXPECT_EQ(agent.transform().position(), stop);
        EXPECT_EQ(agent.velocity(), Vector3::zero());
    }
}

TEST_F(NavMeshAgentTest, TurnsTowardsItsWalkAtAngularSpeed) {
    for (float angular : {120.0f, 0.0f}) {
        SCOPED_TRACE(angular);
        engine.reset();
        engine = StartEngine();
        AddFloor(20);
        NavMeshAgent& agent = AddAgent("Bot", {-6, 0, -6});
        agent.angularSpeed = angular;
        ASSERT_TRUE(agent.SetDestination({6, 0, -6}));  // along +x; the agent faces +z
        Step(15);                                        // a quarter second
        const float early = Vector3::Angle(agent.transform().forward(), Vector3::forward());
        // At 120 degrees per second a quarter second allows 30 degrees, plus 1 for tolerance. The
        // whole turn is 90 degrees and takes 0.75 s, well inside the 2 s stepped in total.
        EXPECT_LE(early, angular * 0.25f + 1.0f) << "turned faster than angularSpeed";
        Step(105);
        const Vector3 f = agent.transform().forward();
        if (angular > 0) {
            EXPECT_GT(early, 10.0f);
            EXPECT_LT(Vector3::Angle(f, Vector3::right()), 3.0f) << Str(f);
        } else {
            // With an angular speed of 0 the agent walks without turning, so the rotation must be
            // exactly the one it started with.
            EXPECT_EQ(agent.transform().rotation(), Quaternion::identity());
        }
    }
}

TEST_F(NavMeshAgentTest, SpeedAndAccelerationLimitTheWalk) {
    AddFloor(40);
    NavMeshAgent& agent = AddAgent("Bot", {-15, 0, 0}, 2.0f);
    agent.acceleration = 4.0f;
    ASSERT_TRUE(agent.SetDestination({15, 0, 0}));
    float fastest = 0, previous = 0;
    for (int i = 0; i < 120; ++i) {
        Step();
        const float v = agent.velocity().magnitude();
        EXPECT_LE(v, 2.0f + 1e-3f);
        // 4 units per second squared is about 0.067 per frame. Only gains in speed are limited
        // here; a drop between frames passes.
        EXPECT_LE(v - previous, 4.0f / 60.0f + 1e-3f) << "frame " << i << ": faster than the acceleration allows";
        fastest = std::max(fastest, v);
        previous = v;
    }
    EXPECT_NEAR(fastest, 2.0f, 0.05f);
    // Two seconds: half a second speeding up (0.5 units), 1.5 s at full speed (3 units).
    EXPECT_NEAR(agent.transform().position().x, -15 + 3.5f, 0.2f);
    // The route is 30 units long and about 3.5 are walked, which leaves about 26.5.
    EXPECT_GT(agent.remainingDistance(), 25.0f);
}

// The remaining distance is the length of the route, not of the straight line: round the
// wall it starts well above the straight distance, and each frame it shrinks by about what
// the agent walked. Read every frame or only now and then, it is the same.
TEST_F(NavMeshAgentTest, RemainingDistanceFollowsTheRouteRoundTheWall) {
    // Both passes simulate the same walk and differ only in how often the distance is read, so
    // their values can be compared at the end.
    std::vector<float> everyFrame, sampled;
    for (bool readEveryFrame : {true, false}) {
        SCOPED_TRACE(readEveryFrame ? "read every frame" : "read every tenth frame");
        engine.reset();
        engine = StartEngine();
        BuildWallArena();
        NavMeshAgent& agent = AddAgent("Bot", {0, 0, -6});
        const Vector3 goal{0, 0, 6};
        ASSERT_TRUE(agent.SetDestination(goal));
        // The distance is infinite while the path is pending, so the first reading waits for two
        // frames.
        Step(2);
        Vector3 previous = agent.transform().position();
        float before = agent.remainingDistance();
        // Round either end of the wall (x = +-4): at least 2 * sqrt(4^2 + 6^2) = 14.4.
        EXPECT_GT(before, 14.0f);
        for (int i = 1; i <= 120; ++i) {
            Step();
            // A skipped frame leaves before and previous at the last reading, so the next
            // comparison spans all ten frames.
            if (!readEveryFrame && i % 10 != 0) continue;
            const Vector3 now = agent.transform().position();
            const float left = agent.remainingDistance();
            // A route can't be shorter than the straight line to the goal; 0.05 covers rounding.
            EXPECT_GE(left + 0.05f, FlatDistance(now, goal)) << "frame " << i;
            // The walked distance is measured straight between two readings, which cuts corners on
            // a bent route. The tolerance therefore grows with the gap: 0.12 for one frame, 0.3
            // for ten.
            EXPECT_NEAR(before - left, FlatDistance(now, previous), 0.1f + 0.02f * (readEveryFrame ? 1 : 10))
                << "frame " << i;
            (readEveryFrame ? everyFrame : sampled).push_back(left);
            before = left;
            previous = now;
        }
    }
    ASSERT_EQ(sampled.size(), 12u);
    // Sample k was taken in frame 10 * (k + 1), which is index 10 * k + 9 of the other list:
    // sample 0 matches index 9 and sample 11 matches index 119. Equal values show that reading the
    // distance does not influence it.
    for (size_t k = 0; k < sampled.size(); ++k) EXPECT_FLOAT_EQ(sampled[k], everyFrame[10 * k + 9]) << k;
}

TEST_F(NavMeshAgentTest, WarpMovesAtOnceAndKeepsTheDestination) {
    BuildWallArena();
    NavMeshAgent& agent = AddAgent("Bot", {0, 0, -6});
    const Vector3 goal{-6, 0, 6};
    ASSERT_TRUE(agent.SetDestination(goal));
    Step(30);

    // The target lies 0.5 above the floor; the agent is put on the mesh below it without waiting
    // for a step.
    ASSERT_TRUE(agent.Warp({6, 0.5f, 5}));
    EXPECT_TRUE(Near(agent.transform().position(), {6, 0, 5}, 0.15f)) << "not moved (onto the mesh) at once";
    EXPECT_TRUE(Near(agent.destination(), goal, 0.15f));
    Step();
    // A frame of simulation must not write the position from before the warp back to the
    // Transform.
    EXPECT_LT(FlatDistance(agent.transform().position(), {6, 0, 5}), 0.2f) << "jumped back";
    // The way from (6, 5) to (-6, 6) is about 12 units, roughly 3.7 s at speed 3.5 with the
    // start-up, so 6 s leave room.
    StepSeconds(6);
    EXPECT_LE(FlatDistance(agent.transform().position(), goal), 0.06f);

    // No mesh there: false, and nothing moves.
    const Vector3 before = agent.transform().position();
    EXPECT_FALSE(agent.Warp({50, 0, 50}));
    // This point is inside the floor's outline but 8 units up, so the search for mesh is limited
    // in height as well as sideways.
    EXPECT_FALSE(agent.Warp({0, 8, 6}));
    EXPECT_EQ(agent.transform().position(), before);

    // A disabled agent's object is moved, and the agent starts from there.
    agent.SetEnabled(false);
    ASSERT_TRUE(agent.Warp({7, 0, -7}));
    EXPECT_TRUE(Near(agent.transform().position(), {7, 0, -7}, 0.15f));
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    Step();
    EXPECT_TRUE(Near(agent.transform().position(), {7, 0, -7}, 0.15f));
}

TEST_F(NavMeshAgentTest, StopFlagHaltsAndKeepsTheDestination) {
    AddFloor(20);
    NavMeshAgent& agent = AddAgent("Bot", {-8, 0, 0});
    const Vector3 goal{8, 0, 0};
    ASSERT_TRUE(agent.SetDestination(goal));
    StepSeconds(1);
    ASSERT_GT(agent.velocity().magnitude(), 1.0f);

    agent.SetIsStopped(true);
    EXPECT_TRUE(agent.isStopped());
    // This is checked before any step: the stop flag drops the speed immediately, whereas
    // ResetPath lets the agent brake.
    EXPECT_EQ(agent.velocity(), Vector3::zero()) << "a stopped agent stands at once";
    const Vector3 held = agent.transform().position();
    for (int i = 0; i < 60; ++i) {
        Step();
        ASSERT_EQ(agent.transform().position(), held) << "frame " << i;
        ASSERT_EQ(agent.velocity(), Vector3::zero());
    }
    EXPECT_TRUE(Near(agent.destination(), goal, 0.15f));
    EXPECT_TRUE(agent.hasPath());

    agent.SetIsStopped(false);
    // The agent starts again from rest. Ten frames at 8 units per second squared cover about 0.11
    // units, just over the 0.1 demanded below.
    Step(10);
    EXPECT_GT(agent.transform().position().x, held.x + 0.1f);
    StepSeconds(6);
    EXPECT_LE(FlatDistance(agent.transform().position(), goal), 0.06f);
}

TEST_F(NavMeshAgentTest, ResetPathBrakesToAStandAndForgetsTheDestination) {
    AddFloor(20);
    NavMeshAgent& agent = AddAgent("Bot", {-8, 0, 0});
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    StepSeconds(1);
    const float x = agent.transform().position().x;
    // Without a path the agent reports its own position as destination and a remaining distance of
    // 0, not infinity. Code that waits for infinity to mean "no path" would be misled.
    agent.ResetPath();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_EQ(agent.destination(), agent.transform().position());
    // Braking from 3.5 at 8 per second squared lasts about 0.44 s, so one second is enough to
    // reach a full stop.
    StepSeconds(1);
    EXPECT_EQ(agent.velocity(), Vector3::zero());
    // Braking from 3.5 at 8 per second squared takes about 0.77 units.
    EXPECT_NEAR(agent.transform().position().x - x, 3.5f * 3.5f / (2 * 8), 0.15f);
}

TEST_F(NavMeshAgentTest, DisabledAgentLeavesItsTransformAlone) {
    AddFloor(20);
    NavMeshAgent& agent = AddAgent("Bot", {-8, 0, 0});
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    StepSeconds(1);
    NavigationWorld& world = NavigationWorld::Get();
    ASSERT_EQ(world.AgentCount(), 1);

    agent.SetEnabled(false);
    // Disabling takes effect without a step: the agent leaves the crowd and loses its speed and
    // path, and until it is enabled again SetDestination returns false.
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(world.AgentCount(), 0);
    EXPECT_EQ(agent.velocity(), Vector3::zero());
    EXPECT_FALSE(agent.hasPath());
    EXPECT_FALSE(agent.SetDestination({0, 0, 5}));

    // Moved by the game (even off the mesh's height), it stays exactly there.
    const Vector3 placed{3, 0.7f, 3};
    agent.transform().SetPosition(placed);
    agent.transform().SetEulerAngles({0, 33, 0});
    const Quaternion turned = agent.transform().rotation();
    for (int i = 0; i < 60; ++i) {
        // Exact comparison in every frame catches even a small pull towards the floor 0.7 below,
        // or a turn towards the old destination.
        Step();
        ASSERT_EQ(agent.transform().position(), placed);
        ASSERT_EQ(agent.transform().rotation(), turned);
    }

    // Enabled again: back on the mesh where it stands, without the old destination.
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath());
    Step();
    EXPECT_TRUE(Near(agent.transform().position(), {3, 0, 3}, 0.15f));
    // The old destination was dropped on disabling, so a new one has to be given before the agent
    // walks again.
    ASSERT_TRUE(agent.SetDestination({3, 0, 8}));
    StepSeconds(3);
    EXPECT_LE(FlatDistance(agent.transform().position(), {3, 0, 8}), 0.06f);

    // Deactivating or destroying the object takes the agent out of the crowd.
    agent.gameObject().SetActive(false);
    // Deactivating and reactivating change the count at once, while after Destroy the count is
    // read only once a frame has run.
    EXPECT_EQ(world.AgentCount(), 0);
    agent.gameObject().SetActive(true);
    EXPECT_EQ(world.AgentCount(), 1);
    Object::Destroy(agent.gameObject());
    Step();
    EXPECT_EQ(world.AgentCount(), 0);
    Step(5);  // the crowd runs on without it
}

TEST_F(NavMeshAgentTest, AgentsCrossingKeepClearOfEachOther) {
    struct Crossing {
        const char* name;
        Vector3 fromA, toA, fromB, toB;
    };
    // Head on, the lanes are only 0.05 apart, so the agents must sidestep to pass. Across, both
    // start 7 units from the origin and would reach it at the same moment.
    const Crossing cases[] = {
        {"head on", {-7, 0, 0}, {7, 0, 0}, {7, 0, 0.05f}, {-7, 0, 0.05f}},
        {"across", {-7, 0, 0}, {7, 0, 0}, {0, 0, -7}, {0, 0, 7}},
        {"same goal", {-7, 0, -1}, {0, 0, 0}, {7, 0, 1}, {0, 0, 0}},
    };
    for (auto avoidance : {NavMeshSettings::Avoidance::Light, NavMeshSettings::Avoidance::Standard})
    for (const Crossing& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(avoidance == NavMeshSettings::Avoidance::Light ? "light avoidance" : "standard avoidance");
        engine.reset();
        engine = StartEngine();
        // The settings are read, changed in one field and written back, so the others keep their
        // values. This is done after the engine restart and before any floor or agent exists.
        NavMeshSettings s = NavMesh::Settings();
        s.avoidance = avoidance;
        NavMesh::SetSettings(s);
        AddFloor(20);
        NavMeshAgent& a = AddAgent("A", c.fromA);
        NavMeshAgent& b = AddAgent("B", c.fromB);
        ASSERT_TRUE(a.SetDestination(c.toA));
        ASSERT_TRUE(b.SetDestination(c.toB));
        float closest = 1e9f;
        for (int i = 0; i < 60 * 8; ++i) {
            Step();
            closest = std::min(closest, FlatDistance(a.transform().position(), b.transform().position()));
        }
        // The centres may come within 90% of the summed radii: with radii of 0.5 each, for
        // example, 0.9 instead of 1.0 is still accepted.
        EXPECT_GE(closest, (a.radius + b.radius) * 0.9f) << "the agents overlapped";
        if (c.toA != c.toB) {
            EXPECT_LE(FlatDistance(a.transform().position(), c.toA), 0.3f);
            EXPECT_LE(FlatDistance(b.transform().position(), c.toB), 0.3f);
        } else {
            // They cannot both stand on the spot: they end side by side at it.
            EXPECT_LE(FlatDistance(a.transform().position(), c.toA), 1.0f);
            EXPECT_LE(FlatDistance(b.transform().position(), c.toB), 1.0f);
        }
    }
}

TEST_F(NavMeshAgentTest, TimeScaleZeroFreezesAgentsAndSlowMotionSlowsThem) {
    AddFloor(30);
    NavMeshAgent& a = AddAgent("A", {-12, 0, -2});
    NavMeshAgent& b = AddAgent("B", {-12, 0, 2});
    ASSERT_TRUE(a.SetDestination({12, 0, -2}));
    ASSERT_TRUE(b.SetDestination({12, 0, 2}));
    StepSeconds(1.5f);  // up to full speed

    Time::SetTimeScale(0);
    const Vector3 pa = a.transform().position(), pb = b.transform().position();
    // Frames keep running at time scale 0 but pass no game time, so the positions must stay
    // exactly equal.
    Step(60);
    EXPECT_EQ(a.transform().position(), pa);
    EXPECT_EQ(b.transform().position(), pb);

    Time::SetTimeScale(1);
    Step(30);
    const float full = a.transform().position().x - pa.x;
    // Half a second at 3.5 is 1.75 units. This also shows that the speed survives the freeze:
    // starting again from rest would cost about 0.77 units and miss the tolerance.
    EXPECT_NEAR(full, 3.5f * 0.5f, 0.05f);
    Time::SetTimeScale(0.5f);
    const float x = a.transform().position().x;
    Step(30);
    // At half speed the same 30 frames cover about 0.875 units. The goal is 24 units from the
    // start, so braking for arrival plays no part.
    EXPECT_NEAR(a.transform().position().x - x, full * 0.5f, 0.05f);
}

TEST_F(NavMeshAgentTest, DestinationOffTheMeshIsRefused) {
    AddFloor(20);
    NavMeshAgent& agent = AddAgent("Bot", {-5, 0, 0});
    const Vector3 start = agent.transform().position();

    // Nothing near: refused, and the agent has no destination.
    EXPECT_FALSE(agent.SetDestination({50, 0, 50}));
    // A point over the middle of the floor is refused too when it is 9 units up.
    EXPECT_FALSE(agent.SetDestination({0, 9, 0}));
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.destination(), start);
    EXPECT_EQ(agent.remainingDistance(), 0.0f);

    // Refused while walking: the walk goes on to the old destination.
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    Step(30);
    // A refused call returns false and leaves the current destination as it was, so callers need
    // not set it again.
    EXPECT_FALSE(agent.SetDestination({50, 0, 50}));
    EXPECT_TRUE(Near(agent.destination(), {5, 0, 0}, 0.15f));
    StepSeconds(4);
    EXPECT_LE(FlatDistance(agent.transform().position(), {5, 0, 0}), 0.06f);

    // Just off the edge: the nearest mesh point (the radius in from the edge) is taken.
    ASSERT_TRUE(agent.SetDestination({10.8f, 0, 0}));
    // The request is 0.8 beyond the edge at x = 10. The destination reads back as the corrected
    // point, not the one passed in, so compare arrival with destination().
    EXPECT_TRUE(ClearanceFits(10 - agent.destination().x));
    StepSeconds(3);
    EXPECT_LE(FlatDistance(agent.transform().position(), agent.destination()), 0.06f);
}

TEST_F(NavMeshAgentTest, UnreachableDestinationEndsAtTheNearestReachablePoint) {
    AddFloor(20);
    // A closed pen around x 3..7, z -2..2 with floor inside.
    AddBox("PenW", {3, 1, 0}, {0.4f, 2, 4.4f});
    AddBox("PenE", {7, 1, 0}, {0.4f, 2, 4.4f});
    // The walls overlap at the corners: PenW covers x 2.8..3.2 and PenS starts at x 2.8, so no gap
    // is left for a path.
    AddBox("PenS", {5, 1, -2}, {4.4f, 2, 0.4f});
    AddBox("PenN", {5, 1, 2}, {4.4f, 2, 0.4f});
    NavMeshAgent& agent = AddAgent("Bot", {-6, 0, 0});
    const Vector3 target{5, 0, 0};
    // The target has mesh under it, so the call succeeds although no route leads there. The
    // destination is replaced by the nearest reachable point before the first step.
    ASSERT_TRUE(agent.SetDestination(target));
    // The nearest point outside: the pen's walls are 2.2 from its middle, plus the radius.
    EXPECT_TRUE(ClearanceFits(Vector3::Distance(agent.destination(), target) - 2.2f)) << Str(agent.destination());
    StepSeconds(6);
    const Vector3 p = agent.transform().position();
    EXPECT_EQ(agent.velocity(), Vector3::zero());
    EXPECT_TRUE(agent.hasPath());
    EXPECT_LE(Vector3::Distance(p, agent.destination()), 0.06f) << Str(p);
    // The limits are the pen's outer faces: 3 - 0.2 and 7 + 0.2 in x, and 2 + 0.2 in z.
    EXPECT_FALSE(p.x > 2.8f && p.x < 7.2f && std::fabs(p.z) < 2.2f) << "it got into the pen: " << Str(p);
}

TEST_F(NavMeshAgentTest, TransformMovedByTheGameTeleportsTheAgent) {
    AddFloor(20);
    NavMeshAgent& agent = AddAgent("Bot", {-8, 0, -8});
    const Vector3 goal{8, 0, -8};
    ASSERT_TRUE(agent.SetDestination(goal));
    StepSeconds(1);
    // The Transform is set directly, without Warp. The next step has to take the new place as the
    // agent's position rather than overwrite it with the simulated one.
    agent.transform().SetPosition({-8, 0, 8});
    Step();
    EXPECT_LT(FlatDistance(agent.transform().position(), {-8, 0, 8}), 0.2f) << "pulled back to the old place";
    // The destination survives the move. From (-8, 8) to (8, -8) is about 22.6 units, some 6.7 s
    // at speed 3.5.
    StepSeconds(8);
    EXPECT_LE(FlatDistance(agent.transform().position(), goal), 0.06f);

    // Turning it (LookAt) is no move: the agent stays put.
    const Vector3 p = agent.transform().position();
    agent.transform().LookAt(Vector3{0, 0, 0});
    Step();
    EXPECT_EQ(agent.transform().position(), p);
}

TEST_F(NavMeshAgentTest, RebakeKeepsAgentsWalking) {
    AddFloor(20);
    NavMeshAgent& agent = AddAgent("Bot", {-8, 0, 6});
    const Vector3 goal{8, 0, 6};
    ASSERT_TRUE(agent.SetDestination(goal));
    StepSeconds(1);
    const Vector3 before = agent.transform().position();
    // The crate covers x 3..5 and z 5..7, right across the straight line along z = 6. The agent is
    // still near x = -5 at this point.
    AddBox("Crate", {4, 0.5f, 6}, {2, 1, 2});
    // The box becomes an obstacle through this bake. The agent must come through it in the same
    // place and with its destination, as no new one is given afterwards.
    ASSERT_TRUE(NavMesh::Bake());
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(Near(agent.transform().position(), before, 0.01f));
    for (int i = 0; i < 60 * 5; ++i) {
        Step();
        const Vector3 p = agent.transform().position();
        // 1.2 is the crate's half width of 1 plus a margin of 0.2.
        ASSERT_FALSE(std::fabs(p.x - 4) < 1.2f && std::fabs(p.z - 6) < 1.2f) << "walked into the new crate at " << Str(p);
    }
    EXPECT_LE(FlatDistance(agent.transform().position(), goal), 0.06f);
}

TEST_F(NavMeshAgentTest, AgentOffTheMeshJoinsWhenItComesNear) {
    AddFloor(20);
    NavMeshAgent& agent = AddAgent("Lost", {40, 0, 40});
    Step();
    EXPECT_FALSE(agent.isOnNavMesh());
    // The target itself is on the mesh; the call fails because the agent is not.
    EXPECT_FALSE(agent.SetDestination({0, 0, 0}));
    EXPECT_EQ(agent.transform().position(), Vector3(40, 0, 40));

    agent.transform().SetPosition({2, 0.5f, 2});
    // No enabling or warp is needed: a frame with the object near the mesh is enough for the agent
    // to join, even from 0.5 above it.
    Step();
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.SetDestination({-2, 0, -2}));
    StepSeconds(3);
    EXPECT_LE(FlatDistance(agent.transform().position(), {-2, 0, -2}), 0.06f);
}

TEST_F(NavMeshAgentTest, FullCrowdWarnsOnceAndLeavesTheExtraAgentStanding) {
    AddFloor(20);
    NavMeshSettings s = NavMesh::Settings();
    s.maxAgents = 2;
    NavMesh::SetSettings(s);
    // The floor exists already, so an explicit bake follows the change and the limit of 2 is in
    // force before the agents are added.
    ASSERT_TRUE(NavMesh::Bake());
    LogCapture log;
    NavMeshAgent& a = AddAgent("A", {-5, 0, 0});
    NavMeshAgent& b = AddAgent("B", {0, 0, 0});
    NavMeshAgent& c = AddAgent("C", {5, 0, 0});
    // The third agent keeps waiting for a place during these frames, and the warning must still
    // appear only once.
    Step(10);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(b.isOnNavMesh());
    EXPECT_FALSE(c.isOnNavMesh());
    // Standing over the mesh is not enough: without a place in the crowd an agent can't take a
    // destination.
    EXPECT_FALSE(c.SetDestination({5, 0, 5}));
    EXPECT_EQ(log.Count("crowd is full"), 1);

    // A place frees up: the waiting agent gets in.
    a.SetEnabled(false);
    // Disabling A frees its place, and C takes it within one frame without being enabled again.
    Step();
    EXPECT_TRUE(c.isOnNavMesh());
}

}  // namespace
}  // namespace pb::test
