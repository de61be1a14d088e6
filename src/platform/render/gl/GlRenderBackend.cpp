#include "platform/render/gl/GlRenderBackend.h"

#include "platform/core/Transform.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshShapes.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OverlayPass.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/gl/GlMesh.h"
#include "platform/render/gl/GlProgram.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace pb {
namespace {

// Per instance: the model matrix (attributes 2-5), the normal matrix (6-8), the colour (9).
// Lit per vertex: the meshes are low in triangles with smooth normals, and a flat face
// comes out the same as lit per pixel; the software renderer's cost is in the fragments.
constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec3 aNormal0;
layout(location = 7) in vec3 aNormal1;
layout(location = 8) in vec3 aNormal2;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uAmbient;
uniform vec3 uLightDir;    // towards the light
uniform vec3 uLightColor;  // colour times intensity
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    float diffuse = max(dot(n, uLightDir), 0.0);
    vColor = vec4(aColor.rgb * (uAmbient + uLightColor * diffuse), aColor.a);
    gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
}
)";

constexpr const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = vColor;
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

// Settings::countFragments: a count of one per fragment (1/255 in the red channel, added).
constexpr const char* kCountFragment = R"(#version 300 es
precision mediump float;
out vec4 oColor;
void main() {
    oColor = vec4(1.0 / 255.0, 0.0, 0.0, 0.0);
}
)";

constexpr const char* kDiscCountFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
out vec4 oColor;
void main() {
    if (length(vCorner) >= 1.0) discard;
    oColor = vec4(1.0 / 255.0, 0.0, 0.0, 0.0);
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
void NormalMatrix(const Matrix4x4& model, float* out) {
    Matrix4x4 it = model.Inverse().Transpose();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = it(r, c);
}

// A renderer whose bounds reach this far from their centre is drawn after the small ones.
constexpr float kLargeExtent = 4.0f;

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
    litViewProj_ = lit_->Uniform("uViewProj");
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
    glGenBuffers(1, &litInstanceVbo_);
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
    items_.reserve(256);
    instances_.reserve(256 * GlMesh::InstanceLayout::kFloats);
    sorted_.reserve(256 * GlMesh::InstanceLayout::kFloats);
}

GlRenderBackend::~GlRenderBackend() {
    meshes_.clear();
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (litInstanceVbo_) glDeleteBuffers(1, &litInstanceVbo_);
    if (cornerVbo_) glDeleteBuffers(1, &cornerVbo_);
    if (discVao_) glDeleteVertexArrays(1, &discVao_);
}

void GlRenderBackend::SetBlending(bool blend) const {
    if (settings_.countFragments) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
    } else if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

void GlRenderBackend::Render(const RenderFrame& frame) {
    stats_ = {};
    const bool counting = settings_.countFragments;
    if (counting && !litCount_) {
        litCount_ = std::make_unique<GlProgram>("lit count", kLitVertex, kCountFragment);
        litCountViewProj_ = litCount_->Uniform("uViewProj");
        discCount_ = std::make_unique<GlProgram>("disc count", kDiscVertex, kDiscCountFragment);
        discCountViewProj_ = discCount_->Uniform("uViewProj");
    }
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
    // The surface is cleared once a frame: by the first camera when it clears all of it (the
    // usual frame), otherwise here, under the cameras. A software renderer pays for every
    // clear in full (colour and depth over the whole surface).
    if (!CoversSurface(frame, width, height)) {
        if (counting) glClearColor(0, 0, 0, 0);
        else glClearColor(settings_.clearColor.r, settings_.clearColor.g, settings_.clearColor.b, settings_.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ++stats_.clears;
    }

    for (size_t i = 0; i < frame.cameras.size(); ++i) DrawCamera(frame, i);
    stats_.cameras = static_cast<int>(frame.cameras.size());

    glDisable(GL_SCISSOR_TEST);
    if (overlay_ && !counting) {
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

bool GlRenderBackend::CoversSurface(const RenderFrame& frame, int width, int height) {
    if (frame.cameras.empty()) return false;
    const Camera& first = *frame.cameras.front();
    if (first.clearFlags != CameraClearFlags::SolidColor) return false;
    int x, y, w, h;
    first.PixelRect(x, y, w, h);
    return x <= 0 && y <= 0 && x + w >= width && y + h >= height;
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
            if (settings_.countFragments) glClearColor(0, 0, 0, 0);
            else glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            ++stats_.clears;
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            ++stats_.clears;
            break;
        case CameraClearFlags::Nothing: break;
    }

    const Matrix4x4 viewProj = cam.drawProjectionMatrix() * cam.drawWorldToCameraMatrix();

    // Opaque surfaces.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // meshes wind clockwise seen from the front, and the view keeps that
    SetBlending(false);
    DrawRenderers(frame, index, viewProj, false);

    // Blob shadows on the ground.
    glDisable(GL_CULL_FACE);
    SetBlending(true);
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
    using Layout = GlMesh::InstanceLayout;
    const Camera& cam = *frame.cameras[index];
    const Vector3 eye = cam.transform().position(), forward = cam.transform().forward();
    const float pixelScale = PixelsPerUnit(cam);
    items_.clear();
    instances_.clear();
    for (const MeshRenderer* r : frame.renderers) {
        if (!RenderFrame::Sees(*r, index) || !r->mesh) continue;
        const Material* m = r->sharedMaterial();
        const Color color = m ? m->color : Color::white();
        if ((color.a < 1.0f) != transparent) continue;
        if (color.a <= 0) continue;
        const CachedMesh* cached = MeshFor(r->mesh);
        if (!cached) continue;
        const Bounds b = r->bounds();
        const float depth = Vector3::Dot(b.center - eye, forward);
        // Its largest half-size on screen, in pixels (as large as can be when it reaches the eye).
        const float halfSize = std::max({b.extents.x, b.extents.y, b.extents.z});
        const float pixelRadius = cam.orthographic ? halfSize * pixelScale
                                  : depth > halfSize ? halfSize * pixelScale / (depth - halfSize)
                                                     : std::numeric_limits<float>::infinity();
        const GlMesh* gpu = cached->gpu.get();
        for (const auto& [maxRadius, coarser] : cached->coarser) {
            if (pixelRadius > maxRadius) break;
            gpu = coarser.get();
        }
        if (gpu != cached->gpu.get()) ++stats_.coarserDraws;
        Item item{gpu, depth, 0, b.extents.magnitude() > kLargeExtent, b.center.y + b.extents.y,
                  static_cast<uint32_t>(instances_.size() / Layout::kFloats)};
        items_.push_back(item);
        instances_.resize(instances_.size() + Layout::kFloats, 0.0f);
        float* out = instances_.data() + instances_.size() - Layout::kFloats;
        const Matrix4x4 model = r->transform().localToWorldMatrix();
        for (int i = 0; i < 16; ++i) out[Layout::kModel + i] = model.m[i];
        NormalMatrix(model, out + Layout::kNormal);
        out[Layout::kColor + 0] = color.r;
        out[Layout::kColor + 1] = color.g;
        out[Layout::kColor + 2] = color.b;
        out[Layout::kColor + 3] = color.a;
    }
    if (items_.empty()) return;
    stats_.meshDraws += static_cast<int>(items_.size());

    if (transparent) {
        // Far to near, so nearer see-through surfaces blend over farther ones.
        std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    } else {
        // Near to far. The small ones then each get the rank of their mesh's nearest
        // renderer, so that runs of one mesh draw in one call and still roughly near to far.
        // The large ones (few, each over much of the screen: floors, walls, pools, stands)
        // go last, one call per run of a mesh. Seen from above they lie in layers, and the
        // higher hides the lower: a camera looking down draws them highest first (tiles and
        // painted lines before the floor they lie on, a roof before the building under it),
        // any other camera near to far. Grouped by mesh or by their centres' depths, a floor
        // would go before the tiles on it and be shaded where they cover it.
        std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            return a.large != b.large ? b.large : a.depth < b.depth;
        });
        rankOf_.clear();
        for (Item& it : items_) {
            if (it.large) {
                it.rank = 0;
                continue;
            }
            const GlMesh* key = it.mesh;
            size_t k = 0;
            while (k < rankOf_.size() && rankOf_[k] != key) ++k;
            if (k == rankOf_.size()) rankOf_.push_back(key);
            it.rank = static_cast<int>(k);
        }
        const bool fromAbove = forward.y < 0;
        std::stable_sort(items_.begin(), items_.end(), [fromAbove](const Item& a, const Item& b) {
            if (a.large != b.large) return b.large;
            if (a.large && fromAbove && a.top != b.top) return a.top > b.top;
            return a.rank != b.rank ? a.rank < b.rank : a.depth < b.depth;
        });
    }

    sorted_.resize(instances_.size());
    for (size_t i = 0; i < items_.size(); ++i)
        std::copy_n(instances_.data() + static_cast<size_t>(items_[i].slot) * Layout::kFloats, Layout::kFloats,
                    sorted_.data() + i * Layout::kFloats);

    if (settings_.countFragments) {
        glUseProgram(litCount_->id());
        glUniformMatrix4fv(litCountViewProj_, 1, GL_FALSE, viewProj.m);
    } else {
        glUseProgram(lit_->id());
        glUniformMatrix4fv(litViewProj_, 1, GL_FALSE, viewProj.m);
        glUniform3f(litAmbient_, settings_.ambient.r, settings_.ambient.g, settings_.ambient.b);
        glUniform3f(litLightDir_, lightDir_.x, lightDir_.y, lightDir_.z);
        glUniform3f(litLightColor_, lightColor_.r, lightColor_.g, lightColor_.b);
    }
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);

    // The whole pass in one upload; the old storage is let go, not waited for.
    glBindBuffer(GL_ARRAY_BUFFER, litInstanceVbo_);
    if (items_.size() > litInstanceCapacity_) litInstanceCapacity_ = items_.size() * 2;
    const auto capacityBytes = static_cast<GLsizeiptr>(litInstanceCapacity_ * Layout::kFloats * sizeof(float));
    glBufferData(GL_ARRAY_BUFFER, capacityBytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sorted_.size() * sizeof(float)), sorted_.data());

    for (size_t first = 0; first < items_.size();) {
        size_t last = first + 1;
        while (last < items_.size() && items_[last].mesh == items_[first].mesh) ++last;
        items_[first].mesh->DrawInstances(litInstanceVbo_, first * Layout::kFloats * sizeof(float),
                                          static_cast<int>(last - first));
        ++stats_.drawCalls;
        stats_.triangles += items_[first].mesh->indexCount() / 3 * static_cast<int>(last - first);
        first = last;
    }
    glBindVertexArray(0);
}

void GlRenderBackend::DrawDiscs(const Matrix4x4& viewProj, float softness) {
    if (discs_.empty()) return;
    if (settings_.countFragments) {
        glUseProgram(discCount_->id());
        glUniformMatrix4fv(discCountViewProj_, 1, GL_FALSE, viewProj.m);
    } else {
        glUseProgram(disc_->id());
        glUniformMatrix4fv(discViewProj_, 1, GL_FALSE, viewProj.m);
        glUniform1f(discSoftness_, softness);
    }
    glBindVertexArray(discVao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t bytes = discs_.size() * sizeof(Disc);
    // Fresh storage for every batch (the shadows' and the particles' share the buffer): writing
    // into storage that a queued draw still reads makes the driver finish that draw first, which
    // for a software rasteriser means waiting for the whole frame so far.
    if (discs_.size() > instanceCapacity_) instanceCapacity_ = discs_.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Disc)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), discs_.data());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(discs_.size()));
    glBindVertexArray(0);
}

const GlRenderBackend::CachedMesh* GlRenderBackend::MeshFor(const std::shared_ptr<const Mesh>& mesh) {
    CachedMesh& entry = meshes_[mesh.get()];
    // A different mesh at the address of one that has gone: upload it afresh.
    if (!entry.gpu || entry.source.lock() != mesh) {
        entry.gpu = std::make_unique<GlMesh>(*mesh);
        entry.source = mesh;
        entry.coarser.clear();
        for (const MeshShapes::Coarser& c : MeshShapes::CoarserVersions(mesh))
            entry.coarser.emplace_back(c.maxPixelRadius, std::make_unique<GlMesh>(*c.mesh));
    }
    return &entry;
}

float GlRenderBackend::PixelsPerUnit(const Camera& cam) {
    int x, y, w, h;
    cam.PixelRect(x, y, w, h);
    const float halfHeight = 0.5f * static_cast<float>(h);
    if (cam.orthographic)
        return cam.orthographicSize > 0 ? halfHeight / cam.orthographicSize : std::numeric_limits<float>::infinity();
    const float fov = std::clamp(cam.fieldOfView, 1.0f, 179.0f);
    return halfHeight / std::tan(0.5f * fov * Mathf::Deg2Rad);
}

void GlRenderBackend::PruneMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();)
        it = it->second.source.expired() ? meshes_.erase(it) : std::next(it);
}

}  // namespace pb
