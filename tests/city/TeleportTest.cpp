// Location portals: only the player's collider fires one, the first portal of a visit wins,
// a fired portal stops the walker, faces it level, zooms the city camera, shows the pillow
// and smile, names the next fight's enemy and loads "<Location>Visual" 1.5 s later; a quest
// portal raises killObj, another leaves it; poses 0 and 1 at once, higher ones after a
// random 0.1-0.5 s.
#include "CityTest.h"

#include "platform/core/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Camera.h"
#include "player/PlayerMovement.h"

namespace pb::test {
namespace {

class TeleportTest : public CityTest {};

TEST_F(TeleportTest, OnlyThePlayersColliderFiresAPortal) {
    struct Case {
        const char* tag;
        bool fires;
    };
    for (const Case c : {Case{"Player", true}, Case{"Enemy", false}, Case{"Untagged", false}}) {
        SCOPED_TRACE(c.tag);
        ResetGameStatics();
        LoadCity({{.name = "Enemy_02Pool", .location = 1}});
        Walker().tag = c.tag;
        MoveWalker({0, 0.05f, 5});
        Step(3);
        EXPECT_EQ(Portal("Enemy_02Pool").Fired(), c.fires);
        EXPECT_EQ(Teleport::isAcivate, c.fires);
        EXPECT_EQ(Walker().GetComponent<PlayerMovement>()->enabled(), !c.fires);
        EXPECT_EQ(ObjectAt("Enemy_02Pool/Pillow").activeSelf(), c.fires);
        EXPECT_EQ(ObjectAt("Enemy_02Pool/Smile").activeSelf(), c.fires);
        EXPECT_EQ(SystemData::EnemyForTranslate, c.fires ? "Enemy_02" : "");
        EXPECT_EQ(ComponentAt<Camera>("CityCamera").fieldOfView < 60.0f, c.fires) << "the city camera zoom";
        StepSeconds(2);
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.fires ? "SwimmingPoolVisual" : "City");
    }
}

TEST_F(TeleportTest, FiredPortalStopsTheWalkerAndLoadsTheIntroOfItsLocation) {
    // Location 2 is the ring; the portal stands higher than the walker, so facing it
    // fully would tilt the figure.
    LoadCity({{.name = "Enemy_03RingPortal", .position = {0, 0.5f, 5}, .location = 2, .state = 3, .agent = true}});
    ComponentAt<Animator>("Walker").SetInteger("Walk", 2);
    StepSeconds(1);
    ASSERT_EQ(State("Enemy_03RingPortal"), 3);
    MoveWalker({0.8f, 0.05f, 4.1f});
    Step(2);
    Teleport& portal = Portal("Enemy_03RingPortal");
    ASSERT_TRUE(portal.Fired());
    EXPECT_EQ(ComponentAt<Animator>("Walker").GetInteger("Walk"), 0);
    EXPECT_EQ(State("Enemy_03RingPortal"), 0);
    EXPECT_FALSE(ComponentAt<NavMeshAgent>("Enemy_03RingPortal").enabled());

    const Vector3 e = portal.transform().eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    const Vector3 toWalker = Walker().transform().position() - portal.transform().position();
    const float yaw = std::atan2(toWalker.x, toWalker.z) * Mathf::Rad2Deg;
    EXPECT_NEAR(Mathf::DeltaAngle(e.y, yaw), 0, 1.0f) << "the figure faces the walker";

    // 1.5 s of scaled time: the city stays up to just before, then the intro replaces it.
    Step(86);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "City");
    Step(6);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "RingVisual");
}

TEST_F(TeleportTest, TheFirstPortalOfAVisitWins) {
    // Two portals overlapping the walker's spot fire in the same step: one of them only.
    LoadCity({{.name = "Enemy_01Parking", .position = {-0.5f, 0, 5}, .location = 0},
              {.name = "Enemy_03Roof", .position = {0.5f, 0, 5}, .location = 6}});
    MoveWalker({0, 0.05f, 5});
    Step(2);
    const bool parking = Portal("Enemy_01Parking").Fired();
    const bool roof = Portal("Enemy_03Roof").Fired();
    EXPECT_NE(parking, roof);
    StepSeconds(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), parking ? "ParkingVisual" : "RoofVisual");

    // A second portal touched during the first one's delay changes nothing.
    ResetGameStatics();
    LoadCity({{.name = "Enemy_01Parking", .position = {0, 0, 5}, .location = 0, .isQuest = false},
              {.name = "Enemy_03Roof", .position = {8, 0, 5}, .location = 6, .isQuest = true}});
    MoveWalker({0, 0.05f, 5});
    Step(2);
    ASSERT_TRUE(Portal("Enemy_01Parking").Fired());
    StepSeconds(0.5f);
    MoveWalker({8, 0.05f, 5});
    Step(3);
    EXPECT_FALSE(Portal("Enemy_03Roof").Fired());
    EXPECT_FALSE(ObjectAt("Enemy_03Roof/Pillow").activeSelf());
    EXPECT_EQ(SystemData::EnemyForTranslate, "Enemy_01");
    StepSeconds(1.5f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "ParkingVisual");
    EXPECT_FALSE(SystemData::killObj) << "the quest portal touched second did not count";
}

TEST_F(TeleportTest, AQuestPortalRaisesKillObjWhenItLoadsAndAnotherLeavesIt) {
    struct Case {
        bool isQuest;
        bool killObjBefore;
        bool killObjAfter;
    };
    const Case cases[] = {{true, false, true}, {false, false, false}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "isQuest " << c.isQuest << ", killObj before " << c.killObjBefore);
        ResetGameStatics();
        SystemData::killObj = c.killObjBefore;
        LoadCity({{.name = "Enemy_01Parking", .location = 0, .isQuest = c.isQuest}});
        MoveWalker({0, 0.05f, 5});
        Step(2);
        ASSERT_TRUE(Portal("Enemy_01Parking").Fired());
        EXPECT_EQ(SystemData::killObj, c.killObjBefore) << "raised only when the delay ends";
        StepSeconds(1.6f);
        EXPECT_EQ(SystemData::killObj, c.killObjAfter);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "ParkingVisual");
    }
}

TEST_F(TeleportTest, PosesBelowTwoAreSetAtOnceHigherOnesAfterARandomDelay) {
    // A pose from 2 up waits 0.1 to 0.5 s; the default pose of the fixture's animator is 0,
    // so a pose set at once shows after the first frame.
    struct Case {
        int state;
        bool delayed;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{-4, false}, Case{2, true}, Case{3, true}}) {
        SCOPED_TRACE(c.state);
        for (uint32_t seed : {1u, 2u, 3u}) {
            Random::InitState(seed);
            LoadCity({{.name = "Enemy_01Parking", .state = c.state}});
            // One frame has run: the first-frame hook.
            if (!c.delayed) {
                EXPECT_EQ(State("Enemy_01Parking"), c.state);
                continue;
            }
            EXPECT_EQ(State("Enemy_01Parking"), 0);
            Step(4);  // under 0.1 s
            EXPECT_EQ(State("Enemy_01Parking"), 0) << "too early";
            Step(28);  // past 0.5 s
            EXPECT_EQ(State("Enemy_01Parking"), c.state);
        }
    }
}

}  // namespace
}  // namespace pb::test
