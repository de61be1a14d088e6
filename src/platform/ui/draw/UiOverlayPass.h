#pragma once
// The interface on GL ES 3.0: every active root canvas, lowest sortingOrder first (among
// equal orders, the one enabled earlier first), and on each canvas every active, enabled
// Image and Text in hierarchy order (parents under their children, earlier siblings
// under later ones), at the screen rectangle its RectTransform gives.
//
//   Image  its sprite's picture (see SpriteLibrary), or a plain rounded rectangle, tinted
//          by its colour; preserveAspect fits the picture inside the rectangle. Filled
//          images show fillAmount of themselves by their fill method and origin (the cut
//          is straight even where the panel is rounded). Sliced and Tiled draw as Simple.
//   Text   laid out by TextLayout at fontSize times the element's scale on the screen,
//          in its font (see FontLibrary), from distance-field glyphs (GlyphAtlas).
//   Button the graphics on a button's object take its tint (see ButtonTint).
//
// Everything of a frame goes into one vertex buffer; a draw call is cut only where the
// sprite page changes (glyphs and plain panels join any call). Buffers and caches are
// kept between frames: once the sprites, glyphs and sizes have been seen, a frame
// allocates nothing. Needs the GL context that the back end draws with, for its whole
// life: create it after the window and destroy it before.
#include "platform/core/Math.h"
#include "platform/render/OverlayPass.h"
#include "platform/render/gl/GlUiBatch.h"
#include "platform/ui/draw/ButtonTint.h"
#include "platform/ui/draw/FontLibrary.h"
#include "platform/ui/draw/SpriteLibrary.h"
#include "platform/ui/draw/TextLayout.h"
#include "platform/ui/Rect.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace pb {

class Canvas;
class GlyphAtlas;
class Graphic;
class Image;
class Text;
class Transform;

class UiOverlayPass final : public OverlayPass {
public:
    struct Settings {
        float panelCornerRadius = 16;        // plain panels, in canvas units
        std::string defaultFont = FontLibrary::kDefaultFont;
        std::filesystem::path emojiFont;     // empty: Debian's colour emoji font
        Color pressedTint{0.78f, 0.78f, 0.78f, 1};
        Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    };

    // Throws std::runtime_error when there is no current GL context or the shader fails.
    UiOverlayPass();
    explicit UiOverlayPass(Settings settings);
    ~UiOverlayPass() override;

    void Draw(Vector2 displaySize) override;

    struct Stats {
        int canvases = 0;
        int graphics = 0;   // images and labels that put anything on the screen
        int drawCalls = 0;
        int vertices = 0;
    };
    const Stats& lastStats() const { return stats_; }
    SpriteLibrary& sprites() { return sprites_; }

private:
    // How the points of one graphic become vertices.
    struct Shape {
        float mode;             // 0 picture, 1 glyph, 2 rounded rectangle
        Rect rect;              // the full rectangle (fills cut parts of it)
        float u0, v0, u1, v1;   // picture: texture corners at the rectangle's top left, bottom right
        float radius;           // rounded rectangle
        uint8_t color[4];
    };
    void DrawCanvas(Canvas& canvas);
    void DrawGraphic(Graphic& graphic);
    void DrawImage(const Image& image, Rect rect, Color color, float scale);
    void DrawText(const Text& text, Rect rect, Color color, float scale);
    // The laid-out glyphs moved by `offset` (pixels, y up), in `tint` when given, else in
    // their own colours.
    void DrawGlyphs(const FontFace& font, int fontId, float size, Vector2 offset, const Color* tint);
    void DrawFilled(const Image& image, const Shape& shape);
    void Radial(const Shape& shape, Vector2 centre, float startDegrees, float sweepDegrees);

    void UseTexture(unsigned texture);
    uint32_t Put(const Shape& shape, float x, float y);
    void Quad(const Shape& shape, Rect part);
    void Flush(Vector2 displaySize);

    Settings settings_;
    Vector2 display_{0, 0};  // the surface of the frame being drawn, in pixels
    std::unique_ptr<GlUiBatch> gl_;

    SpriteLibrary sprites_;
    FontLibrary fonts_;
    std::unique_ptr<GlyphAtlas> glyphs_;
    TextLayout layout_;
    ButtonTint tint_;

    std::vector<Canvas*> canvases_;
    std::vector<Transform*> stack_;  // the hierarchy walk
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiDrawRun> batches_;
    std::vector<float> angles_;
    Stats stats_;
};

}  // namespace pb
