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
// How it draws, so that a software renderer pays for what is seen and little more:
//   - every element becomes screen-space quads, each drawn by the shader of its kind
//     (GlUiBatch): a plain panel's inside is a flat colour and only the band along its
//     edge and its corners work out the rounded outline; a picture is drawn only over the
//     part of it that shows anything (SpriteLibrary's `shown`), and its opaque middle
//     (`solid`) apart, without blending;
//   - what lies outside the screen is cut off, and a quad that an opaque quad drawn later
//     hides is cut down to what stays visible, or left out;
//   - consecutive quads that share a shader, blending and texture go in one draw call, and
//     a quad joins an earlier call of its kind when nothing drawn in between overlaps it.
// Buffers and caches are kept between frames: once the sprites, glyphs and sizes have been
// seen, a frame allocates nothing. Needs the GL context that the back end draws with, for
// its whole life: create it after the window and destroy it before.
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
        double pixels = 0;        // screen pixels shaded, over all quads (overdraw counted)
        double hiddenPixels = 0;  // pixels left out because an opaque quad drawn later hides them
    };
    const Stats& lastStats() const { return stats_; }
    SpriteLibrary& sprites() { return sprites_; }

private:
    // How the points of one graphic become vertices: its attributes are affine in the
    // screen position, so any part of its rectangle draws the same pixels as the whole.
    struct Shape {
        UiShader shader;         // Picture, Glyph or Rounded
        Rect rect;               // the full rectangle (fills cut parts of it)
        Rect shown;              // the part of it that can show anything
        Rect solid;              // Picture: the part of it that is opaque (empty: none)
        float u0, v0, u1, v1;    // picture: texture corners at the rectangle's top left, bottom right
        float radius;            // rounded rectangle
        unsigned texture;        // Picture, Glyph
        uint8_t color[4];
        float grow = 0;          // Glyph: distance-field units its edge moves out by (an outline)
    };
    // One quad of a shape (or one fan of triangles, for radial fills), in drawing order.
    struct Piece {
        uint32_t shape;
        UiShader shader;
        bool blend;
        Rect part;                        // quad: screen pixels
        uint32_t fanFirst = 0, fanCount = 0;  // fan: its points in fanPoints_, the centre first
    };
    void DrawCanvas(Canvas& canvas);
    void DrawGraphic(Graphic& graphic);
    void DrawImage(const Image& image, Rect rect, Color color, float scale);
    void DrawText(const Text& text, Rect rect, Color color, float scale);
    // The laid-out glyphs moved by `offset` (pixels, y up), in `tint` when given, else in
    // their own colours, their edges moved out by `grow` distance-field units.
    void DrawGlyphs(const FontFace& font, int fontId, float size, Vector2 offset, const Color* tint, float grow = 0);
    void DrawFilled(const Image& image, uint32_t shape);
    void Radial(uint32_t shape, Vector2 centre, float startDegrees, float sweepDegrees);

    uint32_t AddShape(const Shape& shape);
    // Part of a shape's rectangle, split into the pieces that its kind draws.
    void Quad(uint32_t shape, Rect part);
    void AddPiece(uint32_t shape, UiShader shader, bool blend, Rect part);
    // Cuts every quad down to what no later opaque quad hides.
    void HideCovered();
    void Emit(const Piece& piece);
    // The rectangle round a fan's points.
    Rect FanBounds(const Piece& piece) const;
    uint32_t Put(const Shape& shape, float x, float y);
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
    Rect screen_;
    std::vector<Shape> shapes_;
    std::vector<Piece> pieces_, visible_;
    std::vector<Vector2> fanPoints_;
    std::vector<Rect> occluders_, work_, cut_;
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    struct Run {
        UiDrawRun gl;
        Rect bounds;             // of its quads
        uint32_t firstIndex = 0; // into runIndices_
    };
    std::vector<Run> runs_;
    std::vector<uint32_t> runOf_;                 // per visible piece: its run
    std::vector<uint32_t> runIndices_;            // indices run by run, before they are laid out
    std::vector<UiDrawRun> batches_;
    std::vector<float> angles_;
    Stats stats_;
};

}  // namespace pb
