/*
 * Draws the enabled screen canvases as few batches of triangles. Draw sorts the root canvases and
 * walks each one; every graphic becomes a Shape, holding its look and full rectangle, and one or
 * more Pieces, the parts of it to be drawn. Nothing reaches GL until Flush, which drops covered
 * parts in HideCovered, groups pieces into runs, writes vertices through Emit and Put, and hands
 * everything over in one call. Pieces are collected back to front, and later steps may reorder
 * them only where they do not overlap.
 */
#include "platform/ui/draw/UiOverlayPass.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/gl/GlTexture.h"
#include "platform/render/gl/GlUiBatch.h"
#include "platform/ui/draw/FontFace.h"
#include "platform/ui/draw/GlyphAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ComponentLookup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace pb {
namespace {

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

// Where a ray from `c` at `degrees` leaves the rectangle.
Vector2 RayExit(const Rect& r, Vector2 c, float degrees) {
    const float a = degrees * Mathf::Deg2Rad;
    const float dx = std::cos(a), dy = std::sin(a);
    // The direction has unit length, so t is a distance in pixels; the nearest of the edges ahead
    // is where the ray leaves. The centre must lie in the rectangle or on its edge. Nearly
    // parallel edges are left out by eps, which avoids dividing by almost zero.
    float t = 1e30f;
    constexpr float eps = 1e-6f;
    if (dx > eps) t = std::min(t, (r.xMax() - c.x) / dx);
    if (dx < -eps) t = std::min(t, (r.x - c.x) / dx);
    if (dy > eps) t = std::min(t, (r.yMax() - c.y) / dy);
    if (dy < -eps) t = std::min(t, (r.y - c.y) / dy);
    if (t > 1e29f) t = 0;
    return {c.x + dx * t, c.y + dy * t};
}

// Rectangles that do not meet give a size of zero, never a negative one, so areas and the Empty
// test stay meaningful.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Written as a negated test so that a NaN size counts as empty too.
bool Empty(const Rect& r) { return !(r.width > 0 && r.height > 0); }

// Strict comparisons: rectangles that only share an edge do not overlap, so neighbouring tiles do
// not block each other's batching.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

Rect Union(const Rect& a, const Rect& b) {
    if (Empty(a)) return b;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0};
}

// The part of `r` from fraction (x0, y0) to (x1, y1), measured from its left and top edges.
Rect Fraction(const Rect& r, const SpriteLibrary::Frame::Part& f) {
    // Fractions count down from the top while screen y goes up, so y1 gives the bottom edge. For a
    // rectangle from y = 100 to 150, fractions 0.2 to 0.6 cover 120 to 140.
    return {r.x + r.width * f.x0, r.yMax() - r.height * f.y1, r.width * (f.x1 - f.x0), r.height * (f.y1 - f.y0)};
}

// `a` less `b`, as up to four rectangles appended to `out`.
void Subtract(const Rect& a, const Rect& b, std::vector<Rect>& out) {
    // The strips below and above take the full width, those at the sides only the height of the
    // overlap, so no two results overlap and blended pixels are not painted twice. Taking the
    // middle 60 x 60 out of 100 x 100 leaves 2000 + 2000 + 1200 + 1200 = 6400.
    const Rect o = Intersect(a, b);
    if (Empty(o)) {
        out.push_back(a);
        return;
    }
    if (o.y > a.y) out.push_back({a.x, a.y, a.width, o.y - a.y});                  // below
    if (o.yMax() < a.yMax()) out.push_back({a.x, o.yMax(), a.width, a.yMax() - o.yMax()});  // above
    if (o.x > a.x) out.push_back({a.x, o.y, o.x - a.x, o.height});                  // left
    if (o.xMax() < a.xMax()) out.push_back({o.xMax(), o.y, a.xMax() - o.xMax(), o.height});  // right
}

// Smaller opaque quads are not worth testing others against.
constexpr float kOccluderArea = 1024;
// A quad smaller than this is drawn whole when only part of it is hidden.
constexpr float kSplitArea = 512;
// How many runs back a quad may look for an earlier call of its kind.
constexpr int kRunLookBack = 24;

}  // namespace

UiOverlayPass::UiOverlayPass() : UiOverlayPass(Settings{}) {}

// sprites_ and fonts_ read the settings_ member, since the parameter has been moved from, so
// settings_ must stay declared before them.
UiOverlayPass::UiOverlayPass(Settings settings)
    : settings_(std::move(settings)), sprites_(settings_.emojiFont), fonts_(settings_.defaultFont) {
    // Checked before the batch and the glyph atlas are made, as both work on GL objects.
    if (!HasGlContext()) throw std::runtime_error("UI pass: no current GL context");
    tint_.pressed = settings_.pressedTint;
    tint_.disabled = settings_.disabledTint;
    gl_ = std::make_unique<GlUiBatch>();
    glyphs_ = std::make_unique<GlyphAtlas>();
    // These buffers are cleared and refilled, not released, so after a few frames drawing seldom
    // needs to allocate. The sizes are starting points, not limits.
    shapes_.reserve(1024);
    pieces_.reserve(2048);
    visible_.reserve(2048);
    fanPoints_.reserve(64);
    occluders_.reserve(64);
    work_.reserve(64);
    cut_.reserve(64);
    vertices_.reserve(4096);
    indices_.reserve(6144);
    runs_.reserve(64);
    runOf_.reserve(2048);
    runIndices_.reserve(2048);
    batches_.reserve(64);
    canvases_.reserve(16);
    stack_.reserve(256);
    angles_.reserve(8);
}

// Defined here, where the types held by unique_ptr are complete and can be deleted. The sprite
// pages delete their textures in the process, so the GL context must still be current.
UiOverlayPass::~UiOverlayPass() = default;

void UiOverlayPass::Draw(Vector2 displaySize) {
    // Reset before the early return, so a frame without canvases reports zeros instead of the last
    // frame's numbers.
    stats_ = {};
    shapes_.clear();
    pieces_.clear();
    fanPoints_.clear();
    EventSystem* events = EventSystem::TryGet();  // every enabled canvas is listed there
    if (!events || displaySize.x <= 0 || displaySize.y <= 0) return;
    screen_ = {0, 0, displaySize.x, displaySize.y};
    // Has to run before the canvases are walked, because DrawGraphic asks tint_ for each graphic's
    // colour.
    tint_.Update(*events);
    display_ = displaySize;

    canvases_.clear();
    for (Canvas* c : events->canvases())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) canvases_.push_back(c);
    // Lower orders come first and so end up underneath. std::sort does not keep equal elements in
    // order, so the enable serial settles ties and stops canvases from swapping places between
    // frames.
    std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->EnableSerial() < b->EnableSerial();
    });
    for (Canvas* c : canvases_) DrawCanvas(*c);
    stats_.canvases = static_cast<int>(canvases_.size());
    Flush(displaySize);
}

// Walks the tree depth first with a stack of its own: a parent is drawn before its children, and a
// later sibling with everything below it lands on top of an earlier one. Nested canvases come out
// within this walk, since Draw lists only the root ones.
void UiOverlayPass::DrawCanvas(Canvas& canvas) {
    stack_.clear();
    stack_.push_back(&canvas.transform());
    while (!stack_.empty()) {
        Transform* t = stack_.back();
        stack_.pop_back();
        GameObject& go = t->gameObject();
        if (!go.activeInHierarchy()) continue;
        // A canvas inside this one that is switched off hides everything below it.
        if (t != &canvas.transform())
            if (const Canvas* inner = detail::FindExact<Canvas>(go); inner && !inner->enabled()) continue;
        for (Component* c : go.components())
            if (auto* g = dynamic_cast<Graphic*>(c); g && g->isActiveAndEnabled()) DrawGraphic(*g);
        const auto& children = t->children();
        // Pushed last to first, so the first child is popped first and its whole subtree is drawn
        // before the second child.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack_.push_back(*it);
    }
}

void UiOverlayPass::DrawGraphic(Graphic& graphic) {
    const RectTransform* rt = graphic.rectTransform();
    if (!rt) return;
    const RectTransform::Placement placement = rt->ComputePlacement();
    const Rect rect = RectTransform::ScreenRectOf(placement);
    if (!(rect.width > 0 && rect.height > 0)) return;
    const Color color = graphic.color * tint_.For(graphic);
    if (color.a <= 0) return;
    // The absolute value keeps font sizes, radii and outline widths positive when a graphic is
    // mirrored.
    const float scale = std::abs(placement.scale.y);
    const size_t before = pieces_.size();
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) DrawImage(*image, rect, color, scale);
    else if (const auto* text = dynamic_cast<const Text*>(&graphic)) DrawText(*text, rect, color, scale);
    // Counts only graphics that left something to draw; one lying wholly off screen usually adds
    // no piece.
    if (pieces_.size() != before) ++stats_.graphics;
}

void UiOverlayPass::DrawImage(const Image& image, Rect rect, Color color, float scale) {
    const SpriteLibrary::Frame& frame = sprites_.Find(image.sprite.name);
    Shape s{};
    s.color[0] = Byte(color.r);
    s.color[1] = Byte(color.g);
    s.color[2] = Byte(color.b);
    s.color[3] = Byte(color.a);
    switch (frame.kind) {
        case SpriteLibrary::Frame::Kind::Picture:
            if (image.preserveAspect && frame.width > 0 && frame.height > 0) {
                const float aspect = static_cast<float>(frame.width) / static_cast<float>(frame.height);
                // The picture is fitted inside and centred: a square one in 200 x 100 becomes 100
                // x 100, moved in by 50 on the left.
                if (rect.width > rect.height * aspect) {
                    const float w = rect.height * aspect;
                    rect = {rect.x + (rect.width - w) * 0.5f, rect.y, w, rect.height};
                } else {
                    const float h = rect.width / aspect;
                    rect = {rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h};
                }
            }
            s.shader = UiShader::Picture;
            s.u0 = frame.u0;
            s.v0 = frame.v0;
            s.u1 = frame.u1;
            s.v1 = frame.v1;
            s.texture = frame.texture;
            // The cover fractions were measured on the picture, so they are applied after the
            // aspect fit has settled the rectangle.
            s.shown = Fraction(rect, frame.shown);
            if (!frame.solid.empty()) s.solid = Fraction(rect, frame.solid);
            break;
        case SpriteLibrary::Frame::Kind::Disc: {
            const float d = std::min(rect.width, rect.height);
            // A centred square with a radius of half its side is a circle.
            rect = {rect.x + (rect.width - d) * 0.5f, rect.y + (rect.height - d) * 0.5f, d, d};
            const Color c = frame.discColor * color;
            // Alpha is left as set above, so the disc fades with the image's own colour.
            s.color[0] = Byte(c.r);
            s.color[1] = Byte(c.g);
            s.color[2] = Byte(c.b);
            s.shader = UiShader::Rounded;
            s.radius = d * 0.5f;
            s.shown = rect;
            break;
        }
        case SpriteLibrary::Frame::Kind::Plain: {
            s.shader = UiShader::Rounded;
            // A panel over the whole screen (a background, a dimming) is square: its
            // rounded corners would leave the screen's own corners undrawn.
            const bool wholeScreen = rect.x <= 0 && rect.y <= 0 && rect.xMax() >= display_.x && rect.yMax() >= display_.y;
            // Capped at half of each side so that corners cannot cross: a radius of 24 on a 100 x
            // 30 panel becomes 15.
            s.radius = wholeScreen ? 0.0f
                                   : std::min({settings_.panelCornerRadius * scale, rect.width * 0.5f, rect.height * 0.5f});
            s.shown = rect;
            break;
        }
    }
    // Stored after the switch, which may have shrunk the rectangle. DrawFilled and Put read it
    // back from the shape.
    s.rect = rect;
    const uint32_t shape = AddShape(s);
    if (image.type == Image::Type::Filled) DrawFilled(image, shape);
    else Quad(shape, rect);
}

// Only the part to be drawn changes; the shape keeps its full rectangle, from which Put takes the
// texture coordinates. A partial fill therefore crops the picture instead of squeezing it.
void UiOverlayPass::DrawFilled(const Image& image, uint32_t shape) {
    const float amount = image.GetFillAmount();
    if (amount <= 0) return;
    const Rect r = shapes_[shape].rect;
    const int origin = image.fillOrigin;
    switch (image.fillMethod) {
        case Image::FillMethod::Horizontal: {
            // At an amount of 0.25 a bar 200 wide shows 50 pixels, the last 50 of them when the
            // origin is 1.
            const float w = r.width * amount;
            Quad(shape, {origin == 1 ? r.xMax() - w : r.x, r.y, w, r.height});
            return;
        }
        case Image::FillMethod::Vertical: {
            const float h = r.height * amount;
            Quad(shape, {r.x, origin == 1 ? r.yMax() - h : r.y, r.width, h});
            return;
        }
        case Image::FillMethod::Radial90:
        case Image::FillMethod::Radial180: {
            // The centre and the lowest angle of the part of the turn inside the rectangle.
            const bool quarter = image.fillMethod == Image::FillMethod::Radial90;
            const float range = quarter ? 90.0f : 180.0f;
            // One table serves both methods. Origin 0 starts at angle 0 from the bottom left
            // corner or the middle of the bottom edge, and 90 or 180 degrees from there stay
            // inside the rectangle.
            static constexpr float kLow[4] = {0, -90, 180, 90};
            // The double remainder brings negative origins into 0..3 as well: -1 becomes 3.
            const int o = ((origin % 4) + 4) % 4;
            Vector2 centre;
            if (quarter) {
                const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
                centre = corners[o];
            } else {
                const Vector2 edges[4] = {{r.center().x, r.y}, {r.x, r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
                centre = edges[o];
            }
            // A clockwise fill starts at the upper end and sweeps back. For origin 0, a quarter
            // turn and an amount of 0.5, it runs from 90 down to 45 degrees.
            if (image.fillClockwise) Radial(shape, centre, kLow[o] + range, -range * amount);
            else Radial(shape, centre, kLow[o], range * amount);
            return;
        }
        case Image::FillMethod::Radial360: {
            static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
            const float start = kStart[((origin % 4) + 4) % 4];
            Radial(shape, r.center(), start, (image.fillClockwise ? -360.0f : 360.0f) * amount);
            return;
        }
    }
}

// Stores the sweep as a fan: the centre first, then the points where the rays leave the rectangle.
// A half turn from angle 0 in a square passes corners at 45 and 135, so it has the angles 0, 45,
// 135 and 180, which make three triangles.
void UiOverlayPass::Radial(uint32_t shape, Vector2 centre, float start, float sweep) {
    const float span = std::abs(sweep), dir = sweep < 0 ? -1.0f : 1.0f;
    if (span <= 0) return;
    // Break the sweep at the rectangle's corners, so every piece ends on one edge.
    angles_.clear();
    angles_.push_back(0);
    const Rect r = shapes_[shape].rect;
    const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    for (Vector2 k : corners) {
        const float dx = k.x - centre.x, dy = k.y - centre.y;
        // A quarter fill has its centre on a corner, which has no direction from there.
        if (std::abs(dx) < 1e-4f && std::abs(dy) < 1e-4f) continue;
        // How far into the sweep the corner lies, measured in the sweep's own direction and
        // brought into 0 to 360, so both directions share the test below.
        float t = std::fmod((std::atan2(dy, dx) * Mathf::Rad2Deg - start) * dir, 360.0f);
        if (t < 0) t += 360.0f;
        // Corners at the very start or end are left out; they would only add triangles with next
        // to no area.
        if (t > 1e-3f && t < span - 1e-3f) angles_.push_back(t);
    }
    std::sort(angles_.begin(), angles_.end());
    angles_.push_back(span);
    // A fan has an empty part, so it is pushed directly: AddPiece would drop it. Later steps look
    // at fanCount to tell fans from quads.
    Piece piece{shape, shapes_[shape].shader, true, {}};
    piece.fanFirst = static_cast<uint32_t>(fanPoints_.size());
    fanPoints_.push_back(centre);
    for (float a : angles_) fanPoints_.push_back(RayExit(r, centre, start + dir * a));
    piece.fanCount = static_cast<uint32_t>(fanPoints_.size()) - piece.fanFirst;
    pieces_.push_back(piece);
}

// Lays the text out once, or several times for a best fit, then draws the result of the last
// layout in layers. DrawGlyphs reads that result from layout_, so no other layout may run between
// the calls.
void UiOverlayPass::DrawText(const Text& text, Rect rect, Color color, float scale) {
    if (text.text.empty() || text.fontSize <= 0) return;
    int fontId = 0;
    const FontFace* font = fonts_.Find(text.font.name, fontId);
    if (!font) return;
    float size = static_cast<float>(text.fontSize) * scale;
    layout_.Layout(text.text, text.richText, *font, size, rect, text.alignment, color);
    if (text.bestFit) {
        const float smallest = static_cast<float>(std::max(1, text.minFontSize)) * scale;
        while (layout_.neededLines() > 1 && size > smallest) {
            // Shrinks by 8 percent a step and stops exactly at the smallest size, which ends the
            // loop: from 40 with a minimum of 30 it tries 36.8, 33.9, 31.1 and 30.
            size = std::max(smallest, size * 0.92f);
            layout_.Layout(text.text, text.richText, *font, size, rect, text.alignment, color);
        }
    }
    // Under the text: its outline, then its shadow, each in its own colour with the label's
    // alpha. The outline is each glyph once more with its edge moved out by the outline's
    // width along the distance field, which falls off over kPadding base pixels round the
    // ink (less a screen pixel kept for the smoothing). A wider outline is those grown
    // glyphs moved round the text in eight steps by the rest of the width.
    if (text.outlineColor.a > 0 && text.outlineWidth > 0) {
        const float w = text.outlineWidth * scale;
        const float k = size / GlyphAtlas::kBaseSize;  // screen pixels per base pixel
        // At size 24, k is 0.5 and held is (6 - 2) * 0.5 = 2 screen pixels. A width of 1.5 is 3
        // base pixels and grows the edge by about 0.25 in the field; a width of 3 grows by the
        // full 2 and moves the copies 1 pixel outward.
        const float held = std::max(0.0f, static_cast<float>(GlyphAtlas::kPadding) - 1.0f / k) * k;  // screen pixels
        Color c = text.outlineColor;
        c.a *= color.a;
        if (w <= held) {
            DrawGlyphs(*font, fontId, size, {0, 0}, &c, w / k * GlyphAtlas::kDistancePerPixel);
        } else {
            // 0.7071 puts the diagonal copies at the same distance as the straight ones.
            const float step = w - held, d = 0.7071f * step;
            const Vector2 ring[] = {{step, 0}, {-step, 0}, {0, step}, {0, -step}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
            for (const Vector2& o : ring) DrawGlyphs(*font, fontId, size, o, &c, held / k * GlyphAtlas::kDistancePerPixel);
        }
    }
    if (text.shadowColor.a > 0) {
        Color c = text.shadowColor;
        c.a *= color.a;
        DrawGlyphs(*font, fontId, size, text.shadowOffset * scale, &c);
    }
    // Without a tint, each glyph keeps the colour its rich-text tags gave it.
    DrawGlyphs(*font, fontId, size, {0, 0}, nullptr);
}

// Adds one shape and quad per glyph that has ink. The size must be the one layout_ was last run
// with, or the pictures would not match the spacing of the pens.
void UiOverlayPass::DrawGlyphs(const FontFace& font, int fontId, float size, Vector2 offset, const Color* tint, float grow) {
    const float k = size / GlyphAtlas::kBaseSize;
    Shape s{};
    s.shader = UiShader::Glyph;
    s.grow = grow;
    for (const TextLayout::Glyph& g : layout_.glyphs()) {
        const GlyphAtlas::Entry& e = glyphs_->Get(fontId, font, g.glyph);
        if (!e.ink) continue;
        const Color c = tint ? *tint : g.color;
        s.color[0] = Byte(c.r);
        s.color[1] = Byte(c.g);
        s.color[2] = Byte(c.b);
        s.color[3] = Byte(c.a);
        // The atlas offset counts downwards and the screen upwards, hence the minus: with k = 0.5
        // and a baseline at 100, a yoff of -36 puts the top at 118.
        const float x0 = g.x + offset.x + e.xoff * k, top = g.y + offset.y - e.yoff * k;
        s.rect = {x0, top - e.height * k, e.width * k, e.height * k};
        s.shown = s.rect;
        s.u0 = e.u0;
        s.v0 = e.v0;
        s.u1 = e.u1;
        s.v1 = e.v1;
        s.texture = glyphs_->texture();
        Quad(AddShape(s), s.rect);
    }
}

// Hands out an index rather than a pointer, because shapes_ may move when it grows. Indices hold
// until the next Draw clears the list.
uint32_t UiOverlayPass::AddShape(const Shape& shape) {
    shapes_.push_back(shape);
    return static_cast<uint32_t>(shapes_.size() - 1);
}

// Clips a part of a shape and splits it into pieces, so that as many pixels as possible skip
// blending or the costlier shader. The reference to the shape stays valid because only pieces_
// grows here.
void UiOverlayPass::Quad(uint32_t shape, Rect part) {
    const Shape& s = shapes_[shape];
    part = Intersect(Intersect(part, s.shown), screen_);
    if (Empty(part)) return;
    const bool opaque = s.color[3] == 255;
    switch (s.shader) {
        case UiShader::Rounded: {
            // The outline is worked out only in the corners and in a band of one pixel
            // along the edges; inside that the distance is at least a pixel, so the
            // rounded shader would give the flat colour there.
            const Rect& r = s.rect;
            // A 100 x 40 panel with radius 8 has c = 9 and e = 1: the flat rectangles cover 3468
            // pixels and the edge ones 532, together the whole 4000 with no overlap. For a disc c
            // is half the side, so the flat rectangles are empty and four corners remain.
            const float c = std::min(s.radius + 1.0f, 0.5f * std::min(r.width, r.height));
            const float e = std::min(1.0f, c);
            const Rect flat[3] = {{r.x + c, r.y + e, r.width - 2 * c, r.height - 2 * e},
                                  {r.x + e, r.y + c, c - e, r.height - 2 * c},
                                  {r.xMax() - c, r.y + c, c - e, r.height - 2 * c}};
            const Rect edge[8] = {{r.x, r.y, c, c},
                                  {r.xMax() - c, r.y, c, c},
                                  {r.x, r.yMax() - c, c, c},
                                  {r.xMax() - c, r.yMax() - c, c, c},
                                  {r.x + c, r.y, r.width - 2 * c, e},
                                  {r.x + c, r.yMax() - e, r.width - 2 * c, e},
                                  {r.x, r.y + c, e, r.height - 2 * c},
                                  {r.xMax() - e, r.y + c, e, r.height - 2 * c}};
            // An opaque colour makes the flat parts unblended, which lets HideCovered use them as
            // occluders. The edge parts always blend, since their outline is smoothed.
            for (const Rect& f : flat) AddPiece(shape, UiShader::Flat, !opaque, Intersect(f, part));
            for (const Rect& f : edge) AddPiece(shape, UiShader::Rounded, true, Intersect(f, part));
            return;
        }
        case UiShader::Picture:
            // The opaque middle goes out unblended and the rest around it blended. A translucent
            // tint rules this out, because then no texel ends up opaque.
            if (opaque && !Empty(s.solid)) {
                const Rect solid = Intersect(s.solid, part);
                if (!Empty(solid)) {
                    cut_.clear();
                    Subtract(part, solid, cut_);
                    for (const Rect& f : cut_) AddPiece(shape, UiShader::Picture, true, f);
                    AddPiece(shape, UiShader::Picture, false, solid);
                    return;
                }
            }
            AddPiece(shape, UiShader::Picture, true, part);
            return;
        default:
            AddPiece(shape, s.shader, true, part);
            return;
    }
}

void UiOverlayPass::AddPiece(uint32_t shape, UiShader shader, bool blend, Rect part) {
    // Quad hands over many intersections that may be empty; they stop here, so a quad in pieces_
    // always has an area.
    if (Empty(part)) return;
    pieces_.push_back({shape, shader, blend, part});
}

void UiOverlayPass::HideCovered() {
    // From the last piece to the first: each quad loses what the opaque quads after it
    // cover, since those overwrite it whatever lies between.
    visible_.clear();
    occluders_.clear();
    for (size_t i = pieces_.size(); i-- > 0;) {
        const Piece& p = pieces_[i];
        // Fans pass through whole: they have no rectangle to cut and are not used to hide others.
        if (p.fanCount) {
            visible_.push_back(p);
            continue;
        }
        const float area = p.part.width * p.part.height;
        work_.clear();
        work_.push_back(p.part);
        // work_ holds what is left of the quad and shrinks with each occluder; swapping the two
        // lists reuses their storage. A 100 x 100 quad under an occluder on its left 60 columns
        // keeps 40 x 100, and 6000 pixels count as hidden.
        for (const Rect& o : occluders_) {
            if (work_.empty()) break;
            cut_.clear();
            for (const Rect& w : work_) {
                if (!Overlap(w, o)) cut_.push_back(w);
                else if (const Rect in = Intersect(w, o); in == w) continue;  // hidden
                else if (w.width * w.height < kSplitArea) cut_.push_back(w);
                else Subtract(w, o, cut_);
            }
            work_.swap(cut_);
        }
        float left = 0;
        for (const Rect& w : work_) {
            Piece v = p;
            v.part = w;
            visible_.push_back(v);
            left += w.width * w.height;
        }
        stats_.hiddenPixels += std::max(0.0f, area - left);
        // Added only after the quad itself was cut, so it does not hide itself. The whole part is
        // used even when some of it was hidden, as whatever hides it covers the same pixels.
        if (!p.blend && area >= kOccluderArea) occluders_.push_back(p.part);
    }
    // Collected from front to back above, so it is turned round to restore the drawing order.
    std::reverse(visible_.begin(), visible_.end());
}

// Vertex data comes from the shape's full rectangle, not from the piece, so cut pieces join up
// without a seam in the picture or outline.
uint32_t UiOverlayPass::Put(const Shape& s, float x, float y) {
    UiVertex v{};
    v.x = x;
    v.y = y;
    if (s.shader == UiShader::Rounded) {
        // Rounded shapes carry the offset from the centre, half the size and the radius, from
        // which the distance to the outline can be worked out. Their flat pieces get the same
        // data, as they belong to the same shape.
        v.u = x - s.rect.center().x;
        v.v = y - s.rect.center().y;
        v.p0 = s.rect.width * 0.5f;
        v.p1 = s.rect.height * 0.5f;
        v.p2 = s.radius;
    } else {
        // fy counts from the top, like v0: in a rectangle from y = 100 to 150, y = 140 gives 0.2.
        const float fx = (x - s.rect.x) / s.rect.width, fy = (s.rect.yMax() - y) / s.rect.height;
        v.u = s.u0 + (s.u1 - s.u0) * fx;
        v.v = s.v0 + (s.v1 - s.v0) * fy;
        v.p0 = s.grow;
    }
    v.r = s.color[0];
    v.g = s.color[1];
    v.b = s.color[2];
    v.a = s.color[3];
    vertices_.push_back(v);
    return static_cast<uint32_t>(vertices_.size() - 1);
}

void UiOverlayPass::Emit(const Piece& p) {
    const Shape& s = shapes_[p.shape];
    if (p.fanCount) {
        const Vector2* pts = fanPoints_.data() + p.fanFirst;
        const uint32_t c = Put(s, pts[0].x, pts[0].y);
        uint32_t prev = Put(s, pts[1].x, pts[1].y);
        // Each step makes a triangle of the centre, the previous point and the next one, sharing
        // vertices. Radial always stores at least three points, so pts[1] exists.
        for (uint32_t i = 2; i < p.fanCount; ++i) {
            const uint32_t next = Put(s, pts[i].x, pts[i].y);
            indices_.insert(indices_.end(), {c, prev, next});
            // Twice the triangle's signed area by the cross product; the sign follows the sweep's
            // direction, hence the absolute value.
            const float twice = (pts[i - 1].x - pts[0].x) * (pts[i].y - pts[0].y) - (pts[i].x - pts[0].x) * (pts[i - 1].y - pts[0].y);
            stats_.pixels += 0.5 * std::abs(twice);
            prev = next;
        }
        return;
    }
    const Rect& r = p.part;
    const uint32_t a = Put(s, r.x, r.y), b = Put(s, r.xMax(), r.y), c = Put(s, r.xMax(), r.yMax()), d = Put(s, r.x, r.yMax());
    indices_.insert(indices_.end(), {a, b, c, a, c, d});
    stats_.pixels += static_cast<double>(r.width) * r.height;
}

// The points include the centre and the rectangle corners passed, so their bounding box holds the
// whole fan.
Rect UiOverlayPass::FanBounds(const Piece& p) const {
    const Vector2* pts = fanPoints_.data() + p.fanFirst;
    float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (uint32_t i = 1; i < p.fanCount; ++i) {
        x0 = std::min(x0, pts[i].x);
        y0 = std::min(y0, pts[i].y);
        x1 = std::max(x1, pts[i].x);
        y1 = std::max(y1, pts[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void UiOverlayPass::Flush(Vector2 displaySize) {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    if (pieces_.empty()) return;
    HideCovered();

    // Each visible piece into a run: the last run of its kind that nothing drawn after it
    // overlaps, else a new one.
    runs_.clear();
    runOf_.clear();
    for (const Piece& p : visible_) {
        const Shape& s = shapes_[p.shape];
        // Shaders that read no texture use 0, so their pieces can share a run whatever shape they
        // come from.
        const unsigned texture = p.shader == UiShader::Picture || p.shader == UiShader::Glyph ? s.texture : 0;
        const Rect bounds = p.fanCount ? FanBounds(p) : p.part;
        size_t join = runs_.size();
        // Joining an earlier run draws the piece before all runs after it, so the search stops at
        // the first run of another kind that overlaps it. Two separate buttons, each a flat part
        // with a label, thus need one flat and one glyph run instead of two of each.
        for (size_t k = runs_.size(), looked = 0; k-- > 0 && looked < kRunLookBack; ++looked) {
            const UiDrawRun& g = runs_[k].gl;
            if (g.shader == p.shader && g.blend == p.blend && g.texture == texture) {
                join = k;
                break;
            }
            if (Overlap(runs_[k].bounds, bounds)) break;
        }
        if (join == runs_.size()) runs_.push_back({{p.shader, p.blend, texture, 0, 0}, bounds});
        else runs_[join].bounds = Union(runs_[join].bounds, bounds);
        runOf_.push_back(static_cast<uint32_t>(join));
    }

    // Lay the pieces out run by run (a counting sort that keeps their order within a run).
    for (Run& r : runs_) r.firstIndex = 0;
    // For runs 0, 1, 0, 1, 1 the counts are 2 and 3, the starts 0 and 2, and the pieces come out
    // in the order 0, 2, 1, 3, 4.
    for (uint32_t r : runOf_) ++runs_[r].firstIndex;
    uint32_t at = 0;
    for (Run& r : runs_) {
        const uint32_t n = r.firstIndex;
        r.firstIndex = at;
        at += n;
    }
    runIndices_.resize(visible_.size());
    // Filling moves each firstIndex on to the end of its run, which the next loop uses as its
    // limit.
    for (size_t i = 0; i < visible_.size(); ++i) runIndices_[runs_[runOf_[i]].firstIndex++] = static_cast<uint32_t>(i);
    size_t next = 0;
    for (Run& r : runs_) {
        // The index range can be set only now, because a fan adds a varying number of indices.
        r.gl.first = static_cast<uint32_t>(indices_.size());
        const uint32_t end = r.firstIndex;
        for (; next < end; ++next) Emit(visible_[runIndices_[next]]);
        r.gl.count = static_cast<uint32_t>(indices_.size()) - r.gl.first;
        batches_.push_back(r.gl);
    }
    if (indices_.empty()) return;
    stats_.drawCalls += gl_->Draw(displaySize, vertices_, indices_, batches_);
    stats_.vertices = static_cast<int>(vertices_.size());
}

}  // namespace pb
