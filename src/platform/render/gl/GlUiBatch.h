#pragma once
// The interface's draw on GL ES 3.0: one vertex buffer of screen-space quads a frame, drawn
// in runs. Each run names the shader its quads take, whether they blend over what is below,
// and the texture they read; every kind of element has a shader of its own, so a pixel pays
// only for what it shows:
//   Flat     the vertex colour (a panel's inside);
//   Picture  a picture's texel tinted by the vertex colour;
//   Glyph    a glyph's distance field (edge smoothed over about one screen pixel; params.x:
//            how far its edge moves out, in distance-field units, for an outline);
//   Rounded  a rounded rectangle's edge from its distance (uv: the offset from its centre in
//            pixels; params: half width, half height, corner radius).
// A run that does not blend writes its colour as it is (for pieces known to be opaque).
// Needs the GL context the back end draws with, for its whole life.
#include "platform/core/Math.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace pb {

class GlProgram;

enum class UiShader : uint8_t { Flat, Picture, Glyph, Rounded };

struct UiVertex {
    float x, y;  // screen pixels, origin bottom left
    float u, v;
    uint8_t r, g, b, a;
    float p0, p1, p2;
};

struct UiDrawRun {
    UiShader shader;
    bool blend;
    unsigned texture;       // Picture and Glyph: the page they read
    uint32_t first, count;  // indices
};

class GlUiBatch {
public:
    static constexpr int kShaderCount = 4;

    // Throws std::runtime_error when a program fails to build.
    GlUiBatch();
    ~GlUiBatch();
    GlUiBatch(const GlUiBatch&) = delete;
    GlUiBatch& operator=(const GlUiBatch&) = delete;

    // Uploads the frame's vertices and indices into fresh storage and draws every run that
    // has indices, in order. Leaves blending on. Returns the number of draw calls.
    int Draw(Vector2 screenSize, std::span<const UiVertex> vertices, std::span<const uint32_t> indices,
             std::span<const UiDrawRun> runs);

private:
    std::array<std::unique_ptr<GlProgram>, kShaderCount> programs_;
    std::array<int, kShaderCount> screenUniforms_{};
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t vboCapacity_ = 0, iboCapacity_ = 0;  // bytes
};

}  // namespace pb
