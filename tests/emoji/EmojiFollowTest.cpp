// The display follows its bot at its first-frame offset, and its emojis circle it facing
// the camera, the next emoji going on where the hidden one was.
#include "EmojiTest.h"

#include "platform/core/Time.h"

namespace pb::test {
namespace {

class EmojiFollowTest : public EmojiTest {};

TEST_F(EmojiFollowTest, DisplayKeepsItsFirstFrameOffsetFromItsBot) {
    const Vector3 offset{0.2f, 3.511f, -0.1f};
    LoadBots({{{1, 0, 2}, offset}});
    Step();
    Transform& bot = BotObject(0).transform();
    Transform& display = Root("Emoje0").transform();
    EXPECT_TRUE(Near(display.position(), bot.position() + offset));

    // The bot walks, falls and climbs; the display goes with it in the same frame.
    const std::vector<Vector3> path = {{4, 0, 6}, {4, -1.5f, 6}, {-2, 0.75f, 3}};
    for (const Vector3& p : path) {
        bot.SetPosition(p);
        Step();
        EXPECT_TRUE(Near(display.position(), p + offset, 1e-3f));
    }
}

TEST_F(EmojiFollowTest, EmojiCirclesItsDisplayFacingTheCamera) {
    LoadBots({{{0, 0, 0}}});
    Step();
    GameObject& e0 = Emoji(0, 0);
    const CircleMovement& circle = *e0.GetComponent<CircleMovement>();
    const Vector3 centre = Root("Emoje0").transform().position();
    const Vector3 camera = Root("Camera").transform().position();
    for (int frame = 0; frame < 40; ++frame) {
        const Vector3 before = e0.transform().position();
        const float angleBefore = circle.GetAngle();
        Step();
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_NEAR(circle.GetAngle(), angleBefore + Time::deltaTime(), 1e-5f);
        const float a = circle.GetAngle() * 2.0f;
        EXPECT_TRUE(Near(e0.transform().position(), centre + Vector3{0.6f * std::cos(a), 0, 0.6f * std::sin(a)}, 1e-3f));
        // It turned to the camera from where it stood before this frame's move.
        EXPECT_TRUE(Near(e0.transform().forward(), (camera - before).normalized(), 1e-3f));
    }
}

TEST_F(EmojiFollowTest, NextEmojiGoesOnCirclingWhereTheHiddenOneWas) {
    LoadBots({{{0, 0, 0}}});
    Step(30);
    const float angle = Emoji(0, 0).GetComponent<CircleMovement>()->GetAngle();
    ASSERT_GT(angle, 0.3f);
    Display(0).SetEmoje(4);
    const CircleMovement& next = *Emoji(0, 4).GetComponent<CircleMovement>();
    EXPECT_FLOAT_EQ(next.GetAngle(), angle);
    Step();
    EXPECT_NEAR(next.GetAngle(), angle + Time::deltaTime(), 1e-5f);
    const Vector3 centre = Root("Emoje0").transform().position();
    const float a = next.GetAngle() * 2.0f;
    EXPECT_TRUE(Near(Emoji(0, 4).transform().position(), centre + Vector3{0.6f * std::cos(a), 0, 0.6f * std::sin(a)}, 1e-3f));
}

}  // namespace
}  // namespace pb::test
