#include "platform/render/gl/GlRenderBackend.h"

#include "platform/core/Transform.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OverlayPass.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/gl/GlMesh.h"
#include "platform/render/gl/GlProgram.h"

#include <epoxy/gl.h>

#include <stdexcept>

namespace pb {
namespace {

constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
void main() {
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

constexpr const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uAmbient;
uniform vec3 uLightDir;    // towards the light
uniform vec3 uLightColor;  // colour times intensity
out vec4 oColor;
void main() {
    float diffuse = max(dot(normalize(vNormal), uLightDir), 0.0);
    oColor = vec4(uColor.rgb * (uAmbient + uLightColor * diffuse), uColor.a);
}
)";

// A disc spanned by two half-axes around a centre; the corner runs over [-1, 1]^2.
constexpr const char* kDiscVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aCentre;
layout(location = 2) in vec3 aAxisU;
layout(location = 3) in vec3 aAxisV;
layout(location = 4) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aCentre + aCorner.x * aAxisU + aCorner.y * aAxisV, 1.0);
}
)";

// Full colour inside `uSoftness` of the radius, fading to nothing at the rim.
constexpr const char* kDiscFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
uniform float uSoftness;
out vec4 oColor;
void main() {
    float r = length(vCorner);
    if (r >= 1.0) discard;
    oColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(uSoftness, 1.0, r)));
}
)";

constexpr float kBlobSoftness = 0.15f;      // blob shadows fade from near their centre
constexpr float kParticleSoftness = 0.55f;  // particles keep a solid core
constexpr float kBlobLift = 0.01f;          // above the ground, against depth fighting
constexpr int kPruneEveryFrames = 300;

void Put(float (&out)[3], Vector3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

void Put(float (&out)[4], Color c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// The inverse transpose of the model's 3x3 part, so normals stay normal under any scale.
void NormalMatrix(const Matrix4x4& model, float (&out)[9]) {
    Matrix4x4 it = model.Inverse().Transpose();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = it(r, c);
}

}  // namespace

GlRenderBackend::GlRenderBackend() : GlRenderBackend(Settings{}) {}

GlRenderBackend::GlRenderBackend(Settings settings) : settings_(settings) {
    // epoxy answers 0 when no context is current.
    const int version = epoxy_gl_version();
    const bool es = !epoxy_is_desktop_gl();
    if (version == 0) throw std::runtime_error("GL back end: no current GL context");
    if ((es && version < 30) || (!es && version < 33))
        throw std::runtime_error("GL back end: needs GL ES 3.0 or GL 3.3, the context has " +
                                 std::string(es ? "GL ES " : "GL ") + std::to_string(version / 10) + "." +
                                 std::to_string(version % 10));

    lit_ = std::make_unique<GlProgram>("lit", kLitVertex, kLitFragment);
    litModel_ = lit_->Uniform("uModel");
    litViewProj_ = lit_->Uniform("uViewProj");
    litNormal_ = lit_->Uniform("uNormalMatrix");
    litColor_ = lit_->Uniform("uColor");
    litAmbient_ = lit_->Uniform("uAmbient");
    litLightDir_ = lit_->Uniform("uLightDir");
    litLightColor_ = lit_->Uniform("uLightColor");

    disc_ = std::make_unique<GlProgram>("disc", kDiscVertex, kDiscFragment);
    discViewProj_ = disc_->Uniform("uViewProj");
    discSoftness_ = disc_->Uniform("uSoftness");

    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &discVao_);
    glGenBuffers(1, &cornerVbo_);
    glGenBuffers(1, &instanceVbo_);
    glBindVertexArray(discVao_);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = sizeof(Disc);
    const GLint sizes[4] = {3, 3, 3, 4};
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a + 1);
        glVertexAttribPointer(a + 1, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        glVertexAttribDivisor(a + 1, 1);
        offset += static_cast<size_t>(sizes[a]) * sizeof(float);
    }
    glBindVertexArray(0);
    discs_.reserve(256);
}

GlRenderBackend::~GlRenderBackend() {
    meshes_.clear();
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (cornerVbo_) glDeleteBuffers(1, &cornerVbo_);
    if (discVao_) glDeleteVertexArrays(1, &discVao_);
}

void GlRenderBackend::Render(const RenderFrame& frame) {
    stats_ = {};
    const int width = static_cast<int>(frame.displaySize.x), height = static_cast<int>(frame.displaySize.y);

    // The first directional light; without one, surfaces get the ambient light alone.
    lightColor_ = {0, 0, 0, 1};
    for (const Light* l : frame.lights) {
        if (l->lightType != LightType::Directional) continue;
        lightDir_ = -l->transform().forward().normalized();
        lightColor_ = l->color * l->intensity;
        break;
    }

    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(settings_.clearColor.r, settings_.clearColor.g, settings_.clearColor.b, settings_.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (size_t i = 0; i < frame.cameras.size(); ++i) DrawCamera(frame, i);
    stats_.cameras = static_cast<int>(frame.cameras.size());

    glDisable(GL_SCISSOR_TEST);
    if (overlay_) {
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        overlay_->Draw(frame.displaySize);
    }
    glBindVertexArray(0);

    if (++frames_ % kPruneEveryFrames == 0) PruneMeshes();
}

void GlRenderBackend::DrawCamera(const RenderFrame& frame, size_t index) {
    const Camera& cam = *frame.cameras[index];
    int x, y, w, h;
    cam.PixelRect(x, y, w, h);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);

    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }

    const Matrix4x4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();

    // Opaque surfaces.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // meshes wind clockwise seen from the front, and the view keeps that
    glDisable(GL_BLEND);
    DrawRenderers(frame, index, viewProj, false);

    // Blob shadows on the ground.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    discs_.clear();
    for (const BlobShadow* s : frame.blobShadows) {
        const float r = s->CurrentRadius(), a = s->CurrentOpacity();
        if (r <= 0 || a <= 0) continue;
        Disc d{};
        Put(d.centre, s->GroundCentre() + Vector3{0, kBlobLift, 0});
        Put(d.axisU, Vector3{r, 0, 0});
        Put(d.axisV, Vector3{0, 0, r});
        Put(d.color, Color{0, 0, 0, a});
        discs_.push_back(d);
    }
    stats_.blobShadows += static_cast<int>(discs_.size());
    DrawDiscs(viewProj, kBlobSoftness);

    // See-through surfaces over the opaque ones.
    glEnable(GL_CULL_FACE);
    DrawRenderers(frame, index, viewProj, true);

    // Particles face the camera.
    glDisable(GL_CULL_FACE);
    const Vector3 right = cam.transform().right(), up = cam.transform().up();
    discs_.clear();
    for (const ParticleSystem* ps : frame.particleSystems)
        for (const ParticleSystem::Particle& p : ps->particles()) {
            const float half = 0.5f * p.size;
            if (half <= 0 || p.color.a <= 0) continue;
            Disc d{};
            Put(d.centre, p.position);
            Put(d.axisU, right * half);
            Put(d.axisV, up * half);
            Put(d.color, p.color);
            discs_.push_back(d);
        }
    stats_.particles += static_cast<int>(discs_.size());
    DrawDiscs(viewProj, kParticleSoftness);
    glDepthMask(GL_TRUE);
}

void GlRenderBackend::DrawRenderers(const RenderFrame& frame, size_t index, const Matrix4x4& viewProj, bool transparent) {
    bool bound = false;
    for (const MeshRenderer* r : frame.renderers) {
        if (!RenderFrame::Sees(*r, index) || !r->mesh) continue;
        const Material* m = r->sharedMaterial();
        const Color color = m ? m->color : Color::white();
        if ((color.a < 1.0f) != transparent) continue;
        if (color.a <= 0) continue;
        const GlMesh* gpu = MeshFor(r->mesh);
        if (!gpu) continue;
        if (!bound) {
            glUseProgram(lit_->id());
            glUniformMatrix4fv(litViewProj_, 1, GL_FALSE, viewProj.m);
            glUniform3f(litAmbient_, settings_.ambient.r, settings_.ambient.g, settings_.ambient.b);
            glUniform3f(litLightDir_, lightDir_.x, lightDir_.y, lightDir_.z);
            glUniform3f(litLightColor_, lightColor_.r, lightColor_.g, lightColor_.b);
            glDepthMask(transparent ? GL_FALSE : GL_TRUE);
            bound = true;
        }
        const Matrix4x4 model = r->transform().localToWorldMatrix();
        float normal[9];
        NormalMatrix(model, normal);
        glUniformMatrix4fv(litModel_, 1, GL_FALSE, model.m);
        glUniformMatrix3fv(litNormal_, 1, GL_FALSE, normal);
        glUniform4f(litColor_, color.r, color.g, color.b, color.a);
        gpu->Draw();
        ++stats_.meshDraws;
    }
}

void GlRenderBackend::DrawDiscs(const Matrix4x4& viewProj, float softness) {
    if (discs_.empty()) return;
    glUseProgram(disc_->id());
    glUniformMatrix4fv(discViewProj_, 1, GL_FALSE, viewProj.m);
    glUniform1f(discSoftness_, softness);
    glBindVertexArray(discVao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t bytes = discs_.size() * sizeof(Disc);
    if (discs_.size() > instanceCapacity_) {
        instanceCapacity_ = discs_.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Disc)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), discs_.data());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(discs_.size()));
    glBindVertexArray(0);
}

const GlMesh* GlRenderBackend::MeshFor(const std::shared_ptr<const Mesh>& mesh) {
    CachedMesh& entry = meshes_[mesh.get()];
    // A different mesh at the address of one that has gone: upload it afresh.
    if (!entry.gpu || entry.source.lock() != mesh) {
        entry.gpu = std::make_unique<GlMesh>(*mesh);
        entry.source = mesh;
    }
    return entry.gpu.get();
}

void GlRenderBackend::PruneMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();)
        it = it->second.source.expired() ? meshes_.erase(it) : std::next(it);
}

}  // namespace pb
