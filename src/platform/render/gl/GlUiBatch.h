#pragma once
// The interface's draw on GL ES 3.0: one vertex buffer of screen-space quads a frame,
// drawn in runs that share a sprite page, through one program. Each vertex says what it
// draws (`mode`): a picture tinted by its colour, a glyph from the distance-field page
// (edge smoothed over about one screen pixel), or a rounded rectangle from its distance
// (uv: the offset from its centre in pixels; params: half width, half height, corner
// radius). Needs the GL context the back end draws with, for its whole life.
#include "platform/core/Math.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace pb {

class GlProgram;

struct UiVertex {
    float x, y;  // screen pixels, origin bottom left
    float u, v;
    uint8_t r, g, b, a;
    float mode, p0, p1, p2;
};

struct UiDrawRun {
    unsigned texture;       // sprite page; 0 draws with a plain white texel
    uint32_t first, count;  // indices
};

class GlUiBatch {
public:
    static constexpr float kPicture = 0, kGlyph = 1, kRounded = 2;

    // Throws std::runtime_error when the program fails to build.
    GlUiBatch();
    ~GlUiBatch();
    GlUiBatch(const GlUiBatch&) = delete;
    GlUiBatch& operator=(const GlUiBatch&) = delete;

    // Uploads the frame's vertices and indices into fresh storage and draws every run
    // that has indices. Returns the number of draw calls.
    int Draw(Vector2 screenSize, std::span<const UiVertex> vertices, std::span<const uint32_t> indices,
             std::span<const UiDrawRun> runs, unsigned glyphTexture);

private:
    std::unique_ptr<GlProgram> program_;
    int screenUniform_ = -1;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
    size_t vboCapacity_ = 0, iboCapacity_ = 0;  // bytes
};

}  // namespace pb
