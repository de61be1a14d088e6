/*
 * Draws the interface's triangles from one vertex array and one index array, split into runs that
 * each choose a shader, a texture and whether to blend. The constructor builds the programs and
 * records the vertex layout once; each draw then uploads both arrays whole and walks the runs in
 * order, changing GL state only where a run differs from the one before. The blend function is not
 * set here, so the caller's applies.
 */
#include "platform/render/gl/GlUiBatch.h"

#include "platform/render/gl/GlProgram.h"

#include <epoxy/gl.h>

namespace pb {
namespace {

// Maps (0, 0) to the bottom left corner of the viewport and uScreen to the top right, so y grows
// upwards. With a screen 1280 wide, x = 320 gives 320 / 1280 * 2 - 1 = -0.5.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec3 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFlat = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = vColor;
}
)";

constexpr const char* kPicture = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = texture(uTexture, vUv) * vColor;
}
)";

// The red channel is a distance field whose edge lies at 0.502 - vParams.x, so a larger x thickens
// the glyph. w is how much the field changes over one pixel, which keeps the soft edge about a
// pixel wide at any scale; its floor avoids dividing by zero where the field is flat.
constexpr const char* kGlyph = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec3 vParams;
out vec4 oColor;
void main() {
    float d = texture(uTexture, vUv).r;
    float w = max(fwidth(d), 1.0 / 255.0);
    float a = clamp((d - 0.502 + vParams.x) / w + 0.5, 0.0, 1.0);
    oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Here vUv is the offset from the box's centre, vParams.xy the half size and z the corner radius;
// sd is the signed distance to the outline, negative inside. For half size (50, 20) and radius 8,
// the point (50, 0) gives q = (8, -12), sd = 8 + 0 - 8 = 0 and so half coverage.
constexpr const char* kRounded = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec3 vParams;
out vec4 oColor;
void main() {
    highp vec2 q = abs(vUv) - vParams.xy + vParams.z;
    highp float sd = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.z;
    oColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - sd, 0.0, 1.0));
}
)";

}  // namespace

GlUiBatch::GlUiBatch() {
    // Both lists must follow the numeric order of the run's shader values, because Draw uses that
    // value as the index into programs_.
    const char* names[kShaderCount] = {"ui flat", "ui picture", "ui glyph", "ui rounded"};
    const char* fragments[kShaderCount] = {kFlat, kPicture, kGlyph, kRounded};
    for (int i = 0; i < kShaderCount; ++i) {
        programs_[i] = std::make_unique<GlProgram>(names[i], kVertex, fragments[i]);
        screenUniforms_[i] = programs_[i]->Uniform("uScreen");
        if (const int sampler = programs_[i]->Uniform("uTexture"); sampler >= 0) {
            glUseProgram(programs_[i]->id());
            glUniform1i(sampler, 0);
        }
    }
    glUseProgram(0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array object records the index buffer binding and, for each attribute, the buffer
    // bound when its pointer is set, so it has to be bound first.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // Colour bytes are normalised: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, p0)));
    glBindVertexArray(0);
}

GlUiBatch::~GlUiBatch() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

int GlUiBatch::Draw(Vector2 screenSize, std::span<const UiVertex> vertices, std::span<const uint32_t> indices,
                    std::span<const UiDrawRun> runs) {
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

    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    int program = -1;
    // Uniforms stay with their program, so the screen size is set once per program in each call,
    // in case it changed since the last.
    bool blending = true, screenSet[kShaderCount] = {};
    unsigned bound = 0;
    glEnable(GL_BLEND);
    for (const UiDrawRun& run : runs) {
        if (run.count == 0) continue;
        const int p = static_cast<int>(run.shader);
        if (p != program) {
            program = p;
            glUseProgram(programs_[p]->id());
            if (!screenSet[p]) {
                glUniform2f(screenUniforms_[p], screenSize.x, screenSize.y);
                screenSet[p] = true;
            }
        }
        if (run.blend != blending) {
            blending = run.blend;
            if (blending) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
        }
        // A run with texture 0 leaves the last binding alone, so a flat run between two runs of
        // the same texture costs no rebind.
        if (run.texture && run.texture != bound) {
            bound = run.texture;
            glBindTexture(GL_TEXTURE_2D, bound);
        }
        // first counts indices while GL wants a byte offset: 6 becomes 24. The indices themselves
        // refer to the whole vertex array, not to the run's own part.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(run.first) * sizeof(uint32_t)));
        ++calls;
    }
    // Blending is left on whatever the last run chose.
    if (!blending) glEnable(GL_BLEND);
    glBindVertexArray(0);
    return calls;
}

}  // namespace pb
