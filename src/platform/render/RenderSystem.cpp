#include "platform/render/RenderSystem.h"

#include "platform/core/Time.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessRenderBackend.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

#include <algorithm>

namespace pb {

RenderSystem::RenderSystem() : backend_(std::make_unique<HeadlessRenderBackend>()) {}
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Get() { return Engine::RequireModule<RenderSystem>("RenderSystem"); }

RenderSystem* RenderSystem::Find() { return Engine::FindModule<RenderSystem>(); }

Vector2 RenderSystem::displaySize() const { return Screen::size(); }

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessRenderBackend>();
}

void RenderSystem::AddCamera(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}

void RenderSystem::RemoveCamera(Camera& c) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &c), cameras_.end());
    drawOrder_.clear();  // never left holding a camera that has gone
    frustums_.clear();
}

namespace {

// Swap with the last entry: the order of renderers means nothing. `slot` is the renderer's
// own record of where it sits in `list`.
void TakeOut(std::vector<MeshRenderer*>& list, MeshRenderer& r, int MeshRenderer::*slot) {
    const int i = r.*slot;
    if (i < 0 || static_cast<size_t>(i) >= list.size() || list[static_cast<size_t>(i)] != &r) return;
    MeshRenderer* last = list.back();
    list[static_cast<size_t>(i)] = last;
    last->*slot = i;
    list.pop_back();
    r.*slot = -1;
}

}  // namespace

void RenderSystem::AddRenderer(MeshRenderer& r) {
    if (r.systemIndex_ >= 0) return;
    r.systemIndex_ = static_cast<int>(renderers_.size());
    renderers_.push_back(&r);
    if (r.watched_ && r.watchIndex_ < 0) {
        r.watchIndex_ = static_cast<int>(watched_.size());
        watched_.push_back(&r);
    }
}

void RenderSystem::RemoveRenderer(MeshRenderer& r) {
    TakeOut(renderers_, r, &MeshRenderer::systemIndex_);
    TakeOut(watched_, r, &MeshRenderer::watchIndex_);
}

void RenderSystem::ReserveAhead() {
    const size_t want = MeshRenderer::Existing();
    auto room = [want](std::vector<MeshRenderer*>& v) {
        if (v.capacity() < want) v.reserve(want + want / 2);
    };
    room(renderers_);
    room(watched_);
}

void RenderSystem::Watch(MeshRenderer& r) {
    r.watched_ = true;
    if (r.systemIndex_ < 0 || r.watchIndex_ >= 0) return;  // joins the list when enabled
    r.watchIndex_ = static_cast<int>(watched_.size());
    watched_.push_back(&r);
    if (!backend_->readsEveryRenderer()) See(r);
}

void RenderSystem::AddParticleSystem(ParticleSystem& p) {
    if (p.systemIndex_ >= 0) return;
    p.systemIndex_ = static_cast<int>(particles_.size());
    particles_.push_back(&p);
}

void RenderSystem::RemoveParticleSystem(ParticleSystem& p) {
    const int i = p.systemIndex_;
    if (i < 0 || static_cast<size_t>(i) >= particles_.size() || particles_[static_cast<size_t>(i)] != &p) return;
    ParticleSystem* last = particles_.back();
    particles_[static_cast<size_t>(i)] = last;
    last->systemIndex_ = i;
    particles_.pop_back();
    p.systemIndex_ = -1;
}

void RenderSystem::AddLight(Light& l) {
    if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}

void RenderSystem::RemoveLight(Light& l) { lights_.erase(std::remove(lights_.begin(), lights_.end(), &l), lights_.end()); }

void RenderSystem::AddBlobShadow(BlobShadow& s) {
    if (std::find(blobShadows_.begin(), blobShadows_.end(), &s) == blobShadows_.end()) blobShadows_.push_back(&s);
}

void RenderSystem::RemoveBlobShadow(BlobShadow& s) {
    blobShadows_.erase(std::remove(blobShadows_.begin(), blobShadows_.end(), &s), blobShadows_.end());
}

void RenderSystem::UpdateVisibility() {
    // Cameras in drawing order (stable: equal depths keep their enabling order), each with
    // its view volume; bit i of a renderer's mask is camera i of this order.
    // An insertion sort: a handful of cameras, and std::stable_sort would allocate a buffer.
    drawOrder_.assign(cameras_.begin(), cameras_.end());
    for (size_t i = 1; i < drawOrder_.size(); ++i) {
        Camera* c = drawOrder_[i];
        size_t j = i;
        for (; j > 0 && drawOrder_[j - 1]->depth > c->depth; --j) drawOrder_[j] = drawOrder_[j - 1];
        drawOrder_[j] = c;
    }
    frustums_.resize(drawOrder_.size());
    for (size_t i = 0; i < drawOrder_.size(); ++i) frustums_[i] = drawOrder_[i]->frustum();

    // A back end that draws nothing needs only what game code asks about: working out the
    // world bounds of every moving renderer is most of a headless frame's rendering work.
    const std::vector<MeshRenderer*>& covered = backend_->readsEveryRenderer() ? renderers_ : watched_;
    for (MeshRenderer* r : covered) See(*r);
}

void RenderSystem::See(MeshRenderer& r) const {
    uint32_t mask = 0;
    if (r.mesh) {
        const Bounds b = r.bounds();
        for (size_t i = 0; i < frustums_.size(); ++i)
            if (frustums_[i].Intersects(b)) mask |= 1u << (i < 31 ? i : 31);
    }
    r.cameraMask_ = mask;
    r.visible_ = mask != 0;
}

void RenderSystem::Visibility() {
    const float dt = Time::deltaTime();
    for (ParticleSystem* p : particles_) p->Simulate(dt);
    UpdateVisibility();
}

void RenderSystem::Render() {
    RenderFrame frame;
    frame.cameras = drawOrder_;
    frame.renderers = renderers_;
    frame.lights = lights_;
    frame.particleSystems = particles_;
    frame.blobShadows = blobShadows_;
    frame.displaySize = displaySize();
    backend_->Render(frame);
}

}  // namespace pb
