// Scene data sets an image's type under "imageType" ("type" names the component).
#include "UiDrawTest.h"

namespace pb::test {
namespace {

// One scene text, holding a canvas with a half-filled bar, is used in two ways. The data tests
// load it and look at the resulting component, or swap in a bad value and expect loading to throw.
// The drawing test loads the same text and checks the pixels, so a field that is parsed but not
// used when drawing would be noticed.
constexpr const char* kScene = R"({
  "objects": [
    {
      "name": "Canvas",
      "components": [{"type": "Canvas"}],
      "children": [
        {
          "name": "Bar",
          "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [40, 30], "sizeDelta": [120, 60]},
            {"type": "Image", "color": [0.9, 0.1, 0.1, 1], "imageType": "Filled",
             "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 0.5}
          ]
        }
      ]
    }
  ]
})";

class ImageTypeData : public EngineTest {
protected:
    ImageTypeData() : EngineTest("../uidraw/fixtures") {}
};

TEST_F(ImageTypeData, ASceneSetsAFilledImageThroughImageType) {
    LoadSceneText(kScene);
    GameObject* canvas = engine->ActiveScene().FindRoot("Canvas");
    ASSERT_NE(canvas, nullptr);
    Image* bar = canvas->transform().Find("Bar")->gameObject().GetComponent<Image>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->type, Image::Type::Filled);
    EXPECT_EQ(bar->fillMethod, Image::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(bar->GetFillAmount(), 0.5f);
}

TEST_F(ImageTypeData, AnUnknownImageTypeIsAnErrorNamingTheField) {
    // The test edits its own copy, since the scene text is shared.
    std::string scene = kScene;
    // The 8 characters replaced are the six letters of the value and its two quotes, so the JSON
    // stays well formed and only the value is wrong.
    scene.replace(scene.find("\"Filled\""), 8, "\"Squiggly\"");
    try {
        LoadSceneText(scene);
        // FAIL normally returns from the test without throwing, so the catch below doesn't take it
        // for the expected error.
        FAIL() << "an unknown image type loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("imageType"), std::string::npos) << e.what();
    }
}

class ImageTypeDrawn : public UiDrawTest {};

TEST_F(ImageTypeDrawn, TheFilledBarFromSceneDataCoversItsLeftHalfOnly) {
    LoadSceneText(kScene);
    const FrameCapture::Image frame = DrawFrame();
    const Color red{0.9f, 0.1f, 0.1f, 1};
    // The bar spans 40..160, so half of it ends at 100. The samples at 97 and 102 hold that edge
    // to within a few pixels, at the bar's middle height.
    for (int x : {42, 70, 97}) EXPECT_TRUE(Near(frame.At(x, 60), red, 3)) << x << ": " << Describe(frame.At(x, 60));
    for (int x : {102, 130, 158}) EXPECT_TRUE(IsBackground(frame.At(x, 60))) << x << ": " << Describe(frame.At(x, 60));
}

}  // namespace
}  // namespace pb::test
