// The fight controller's death flags: every SetWin() is one enemy death, however many
// arrive before they are consumed; a new fight starts with the flags down.
#include "PlayerTest.h"

namespace pb::test {
namespace {

// Follows the static death reports of SceneController: SetWin() and SetLose() raise them,
// TakeWinReports() hands over the wins as a count, and a new controller's first frame drops what
// is left. The reports belong to no object, so the counting test needs no scene and its cases
// share one state. The second test loads a scene with just the controller to check its creation,
// first frame and destruction.
class SceneControllerTest : public PlayerTest {};

}  // namespace

TEST_F(SceneControllerTest, CountsEveryReportedDeathOnce) {
    struct Case {
        const char* what;
        int setWins;
        bool rawFlag;  // isWin written directly
        int deaths;
    };
    const Case cases[] = {
        {"none", 0, false, 0},
        {"one", 1, false, 1},
        {"three before one look", 3, false, 3},
        {"a flag written directly", 0, true, 1},
        {"a flag written directly beside two calls", 2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.setWins; ++i) SceneController::SetWin();
        // A raised flag stands for one death only when no call came with it: two calls plus the
        // flag give 2, not 3.
        if (c.rawFlag) SceneController::isWin = true;
        EXPECT_EQ(SceneController::isWin, c.deaths > 0);
        EXPECT_EQ(SceneController::TakeWinReports(), c.deaths);
        EXPECT_FALSE(SceneController::isWin);
        // The second take also proves that the next case starts from zero, as nothing resets the
        // reports between cases.
        EXPECT_EQ(SceneController::TakeWinReports(), 0) << "consumed once";
    }
}

TEST_F(SceneControllerTest, PublishesItselfAndStartsEachFightWithTheFlagsDown) {
    SceneController::SetWin();
    SceneController::SetLose();
    LoadSceneText(R"({"objects": [{"name": "Fight", "components": [{"type": "SceneController"}]}]})");
    auto& controller = ComponentAt<SceneController>("Fight");
    EXPECT_EQ(SceneController::Instance.Get(), &controller);
    EXPECT_TRUE(SceneController::isLose) << "cleared by the first frame, not before";
    Step();
    EXPECT_FALSE(SceneController::isLose);
    EXPECT_FALSE(SceneController::isWin);
    EXPECT_EQ(SceneController::TakeWinReports(), 0) << "earlier reports are gone with the flag";

    SceneController::SetLose();
    EXPECT_TRUE(SceneController::isLose);
    Object::Destroy(ObjectAt("Fight"));
    Step();
    EXPECT_EQ(SceneController::Instance.Get(), nullptr) << "cleared by its destroy hook";
}

}  // namespace pb::test
