#include "platform/render/gl/GlUiBatch.h"

#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlTexture.h"

#include <epoxy/gl.h>

namespace pb {
namespace {

constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 0: a picture, tinted. Mode 1: a glyph's distance field, edge smoothed over about
// one screen pixel. Mode 2: a rounded rectangle from its distance.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uSprite;
uniform sampler2D uGlyphs;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
out vec4 oColor;
void main() {
    if (vParams.x < 0.5) {
        oColor = texture(uSprite, vUv) * vColor;
    } else if (vParams.x < 1.5) {
        float d = texture(uGlyphs, vUv).r;
        float w = max(fwidth(d), 1.0 / 255.0);
        float a = clamp((d - 0.502) / w + 0.5, 0.0, 1.0);
        oColor = vec4(vColor.rgb, vColor.a * a);
    } else {
        highp vec2 q = abs(vUv) - vParams.yz + vParams.w;
        highp float sd = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.w;
        oColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - sd, 0.0, 1.0));
    }
}
)";

}  // namespace

GlUiBatch::GlUiBatch() {
    program_ = std::make_unique<GlProgram>("ui", kVertex, kFragment);
    screenUniform_ = program_->Uniform("uScreen");
    glUseProgram(program_->id());
    glUniform1i(program_->Uniform("uSprite"), 0);
    glUniform1i(program_->Uniform("uGlyphs"), 1);
    glUseProgram(0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, mode)));
    glBindVertexArray(0);

    // Bound for runs without a picture, so the sampler always has a texture.
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = CreateTexture(TextureFormat::Rgba8, 1, 1, white, TextureFilter::Nearest);
}

GlUiBatch::~GlUiBatch() {
    DeleteTexture(white_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

int GlUiBatch::Draw(Vector2 screenSize, std::span<const UiVertex> vertices, std::span<const uint32_t> indices,
                    std::span<const UiDrawRun> runs, unsigned glyphTexture) {
    glUseProgram(program_->id());
    glUniform2f(screenUniform_, screenSize.x, screenSize.y);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t vbytes = vertices.size_bytes(), ibytes = indices.size_bytes();
    // Fresh storage every frame, so the upload never waits for the last frame's draw to finish.
    if (vbytes > vboCapacity_) vboCapacity_ = vbytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), vertices.data());
    if (ibytes > iboCapacity_) iboCapacity_ = ibytes * 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices.data());

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glyphTexture);
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    for (const UiDrawRun& run : runs) {
        if (run.count == 0) continue;
        glBindTexture(GL_TEXTURE_2D, run.texture ? run.texture : white_);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(run.first) * sizeof(uint32_t)));
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}

}  // namespace pb
