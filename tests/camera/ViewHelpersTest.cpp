// The small view helpers: a height floor for camera rigs, facing a target, a light that
// rides with a figure's camera, and billboards that turn with the main camera.
#include "CameraTest.h"

#include "camera/CameraBinding.h"
#include "camera/LightLookAt.h"
#include "camera/LookAt.h"
#include "camera/RotateAsCamera.h"
#include "platform/render/Light.h"

namespace pb::test {
namespace {

class ViewHelpersTest : public CameraTest {};

TEST_F(ViewHelpersTest, CameraBindingHoldsAnObjectAtMostTwoUnitsBelowItsStart) {
    struct BindCase {
        float move;      // change of height after the first frame
        float expected;  // height after the late update
    };
    const BindCase table[] = {{5, 15}, {-1, 9}, {-2, 8}, {-5, 8}, {-50, 8}, {0, 10}};
    for (const BindCase& c : table) {
        GameObject& go = GameObject::Create("Rig");
        go.transform().SetPosition({1, 10, 2});
        go.AddComponent<CameraBinding>();
        Step();  // the start height is taken here
        go.transform().SetPosition({3, 10 + c.move, -4});
        Step();
        ExpectNear(go.transform().position(), {3, c.expected, -4}, 1e-5f, "moved by " + std::to_string(c.move));
        Object::Destroy(go);
        Step();
    }
}

TEST_F(ViewHelpersTest, CameraBindingTakesItsStartHeightAtTheFirstFrame) {
    GameObject& go = GameObject::Create("Rig");
    go.transform().SetPosition({0, 10, 0});
    go.AddComponent<CameraBinding>();
    go.transform().SetPosition({0, 4, 0});  // before the first frame
    Step();
    go.transform().SetPosition({0, 1, 0});
    Step();
    EXPECT_FLOAT_EQ(go.transform().position().y, 2) << "held 2 below 4, not below 10";
}

TEST_F(ViewHelpersTest, LookAtKeepsFacingAMovingTarget) {
    GameObject& target = GameObject::Create("Target");
    target.transform().SetPosition({3, 0, 4});
    GameObject& watcher = GameObject::Create("Watcher");
    watcher.transform().SetPosition({0, 0, 0});
    watcher.AddComponent<LookAt>().lookat = target.transform();
    const Vector3 spots[] = {{3, 0, 4}, {-6, 2, 1}, {0, -5, -5}};
    for (Vector3 spot : spots) {
        target.transform().SetPosition(spot);
        Step();
        ExpectNear(watcher.transform().forward(), spot.normalized(), 1e-5f, "facing the target");
        EXPECT_GT(watcher.transform().up().y, 0) << "world up stays up";
    }
    // Without a target it keeps its last heading.
    const Quaternion last = watcher.transform().rotation();
    Object::Destroy(target);
    Step(2);
    EXPECT_EQ(watcher.transform().rotation(), last);
}

TEST_F(ViewHelpersTest, LightLookAtRidesWithACameraOfDepthZeroOnly) {
    struct LightCase {
        float depth;
        bool follows;
    };
    for (const LightCase& c : {LightCase{0, true}, LightCase{1, false}, LightCase{-1, false}}) {
        SCOPED_TRACE(c.depth);
        GameObject& figure = GameObject::Create("Figure");
        figure.transform().SetPosition({2, 0, 5});
        GameObject& camGo = GameObject::Create("FaceCamera", &figure.transform());
        camGo.transform().SetLocalPosition({0, 3, -4});
        camGo.AddComponent<Camera>().depth = c.depth;
        GameObject& lamp = GameObject::Create("Lamp");
        lamp.transform().SetPosition({-9, 9, -9});
        lamp.AddComponent<Light>();
        camGo.AddComponent<LightLookAt>().light = lamp.transform();
        Step();
        if (c.follows) {
            ExpectNear(lamp.transform().position(), {2, 3, 1}, 1e-5f, "at the camera");
            ExpectNear(lamp.transform().forward(), (Vector3{2, 0, 5} - Vector3{2, 3, 1}).normalized(), 1e-5f,
                       "aimed at the camera's parent");
            // It keeps riding along with the figure.
            figure.transform().SetPosition({0, 0, 0});
            Step();
            ExpectNear(lamp.transform().position(), {0, 3, -4}, 1e-5f, "followed");
        } else {
            ExpectNear(lamp.transform().position(), {-9, 9, -9}, 1e-6f, "left where it is");
            EXPECT_EQ(lamp.transform().rotation(), Quaternion::identity());
        }
        Object::Destroy(figure);
        Object::Destroy(lamp);
        Step();
    }
}

TEST_F(ViewHelpersTest, BillboardsTurnWithTheMainCamera) {
    GameObject& main = GameObject::Create("FightCamera");
    main.tag = "MainCamera";
    main.transform().SetEulerAngles({35, 20, 0});
    main.AddComponent<Camera>();
    GameObject& side = GameObject::Create("SideCamera");
    side.transform().SetEulerAngles({0, -90, 0});
    side.AddComponent<Camera>();

    // An HP bar on a bot that has turned away: it still faces the viewer like the camera.
    GameObject& bot = GameObject::Create("Bot");
    bot.transform().SetEulerAngles({0, 140, 0});
    GameObject& bar = GameObject::Create("HpBar", &bot.transform());
    bar.transform().SetLocalPosition({0, 2, 0});
    bar.AddComponent<RotateAsCamera>();

    Step();
    EXPECT_LT(DegreesApart(bar.transform().rotation(), main.transform().rotation()), 1e-3f);
    ExpectNear(bar.transform().forward(), main.transform().forward(), 1e-5f, "faces the way the camera looks");

    // The camera turns, the bot turns: the bar follows the camera only.
    main.transform().SetEulerAngles({10, -60, 0});
    bot.transform().SetEulerAngles({0, 10, 0});
    Step();
    EXPECT_LT(DegreesApart(bar.transform().rotation(), main.transform().rotation()), 1e-3f);

    // With the fight camera off, "main" is the other camera, and the bar turns to it.
    main.SetActive(false);
    Step();
    EXPECT_LT(DegreesApart(bar.transform().rotation(), side.transform().rotation()), 1e-3f);

    // No camera at all: the bar stays as it is.
    side.SetActive(false);
    const Quaternion local = bar.transform().localRotation();
    bot.transform().SetEulerAngles({0, 200, 0});
    Step();
    EXPECT_EQ(bar.transform().localRotation(), local) << "it turns with its parent only";
}

}  // namespace
}  // namespace pb::test
