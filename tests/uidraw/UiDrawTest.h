#pragma once
// The interface drawn for real: an offscreen window (the window system's offscreen driver
// and Mesa's software renderer), the GL back end with the UI pass on top, and helpers to
// build canvases and read the frame back. Skips when no GL context can be made here.
#include "support/EngineTest.h"
#include "support/OffscreenWindow.h"

#include "platform/input/Screen.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/FrameCapture.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/ui/draw/UiOverlayPass.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace pb::test {

using Pixel = FrameCapture::Image::Pixel;

class UiDrawTest : public EngineTest {
protected:
    static constexpr int kWidth = 200, kHeight = 120;
    static constexpr Color kBackground{0.1f, 0.1f, 0.1f, 1};

    UiDrawTest() : EngineTest("../uidraw/fixtures") {}
    ~UiDrawTest() override {
        // The back end goes first, then the pass, then the window and its context.
        engine.reset();
        pass.reset();
        window.reset();
    }

    void SetUp() override {
        std::string why;
        window = OpenOffscreenWindow(kWidth, kHeight, why);
        if (!window) GTEST_SKIP() << "no GL context can be made here: " << why;
        UiOverlayPass::Settings s;
        s.panelCornerRadius = 0;  // square panels, so edges can be checked pixel by pixel
        MakePass(s);
    }

    void MakePass(const UiOverlayPass::Settings& s) {
        GlRenderBackend::Settings bs;
        bs.clearColor = kBackground;
        auto backend = std::make_unique<GlRenderBackend>(bs);
        RenderSystem::Get().SetBackend(nullptr);  // the old back end lets go of the old pass
        pass = std::make_unique<UiOverlayPass>(s);
        backend->SetOverlayPass(pass.get());
        RenderSystem::Get().SetBackend(std::move(backend));
    }

    // A root canvas of canvas units = pixels (scale 1).
    static Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject& go = GameObject::Create(name);
        Canvas& c = go.AddComponent<Canvas>();
        c.sortingOrder = sortingOrder;
        return c;
    }

    // An element whose bottom-left corner sits at (x, y) of its parent, w x h canvas units.
    static GameObject& MakeElement(Transform& parent, const std::string& name, float x, float y, float w, float h) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetParent(&parent, false);
        RectTransform& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = {x, y};
        rt.sizeDelta = {w, h};
        return go;
    }

    static Image& MakeImage(Transform& parent, const std::string& name, Rect r, Color color, const std::string& sprite = "") {
        Image& img = MakeElement(parent, name, r.x, r.y, r.width, r.height).AddComponent<Image>();
        img.color = color;
        img.sprite.name = sprite;
        return img;
    }

    static Text& MakeText(Transform& parent, const std::string& name, Rect r, const std::string& text, int size = 20) {
        Text& t = MakeElement(parent, name, r.x, r.y, r.width, r.height).AddComponent<Text>();
        t.text = text;
        t.fontSize = size;
        t.color = Color::white();
        return t;
    }

    FrameCapture::Image DrawFrame() {
        Step();
        return FrameCapture::Read(kWidth, kHeight);
    }

    static std::string Describe(Pixel p) {
        return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
    }
    static bool Near(Pixel p, Color c, int tolerance = 8) {
        auto ok = [tolerance](uint8_t v, float f) { return std::abs(static_cast<int>(v) - static_cast<int>(std::lround(f * 255))) <= tolerance; };
        return ok(p.r, c.r) && ok(p.g, c.g) && ok(p.b, c.b);
    }
    static bool IsBackground(Pixel p) { return Near(p, kBackground, 3); }

    // Pixels inside `area` (whole pixels, clipped to the frame) that differ from the background.
    static int InkIn(const FrameCapture::Image& img, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x)
                if (!IsBackground(img.At(x, y))) ++n;
        return n;
    }
    static int InkTotal(const FrameCapture::Image& img) { return InkIn(img, 0, 0, img.width, img.height); }

    std::unique_ptr<WindowHost> window;
    std::unique_ptr<UiOverlayPass> pass;
};

}  // namespace pb::test
