// The Stadium, Basketball and Kitchen arenas, each visited the way the level catalogue sends
// a fight there (an ordinary level, a level that looks the other way, a level above 20):
// every spawn point of both views stands on the navigation mesh and can be walked to from
// that view's player start whatever props the visit shows, the props differ from visit to
// visit, a fighter walking into a structure breaks all of its parts and nothing else, and a
// player who leaves the arena falls into the kill volume.
#include "scenes/ScenesTest.h"

#include "damage/HPController.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "world/BreakeItems.h"
#include "world/BreakeStructure.h"

#include <set>

namespace pb::test {
namespace {

constexpr const char* kArenas[] = {"Stadium", "Basketball", "Kitchen"};
constexpr int kPoints = 6;  // the catalogue's spawn point indices run from 0 to 5

std::string Describe(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.z) + ")";
}

class SportArenaTest : public ScenesTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { LaunchToMenu(1, 0); }

    // The three kinds of visit, by the saved level: the first catalogue level, the first
    // one that looks the other way, and one above the catalogue's twenty.
    std::vector<int> VisitLevels() const {
        std::vector<int> levels{1};
        const LevelsSettings& catalogue = *LevelsController::Instance->levelsSettings;
        for (size_t i = 0; i < catalogue.levels.size() && i < 20; ++i)
            if (catalogue.levels[i].flipView) {
                levels.push_back(static_cast<int>(i) + 1);
                break;
            }
        levels.push_back(21);
        return levels;
    }

    // Loads the arena for the saved level with the given seed; the props manager has made
    // its choice and the navigation mesh is baked when this returns.
    void Visit(int level, uint32_t seed) {
        Random::InitState(seed);
        SystemData::saveDataToFile.lvls = level;
        SceneManager::LoadScene(GetParam());
        Step();
        ASSERT_EQ(SceneManager::ActiveSceneName(), GetParam());
    }

    static Vector3 PositionOf(std::string_view path) { return ObjectAt(path).transform().position(); }

    // The problems of one view: a point off the mesh, or one the start cannot walk to.
    static std::vector<std::string> UnreachablePoints(Vector3 start, const char* points) {
        std::vector<std::string> out;
        NavigationWorld& nav = NavigationWorld::Get();
        NavMeshHit from;
        if (!nav.SamplePosition(start, 0.5f, from)) return {std::string("the start of ") + points + " is off the mesh"};
        for (int i = 0; i < kPoints; ++i) {
            const std::string path = std::string(points) + "/Point" + std::to_string(i);
            const Vector3 p = PositionOf(path);
            NavMeshHit at;
            if (!nav.SamplePosition(p, 0.3f, at)) {
                out.push_back(path + " " + Describe(p) + " is off the mesh");
                continue;
            }
            NavMeshPath route;
            if (!nav.CalculatePath(from.position, at.position, route) || route.status != NavMeshPathStatus::PathComplete)
                out.push_back(path + " " + Describe(p) + " cannot be walked to");
        }
        return out;
    }

    // The props that this visit shows, by path.
    static std::set<std::string> ShownProps() {
        std::set<std::string> out;
        for (const Transform* t : ObjectAt("Arena/Props").GetComponentsInChildren<Transform>(false))
            out.insert(t->gameObject().Path());
        return out;
    }
};

// Whatever the props manager hides or keeps, no spawn point of either view lies inside a
// prop or cut off from the player's start of that view.
TEST_P(SportArenaTest, EverySpawnPointStandsOnTheMeshAndCanBeWalkedTo) {
    LogCapture log;
    Visit(1, 1);
    const Vector3 normalStart = PositionOf("Player");
    for (int level : VisitLevels())
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
            Visit(level, seed);
            EXPECT_EQ(UnreachablePoints(normalStart, "SpawnPoints"), std::vector<std::string>{});
            EXPECT_EQ(UnreachablePoints(PositionOf("FlipPlayerPos"), "FlipSpawnPoints"), std::vector<std::string>{});
        }
    EXPECT_EQ(log.LinesAt(LogLevel::Error), std::vector<std::string>{});
}

// Each of the three lists of prop groups changes what a visit shows: over a few visits of
// the same kind the arena does not always look the same, and the kinds differ from each other.
TEST_P(SportArenaTest, PropsDifferFromVisitToVisit) {
    LogCapture log;
    std::set<std::set<std::string>> all;
    for (int level : VisitLevels()) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::set<std::set<std::string>> layouts;
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            Visit(level, seed);
            layouts.insert(ShownProps());
        }
        EXPECT_GT(layouts.size(), 1u) << "eight visits showed the same props";
        all.insert(layouts.begin(), layouts.end());
    }
    EXPECT_GT(all.size(), 3u);
    EXPECT_EQ(log.LinesAt(LogLevel::Error), std::vector<std::string>{});
}

// The player walks (through its mover, so walls and counters stop it) from the arena's
// middle side into each structure in turn: every part of that structure breaks, the parts of
// the structures it has not reached yet stay whole.
TEST_P(SportArenaTest, WalkingIntoAStructureBreaksAllOfItsParts) {
    LogCapture log;
    Visit(1, 1);
    PassIntro();
    std::vector<BreakeStructure*> structures = ObjectAt("Arena").GetComponentsInChildren<BreakeStructure>(false);
    ASSERT_FALSE(structures.empty());
    GameObject& player = ObjectAt("Player");
    CharacterController& mover = ComponentAt<CharacterController>("Player");
    for (size_t s = 0; s < structures.size(); ++s) {
        BreakeStructure& structure = *structures[s];
        SCOPED_TRACE(structure.gameObject().Path());
        ASSERT_FALSE(structure.items.empty());
        for (const Ref<BreakeItems>& part : structure.items) ASSERT_FALSE(part->IsDestroyed()) << part->gameObject().Path();

        Vector3 target = structure.transform().position();
        target.y = 0;
        const Vector3 inwards = Vector3(-target.x, 0, -target.z).normalized();
        player.transform().SetPosition(target + inwards * 3.0f + Vector3(0, 0.05f, 0));
        Physics::SyncTransforms();
        Step();
        for (int frame = 0; frame < 120; ++frame) {
            Vector3 to = target - player.transform().position();
            to.y = 0;
            if (to.magnitude() > 0.05f) mover.Move(to.normalized() * (3.0f * kDt));
            Step();
        }
        for (const Ref<BreakeItems>& part : structure.items) {
            SCOPED_TRACE(part->gameObject().Path());
            EXPECT_TRUE(part->IsDestroyed());
            EXPECT_EQ(part->gameObject().tag, "Item");
            EXPECT_FALSE(part->rigidbody->isKinematic);
        }
        for (size_t later = s + 1; later < structures.size(); ++later)
            for (const Ref<BreakeItems>& part : structures[later]->items)
                EXPECT_FALSE(part->IsDestroyed()) << part->gameObject().Path() << " broke with " << structure.gameObject().Path();
    }
    EXPECT_FALSE(SceneController::isLose);
    EXPECT_EQ(log.LinesAt(LogLevel::Error), std::vector<std::string>{});
}

// Beyond the walls there is nothing to stand on: a player put there falls into the kill
// volume under the arena and the fight is lost at once, without a hit point lost.
TEST_P(SportArenaTest, APlayerOutsideTheWallsFallsIntoTheKillVolume) {
    LogCapture log;
    Visit(3, 1);
    PassIntro();
    const float hp = ComponentAt<HPController>("Player").hpCount;
    ObjectAt("Player").transform().SetPosition({16, 0.05f, 0});
    Physics::SyncTransforms();
    ASSERT_TRUE(StepUntil([] { return SceneController::Instance->IsGameOver(); }, 3.0f))
        << "the player never reached the kill volume";
    EXPECT_LT(ObjectAt("Player").transform().position().y, -5.0f);
    EXPECT_EQ(ComponentAt<HPController>("Player").hpCount, hp);
    ASSERT_TRUE(StepUntil([] { return ObjectAt("FightCanvas/LoseWindow").activeInHierarchy(); }, 3.0f));
    EXPECT_FALSE(ObjectAt("FightCanvas/WinWindow").activeInHierarchy());
    EXPECT_EQ(log.LinesAt(LogLevel::Error), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Arenas, SportArenaTest, ::testing::ValuesIn(kArenas),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace pb::test
