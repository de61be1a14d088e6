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

constexpr float kPicture = GlUiBatch::kPicture, kGlyph = GlUiBatch::kGlyph, kRounded = GlUiBatch::kRounded;

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

// Where a ray from `c` at `degrees` leaves the rectangle.
Vector2 RayExit(const Rect& r, Vector2 c, float degrees) {
    const float a = degrees * Mathf::Deg2Rad;
    const float dx = std::cos(a), dy = std::sin(a);
    float t = 1e30f;
    constexpr float eps = 1e-6f;
    if (dx > eps) t = std::min(t, (r.xMax() - c.x) / dx);
    if (dx < -eps) t = std::min(t, (r.x - c.x) / dx);
    if (dy > eps) t = std::min(t, (r.yMax() - c.y) / dy);
    if (dy < -eps) t = std::min(t, (r.y - c.y) / dy);
    if (t > 1e29f) t = 0;
    return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

UiOverlayPass::UiOverlayPass() : UiOverlayPass(Settings{}) {}

UiOverlayPass::UiOverlayPass(Settings settings)
    : settings_(std::move(settings)), sprites_(settings_.emojiFont), fonts_(settings_.defaultFont) {
    if (!HasGlContext()) throw std::runtime_error("UI pass: no current GL context");
    tint_.pressed = settings_.pressedTint;
    tint_.disabled = settings_.disabledTint;
    gl_ = std::make_unique<GlUiBatch>();
    glyphs_ = std::make_unique<GlyphAtlas>();
    vertices_.reserve(4096);
    indices_.reserve(6144);
    batches_.reserve(32);
    canvases_.reserve(16);
    stack_.reserve(256);
    angles_.reserve(8);
}

UiOverlayPass::~UiOverlayPass() = default;

void UiOverlayPass::Draw(Vector2 displaySize) {
    stats_ = {};
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    EventSystem* events = EventSystem::TryGet();  // every enabled canvas is listed there
    if (!events || displaySize.x <= 0 || displaySize.y <= 0) return;
    tint_.Update(*events);
    display_ = displaySize;

    canvases_.clear();
    for (Canvas* c : events->canvases())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) canvases_.push_back(c);
    std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->EnableSerial() < b->EnableSerial();
    });
    for (Canvas* c : canvases_) DrawCanvas(*c);
    stats_.canvases = static_cast<int>(canvases_.size());
    Flush(displaySize);
}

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
    const float scale = std::abs(placement.scale.y);
    const size_t before = indices_.size();
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) DrawImage(*image, rect, color, scale);
    else if (const auto* text = dynamic_cast<const Text*>(&graphic)) DrawText(*text, rect, color, scale);
    if (indices_.size() != before) ++stats_.graphics;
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
                if (rect.width > rect.height * aspect) {
                    const float w = rect.height * aspect;
                    rect = {rect.x + (rect.width - w) * 0.5f, rect.y, w, rect.height};
                } else {
                    const float h = rect.width / aspect;
                    rect = {rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h};
                }
            }
            s.mode = kPicture;
            s.u0 = frame.u0;
            s.v0 = frame.v0;
            s.u1 = frame.u1;
            s.v1 = frame.v1;
            UseTexture(frame.texture);
            break;
        case SpriteLibrary::Frame::Kind::Disc: {
            const float d = std::min(rect.width, rect.height);
            rect = {rect.x + (rect.width - d) * 0.5f, rect.y + (rect.height - d) * 0.5f, d, d};
            const Color c = frame.discColor * color;
            s.color[0] = Byte(c.r);
            s.color[1] = Byte(c.g);
            s.color[2] = Byte(c.b);
            s.mode = kRounded;
            s.radius = d * 0.5f;
            UseTexture(0);
            break;
        }
        case SpriteLibrary::Frame::Kind::Plain: {
            s.mode = kRounded;
            // A panel over the whole screen (a background, a dimming) is square: its
            // rounded corners would leave the screen's own corners undrawn.
            const bool wholeScreen = rect.x <= 0 && rect.y <= 0 && rect.xMax() >= display_.x && rect.yMax() >= display_.y;
            s.radius = wholeScreen ? 0.0f
                                   : std::min({settings_.panelCornerRadius * scale, rect.width * 0.5f, rect.height * 0.5f});
            UseTexture(0);
            break;
        }
    }
    s.rect = rect;
    if (image.type == Image::Type::Filled) DrawFilled(image, s);
    else Quad(s, rect);
}

void UiOverlayPass::DrawFilled(const Image& image, const Shape& s) {
    const float amount = image.GetFillAmount();
    if (amount <= 0) return;
    const Rect& r = s.rect;
    const int origin = image.fillOrigin;
    switch (image.fillMethod) {
        case Image::FillMethod::Horizontal: {
            const float w = r.width * amount;
            Quad(s, {origin == 1 ? r.xMax() - w : r.x, r.y, w, r.height});
            return;
        }
        case Image::FillMethod::Vertical: {
            const float h = r.height * amount;
            Quad(s, {r.x, origin == 1 ? r.yMax() - h : r.y, r.width, h});
            return;
        }
        case Image::FillMethod::Radial90:
        case Image::FillMethod::Radial180: {
            // The centre and the lowest angle of the part of the turn inside the rectangle.
            const bool quarter = image.fillMethod == Image::FillMethod::Radial90;
            const float range = quarter ? 90.0f : 180.0f;
            static constexpr float kLow[4] = {0, -90, 180, 90};
            const int o = ((origin % 4) + 4) % 4;
            Vector2 centre;
            if (quarter) {
                const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
                centre = corners[o];
            } else {
                const Vector2 edges[4] = {{r.center().x, r.y}, {r.x, r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
                centre = edges[o];
            }
            if (image.fillClockwise) Radial(s, centre, kLow[o] + range, -range * amount);
            else Radial(s, centre, kLow[o], range * amount);
            return;
        }
        case Image::FillMethod::Radial360: {
            static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
            const float start = kStart[((origin % 4) + 4) % 4];
            Radial(s, r.center(), start, (image.fillClockwise ? -360.0f : 360.0f) * amount);
            return;
        }
    }
}

void UiOverlayPass::Radial(const Shape& s, Vector2 centre, float start, float sweep) {
    const float span = std::abs(sweep), dir = sweep < 0 ? -1.0f : 1.0f;
    if (span <= 0) return;
    // Break the sweep at the rectangle's corners, so every piece ends on one edge.
    angles_.clear();
    angles_.push_back(0);
    const Rect& r = s.rect;
    const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    for (Vector2 k : corners) {
        const float dx = k.x - centre.x, dy = k.y - centre.y;
        if (std::abs(dx) < 1e-4f && std::abs(dy) < 1e-4f) continue;
        float t = std::fmod((std::atan2(dy, dx) * Mathf::Rad2Deg - start) * dir, 360.0f);
        if (t < 0) t += 360.0f;
        if (t > 1e-3f && t < span - 1e-3f) angles_.push_back(t);
    }
    std::sort(angles_.begin(), angles_.end());
    angles_.push_back(span);
    const uint32_t c = Put(s, centre.x, centre.y);
    Vector2 p = RayExit(r, centre, start);
    uint32_t prev = Put(s, p.x, p.y);
    for (size_t i = 1; i < angles_.size(); ++i) {
        p = RayExit(r, centre, start + dir * angles_[i]);
        const uint32_t next = Put(s, p.x, p.y);
        indices_.insert(indices_.end(), {c, prev, next});
        prev = next;
    }
}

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
            size = std::max(smallest, size * 0.92f);
            layout_.Layout(text.text, text.richText, *font, size, rect, text.alignment, color);
        }
    }
    // Under the text: its outline (the glyphs moved round it in eight steps), then its
    // shadow, each in its own colour with the label's alpha.
    if (text.outlineColor.a > 0 && text.outlineWidth > 0) {
        const float w = text.outlineWidth * scale;
        constexpr float d = 0.7071f;
        const Vector2 ring[] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {w * d, w * d}, {-w * d, w * d}, {w * d, -w * d}, {-w * d, -w * d}};
        Color c = text.outlineColor;
        c.a *= color.a;
        for (const Vector2& o : ring) DrawGlyphs(*font, fontId, size, o, &c);
    }
    if (text.shadowColor.a > 0) {
        Color c = text.shadowColor;
        c.a *= color.a;
        DrawGlyphs(*font, fontId, size, text.shadowOffset * scale, &c);
    }
    DrawGlyphs(*font, fontId, size, {0, 0}, nullptr);
}

void UiOverlayPass::DrawGlyphs(const FontFace& font, int fontId, float size, Vector2 offset, const Color* tint) {
    const float k = size / GlyphAtlas::kBaseSize;
    Shape s{};
    s.mode = kGlyph;
    for (const TextLayout::Glyph& g : layout_.glyphs()) {
        const GlyphAtlas::Entry& e = glyphs_->Get(fontId, font, g.glyph);
        if (!e.ink) continue;
        const Color c = tint ? *tint : g.color;
        s.color[0] = Byte(c.r);
        s.color[1] = Byte(c.g);
        s.color[2] = Byte(c.b);
        s.color[3] = Byte(c.a);
        const float x0 = g.x + offset.x + e.xoff * k, top = g.y + offset.y - e.yoff * k;
        s.rect = {x0, top - e.height * k, e.width * k, e.height * k};
        s.u0 = e.u0;
        s.v0 = e.v0;
        s.u1 = e.u1;
        s.v1 = e.v1;
        if (batches_.empty()) UseTexture(0);
        Quad(s, s.rect);
    }
}

void UiOverlayPass::UseTexture(unsigned texture) {
    const uint32_t at = static_cast<uint32_t>(indices_.size());
    if (!batches_.empty()) {
        UiDrawRun& b = batches_.back();
        if (texture == 0 || b.texture == texture) return;
        if (b.texture == 0) {  // nothing in this call needed a picture yet
            b.texture = texture;
            return;
        }
        b.count = at - b.first;
    }
    batches_.push_back({texture, at, 0});
}

uint32_t UiOverlayPass::Put(const Shape& s, float x, float y) {
    UiVertex v{};
    v.x = x;
    v.y = y;
    if (s.mode == kRounded) {
        v.u = x - s.rect.center().x;
        v.v = y - s.rect.center().y;
        v.p0 = s.rect.width * 0.5f;
        v.p1 = s.rect.height * 0.5f;
        v.p2 = s.radius;
    } else {
        const float fx = (x - s.rect.x) / s.rect.width, fy = (s.rect.yMax() - y) / s.rect.height;
        v.u = s.u0 + (s.u1 - s.u0) * fx;
        v.v = s.v0 + (s.v1 - s.v0) * fy;
    }
    v.r = s.color[0];
    v.g = s.color[1];
    v.b = s.color[2];
    v.a = s.color[3];
    v.mode = s.mode;
    vertices_.push_back(v);
    return static_cast<uint32_t>(vertices_.size() - 1);
}

void UiOverlayPass::Quad(const Shape& s, Rect part) {
    if (part.width <= 0 || part.height <= 0) return;
    const uint32_t a = Put(s, part.x, part.y), b = Put(s, part.xMax(), part.y), c = Put(s, part.xMax(), part.yMax()),
                   d = Put(s, part.x, part.yMax());
    indices_.insert(indices_.end(), {a, b, c, a, c, d});
}

void UiOverlayPass::Flush(Vector2 displaySize) {
    if (indices_.empty() || batches_.empty()) return;
    batches_.back().count = static_cast<uint32_t>(indices_.size()) - batches_.back().first;

    stats_.drawCalls += gl_->Draw(displaySize, vertices_, indices_, batches_, glyphs_->texture());
    stats_.vertices = static_cast<int>(vertices_.size());
}

}  // namespace pb
