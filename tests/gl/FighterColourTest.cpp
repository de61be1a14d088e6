// The fighters of the game's own templates drawn for real: each stands where its root is,
// in its own team colour, and no two teams can be mistaken for each other.
#include "GlTest.h"

#include "platform/assets/Resources.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace pb::test {
namespace {

using Pixel = FrameCapture::Image::Pixel;

class FighterColourTest : public GlTest {
protected:
    FighterColourTest() : GlTest("../../assets") {}

    // The team colour: the torso's material in the template.
    static Color TeamColour(GameObject& figure) {
        Transform* torso = figure.transform().Find("Body/Skin/Torso");
        if (!torso) return Color::clear();
        auto* r = torso->gameObject().GetComponent<MeshRenderer>();
        return r && r->sharedMaterial() ? r->sharedMaterial()->color : Color::clear();
    }

    static float Distance(Color a, Color b) {
        return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
    }
    static float Distance(Pixel p, Color c) { return Distance(Color{p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, 1}, c); }
};

TEST_F(FighterColourTest, EachTemplateDrawsInItsOwnColourWhereItsRootStands) {
    const char* paths[] = {"Player", "Enemies/Enemy_01", "Enemies/Enemy_02", "Enemies/Enemy_03", "Enemies/Enemy_04"};
    // Side by side in an order unlike the list, so that a mix-up of places shows.
    const float places[] = {0.0f, -1.3f, 2.6f, 1.3f, -2.6f};
    static_assert(std::size(places) == std::size(paths));
    constexpr float kBodyHeight = 0.62f;  // the middle of the torso above the root
    const Color sky{0.1f, 0.1f, 0.1f, 1};
    // Facing the camera, lit straight on: the torso's middle comes out in its colour.
    Camera& cam = MakeCamera("Camera", {0, kBodyHeight, -11}, sky);
    MakeLight({0, 0, 1});

    struct Fighter {
        std::string path;
        Color colour;
        Vector3 root;
    };
    std::vector<Fighter> fighters;
    for (size_t i = 0; i < std::size(paths); ++i) {
        GameObject* prefab = Resources::LoadPrefab(paths[i]);
        ASSERT_TRUE(prefab) << paths[i];
        GameObject& f = Instantiate(*prefab, Vector3{places[i], 0, 0}, Quaternion::Euler(0, 180, 0));
        // Their own win and kill cameras wait for the end of a fight.
        for (Camera* own : f.GetComponentsInChildren<Camera>(true)) own->SetEnabled(false);
        fighters.push_back({paths[i], TeamColour(*prefab), f.transform().position()});
        ASSERT_GT(fighters.back().colour.a, 0) << paths[i] << ": no torso colour";
    }
    // Teams that can be told apart at a glance: far apart in colour, and unlike the skin.
    for (size_t a = 0; a < fighters.size(); ++a)
        for (size_t b = a + 1; b < fighters.size(); ++b)
            EXPECT_GT(Distance(fighters[a].colour, fighters[b].colour), 0.35f)
                << fighters[a].path << " and " << fighters[b].path << " look alike";

    FrameCapture::Image img = DrawFrame();
    if (const char* keep = std::getenv("PB_KEEP_FRAME")) FrameCapture::WritePng(keep, img);
    for (const Fighter& f : fighters) {
        SCOPED_TRACE(f.path);
        const Vector3 s = cam.WorldToScreenPoint(f.root + Vector3{0, kBodyHeight, 0});
        const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        ASSERT_TRUE(x >= 0 && x < img.width && y >= 0 && y < img.height);
        const Pixel p = img.At(x, y);
        EXPECT_TRUE(Near(p, f.colour, 20)) << Describe(p);
        for (const Fighter& other : fighters) {
            if (&other == &f) continue;
            EXPECT_LT(Distance(p, f.colour), Distance(p, other.colour)) << "looks like " << other.path;
        }
    }
}

}  // namespace
}  // namespace pb::test
