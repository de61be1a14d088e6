// Lights are data for the drawing back end: read from scenes, listed while on.
#include "RenderTest.h"

#include "platform/render/Light.h"

namespace pb::test {
namespace {

// A scene with a directional and a point light is loaded, then each light is switched off in a
// different way while one held reference to the render system's list shows it leaving.
class LightTest : public RenderTest {};

TEST_F(LightTest, LightsFromSceneDataAreListedWhileOn) {
    LoadSceneText(R"({"objects": [
        {"name": "Sun", "rotation": [50, -30, 0],
         "components": [{"type": "Light", "color": "#fff4d6", "intensity": 1.2}]},
        {"name": "Lamp", "position": [0, 3, 0],
         "components": [{"type": "Light", "lightType": "Point", "range": 6, "intensity": 2}]}
    ]})");
    // Kept as a reference, so the size checks further down see the list change without asking for
    // it again.
    const auto& lights = RenderSystem::Get().lights();
    ASSERT_EQ(lights.size(), 2u);
    Light* sun = SceneManager::GetActiveScene().FindRoot("Sun")->GetComponent<Light>();
    Light* lamp = SceneManager::GetActiveScene().FindRoot("Lamp")->GetComponent<Light>();
    EXPECT_EQ(sun->lightType, LightType::Directional);
    EXPECT_FLOAT_EQ(sun->intensity, 1.2f);
    // The last two hex digits are blue: 0xd6 is 214, and 214 / 255 is about 0.839.
    EXPECT_NEAR(sun->color.b, 0xd6 / 255.0f, 1e-6f);
    EXPECT_EQ(lamp->lightType, LightType::Point);
    EXPECT_FLOAT_EQ(lamp->range, 6.0f);

    lamp->SetEnabled(false);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0], sun);
    sun->gameObject().SetActive(false);
    EXPECT_TRUE(lights.empty());
}

}  // namespace
}  // namespace pb::test
