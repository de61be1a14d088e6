#pragma once
// The shipped scenes drawn for real (offscreen window, Mesa's software renderer, the GL back
// end and the interface pass), reached the way the game reaches them: from the start scene
// with the save file in a temporary folder, through the splash, taps and real hits.
//
// What a screen must show is checked by taking an element away and drawing the same frame
// again: the pixels that change are the ones that element put on the screen. Redrawing does
// not step the game, so nothing else moves between the two pictures.
#include "scenes/ScenesTest.h"
#include "support/OffscreenWindow.h"

#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/FrameCapture.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/ui/draw/UiOverlayPass.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace pb::test {

class ScreensGlTest : public ScenesTest {
protected:
    // Portrait, a third of the reference screen: text stays legible, llvmpipe stays quick.
    static constexpr int kWidth = 360, kHeight = 640;
    // A channel moving by more than this (of 255) counts as a changed pixel.
    static constexpr int kInkThreshold = 24;

    ~ScreensGlTest() override {
        // The GL back end goes first (the engine itself stays for the base's teardown, on the
        // silent back end), then the interface pass, then the window and its context.
        if (engine && window) RenderSystem::Get().SetBackend(nullptr);
        ui.reset();
        window.reset();
    }

    void SetUp() override {
        std::string why;
        window = OpenOffscreenWindow(kWidth, kHeight, why);
        if (!window) GTEST_SKIP() << "no GL context can be made here: " << why;
        auto backend = std::make_unique<GlRenderBackend>();
        ui = std::make_unique<UiOverlayPass>();
        backend->SetOverlayPass(ui.get());
        RenderSystem::Get().SetBackend(std::move(backend));
    }

    // The current state drawn again, without stepping the game.
    static FrameCapture::Image Draw() {
        RenderSystem::Get().UpdateVisibility();
        RenderSystem::Get().Render();
        return FrameCapture::Read(Screen::width(), Screen::height());
    }

    static bool Changed(FrameCapture::Image::Pixel a, FrameCapture::Image::Pixel b) {
        return std::abs(a.r - b.r) > kInkThreshold || std::abs(a.g - b.g) > kInkThreshold ||
               std::abs(a.b - b.b) > kInkThreshold;
    }

    // Pixel bounds of a screen rectangle, clipped to the screen.
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
        int Area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
    };
    static PixelBox Box(const Rect& r) {
        PixelBox b;
        b.x0 = std::clamp(static_cast<int>(r.x), 0, Screen::width());
        b.y0 = std::clamp(static_cast<int>(r.y), 0, Screen::height());
        b.x1 = std::clamp(static_cast<int>(r.xMax() + 0.5f), 0, Screen::width());
        b.y1 = std::clamp(static_cast<int>(r.yMax() + 0.5f), 0, Screen::height());
        return b;
    }

    // The pixels of the whole screen that change when `hide` is applied (and undone after).
    template <class Hide, class Show>
    static std::vector<bool> ChangedBy(Hide hide, Show show) {
        const FrameCapture::Image with = Draw();
        hide();
        const FrameCapture::Image without = Draw();
        show();
        std::vector<bool> out(static_cast<size_t>(with.width * with.height));
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x)
                out[static_cast<size_t>(y * with.width + x)] = Changed(with.At(x, y), without.At(x, y));
        return out;
    }
    static std::vector<bool> ChangedByGraphic(Graphic& g) {
        return ChangedBy([&g] { g.SetEnabled(false); }, [&g] { g.SetEnabled(true); });
    }

    // What share of `box` is changed, and how many changed pixels lie outside it.
    struct Ink {
        float inside = 0;   // 0..1 of the box
        int outside = 0;    // pixels
    };
    static Ink InkOf(const std::vector<bool>& changed, const PixelBox& box) {
        Ink ink;
        int in = 0;
        for (int y = 0; y < Screen::height(); ++y)
            for (int x = 0; x < Screen::width(); ++x) {
                if (!changed[static_cast<size_t>(y * Screen::width() + x)]) continue;
                if (x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1)
                    ++in;
                else
                    ++ink.outside;
            }
        ink.inside = box.Area() > 0 ? static_cast<float>(in) / static_cast<float>(box.Area()) : 0;
        return ink;
    }
    // The share of its own screen rectangle that a graphic inks, and its ink elsewhere.
    static Ink InkOfGraphic(Graphic& g) {
        const RectTransform* rect = g.gameObject().GetComponent<RectTransform>();
        if (!rect) return {};
        return InkOf(ChangedByGraphic(g), Box(rect->GetScreenRect()));
    }

    // Columns of `box` in which a graphic inks at least a third of the rows: the drawn
    // width of a horizontal bar.
    static int InkedColumns(Graphic& g, const PixelBox& box) {
        if (box.y1 <= box.y0) return 0;
        const std::vector<bool> changed = ChangedByGraphic(g);
        int columns = 0;
        for (int x = box.x0; x < box.x1; ++x) {
            int rows = 0;
            for (int y = box.y0; y < box.y1; ++y) rows += changed[static_cast<size_t>(y * Screen::width() + x)];
            if (3 * rows >= box.y1 - box.y0) ++columns;
        }
        return columns;
    }

    // The screen pixels that a fighter's meshes cover, found by hiding them.
    static std::vector<bool> ChangedByRenderers(GameObject& root) {
        std::vector<Renderer*> shown;
        for (Renderer* r : root.GetComponentsInChildren<Renderer>())
            if (r->enabled()) shown.push_back(r);
        return ChangedBy([&] { for (Renderer* r : shown) r->SetEnabled(false); },
                         [&] { for (Renderer* r : shown) r->SetEnabled(true); });
    }

    void WriteOnFailure(const std::string& name) {
        if (!HasFailure() || !window) return;
        const FrameCapture::Image image = Draw();
        const std::string file = (dir / (name + ".png")).string();
        FrameCapture::WritePng(file, image);
        const std::filesystem::path keep = std::filesystem::temp_directory_path() / ("screens_gl_" + name + ".png");
        std::error_code ec;
        std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing, ec);
        if (!ec) std::printf("frame kept in %s\n", keep.string().c_str());
    }

    std::unique_ptr<WindowHost> window;
    std::unique_ptr<UiOverlayPass> ui;
};

}  // namespace pb::test
