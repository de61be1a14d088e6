/*
 * Turns a camera's placement and lens settings into matrices, a view volume, and conversions
 * between world, viewport and screen points. HalfExtent is the shared measure of the lens: the
 * projection matrix and the point conversions both scale by it, so a change there moves drawing,
 * picking and visibility together. The draw variants add drawShift or drawLensShift on top of the
 * plain matrices, while the frustum and the rays use the plain ones. Enabling and disabling keep
 * the render system's camera list current, and main() searches that list.
 */
#include "platform/render/Camera.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace pb {

REGISTER_ENUM(CameraClearFlags, SolidColor, Depth, Nothing);
REGISTER_COMPONENT(Camera, FIELD(fieldOfView), FIELD(nearClipPlane), FIELD(farClipPlane), FIELD(depth),
                   FIELD(orthographic), FIELD(orthographicSize), FIELD(clearFlags), FIELD(backgroundColor),
                   FIELD(viewportOrigin), FIELD(viewportSize), FIELD(drawLensShift));

namespace {
// The tangent in HalfExtent is zero at 0 degrees, which projectionMatrix would divide by, and
// grows without bound towards 180.
constexpr float kMinFov = 0.01f, kMaxFov = 179.0f;
constexpr float kMinClip = 1e-4f;

float NearOf(const Camera& c) { return Mathf::Max(c.nearClipPlane, kMinClip); }
// A far plane at or before the near one is pushed just beyond it, so that f - n is no zero
// divisor: near 0.3 with far 0.1 gives a far plane of 0.3001.
float FarOf(const Camera& c) { return Mathf::Max(c.farClipPlane, NearOf(c) + kMinClip); }
}  // namespace

Camera* Camera::main() {
    RenderSystem* rs = RenderSystem::Find();
    if (!rs) return nullptr;
    const auto& all = rs->cameras();
    for (Camera* c : all)
        if (c->gameObject().CompareTag(kMainCameraTag)) return c;
    return all.empty() ? nullptr : all.front();
}

const std::vector<Camera*>& Camera::allCameras() {
    // The empty static list gives the returned reference something lasting to refer to when there
    // is no render system.
    static const std::vector<Camera*> none;
    RenderSystem* rs = RenderSystem::Find();
    return rs ? rs->cameras() : none;
}

void Camera::OnEnable() { RenderSystem::Get().AddCamera(*this); }

void Camera::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Find()) rs->RemoveCamera(*this);
}

// A half-width viewport on a 1920 x 1080 surface gives 960 / 1080, about 0.89. A surface or
// viewport without area gives 1, since HalfExtent multiplies by this and a zero would end up as a
// divisor.
float Camera::aspect() const {
    Vector2 s = RenderSystem::Get().displaySize();
    float w = s.x * viewportSize.x, h = s.y * viewportSize.y;
    return h > 0 && w > 0 ? w / h : 1.0f;
}

int Camera::pixelWidth() const {
    int x, y, w, h;
    PixelRect(x, y, w, h);
    return w;
}

int Camera::pixelHeight() const {
    int x, y, w, h;
    PixelRect(x, y, w, h);
    return h;
}

// Rounds the two edges and subtracts, instead of rounding the size, so that viewports which meet
// leave no gap or overlap: on 101 pixels, halves split at 50.5 become 0 to 51 and 51 to 101.
void Camera::PixelRect(int& x, int& y, int& width, int& height) const {
    const Vector2 s = RenderSystem::Get().displaySize();
    const float x0 = Mathf::Clamp(viewportOrigin.x, 0.0f, 1.0f) * s.x;
    const float y0 = Mathf::Clamp(viewportOrigin.y, 0.0f, 1.0f) * s.y;
    const float x1 = Mathf::Clamp(viewportOrigin.x + viewportSize.x, 0.0f, 1.0f) * s.x;
    const float y1 = Mathf::Clamp(viewportOrigin.y + viewportSize.y, 0.0f, 1.0f) * s.y;
    x = static_cast<int>(std::lround(x0));
    y = static_cast<int>(std::lround(y0));
    width = std::max(1, static_cast<int>(std::lround(x1)) - x);
    height = std::max(1, static_cast<int>(std::lround(y1)) - y);
}

// At 60 degrees and an aspect of 2 this is about (1.155, 0.577): the view's half size one unit
// ahead, to be multiplied by depth.
Vector2 Camera::HalfExtent() const {
    float a = aspect();
    if (orthographic) return {orthographicSize * a, orthographicSize};
    float h = std::tan(0.5f * Mathf::Clamp(fieldOfView, kMinFov, kMaxFov) * Mathf::Deg2Rad);
    return {h * a, h};
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    Quaternion inv = Quaternion::Inverse(t.rotation());
    Matrix4x4 m = Matrix4x4::Rotate(inv);
    // The inverse of "rotate, then move" is the inverse rotation followed by minus the position
    // turned into camera axes; that goes into the translation column.
    Vector3 p = inv * t.position();
    m.m[12] = -p.x;
    m.m[13] = -p.y;
    m.m[14] = -p.z;
    return m;
}

Matrix4x4 Camera::drawWorldToCameraMatrix() const {
    Matrix4x4 m = worldToCameraMatrix();
    // View space already has the camera's axes, so no rotation is needed. With drawShift.x at 0.1,
    // a point at view x 0.5 is drawn from 0.4, as if the camera had stepped right.
    m.m[12] -= drawShift.x;
    m.m[13] -= drawShift.y;
    m.m[14] -= drawShift.z;
    return m;
}

Matrix4x4 Camera::drawProjectionMatrix() const {
    Matrix4x4 p = projectionMatrix();
    if (drawLensShift.x == 0 && drawLensShift.y == 0) return p;
    // A shift of the normalised device coordinates by twice the fraction: x' = x + s w.
    for (int c = 0; c < 4; ++c) {
        // Row 3 yields clip w, so the shift survives the divide by w unchanged at every depth. The
        // factor 2 is there because device coordinates span 2 across the viewport: -0.07 becomes
        // -0.14.
        p(0, c) += 2.0f * drawLensShift.x * p(3, c);
        p(1, c) += 2.0f * drawLensShift.y * p(3, c);
    }
    return p;
}

Matrix4x4 Camera::projectionMatrix() const {
    const float n = NearOf(*this), f = FarOf(*this);
    const Vector2 half = HalfExtent();
    Matrix4x4 p;
    if (orthographic) {
        p(0, 0) = 1.0f / half.x;
        p(1, 1) = 1.0f / half.y;
        // Depth n maps to -1 and f to 1, with w fixed at 1.
        p(2, 2) = 2.0f / (f - n);
        p(2, 3) = -(f + n) / (f - n);
        p(3, 3) = 1.0f;
    } else {
        // Clip w is the depth in front of the camera.
        p(0, 0) = 1.0f / half.x;
        p(1, 1) = 1.0f / half.y;
        // With n = 1 and f = 3 the row is 2z - 3: depth 1 gives -1 and depth 3 gives 3, which are
        // -w and w there.
        p(2, 2) = (f + n) / (f - n);
        p(2, 3) = -2.0f * f * n / (f - n);
        p(3, 2) = 1.0f;
    }
    return p;
}

Frustum Camera::frustum() const { return Frustum::FromMatrix(projectionMatrix() * worldToCameraMatrix()); }

namespace {
// World to viewport, given the camera's inverse rotation, position and half extent.
Vector3 ViewportOf(Quaternion inverseRotation, Vector3 position, Vector2 half, bool orthographic, Vector3 world) {
    Vector3 v = inverseRotation * (world - position);
    float x = v.x / half.x, y = v.y / half.y;
    if (!orthographic) {
        // Points behind the camera come out mirrored, as a projection does.
        float w = v.z;
        // A point level with the camera has no finite projection. The divisor keeps its sign, so
        // the mirroring behind the camera holds right up to the plane, and the returned depth
        // stays the true v.z.
        if (Mathf::Abs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
        x /= w;
        y /= w;
    }
    return {0.5f * (x + 1.0f), 0.5f * (y + 1.0f), v.z};
}

Vector3 ScreenOf(Vector2 viewportOrigin, Vector2 viewportSize, Vector2 s, Vector3 viewport) {
    return {(viewportOrigin.x + viewport.x * viewportSize.x) * s.x, (viewportOrigin.y + viewport.y * viewportSize.y) * s.y,
            viewport.z};
}
}  // namespace

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform& t = transform();
    return ViewportOf(Quaternion::Inverse(t.rotation()), t.position(), HalfExtent(), orthographic, world);
}

Camera::ScreenProjection Camera::MakeScreenProjection() const {
    const Transform& t = transform();
    ScreenProjection p;
    p.inverseRotation = Quaternion::Inverse(t.rotation());
    p.position = t.position();
    p.half = HalfExtent();
    p.orthographic = orthographic;
    p.viewportOrigin = viewportOrigin;
    p.viewportSize = viewportSize;
    p.display = RenderSystem::Get().displaySize();
    return p;
}

Camera::ScreenProjection Camera::MakeDrawnScreenProjection() const {
    ScreenProjection p = MakeScreenProjection();
    p.lensShift = drawLensShift;
    return p;
}

Vector3 Camera::ScreenProjection::WorldToScreenPoint(Vector3 world) const {
    Vector3 viewport = ViewportOf(inverseRotation, position, half, orthographic, world);
    // Adding the plain fraction here matches the doubled one in drawProjectionMatrix, because
    // viewport coordinates span 1 where device coordinates span 2. drawShift takes no part.
    if (lensShift.x != 0 || lensShift.y != 0) viewport = {viewport.x + lensShift.x, viewport.y + lensShift.y, viewport.z};
    return ScreenOf(viewportOrigin, viewportSize, display, viewport);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Vector2 half = HalfExtent();
    // Undoes the perspective divide of ViewportOf. At depth 0 every perspective viewport point
    // lands on the camera's own position.
    const float scale = orthographic ? 1.0f : viewport.z;
    Vector3 v{(2.0f * viewport.x - 1.0f) * half.x * scale, (2.0f * viewport.y - 1.0f) * half.y * scale, viewport.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * v;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return ScreenOf(viewportOrigin, viewportSize, RenderSystem::Get().displaySize(), viewport);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    Vector2 s = RenderSystem::Get().displaySize();
    const float w = s.x * viewportSize.x, h = s.y * viewportSize.y;
    return {w > 0 ? (screen.x - viewportOrigin.x * s.x) / w : 0.0f, h > 0 ? (screen.y - viewportOrigin.y * s.y) / h : 0.0f,
            screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    const float n = NearOf(*this);
    // NearOf keeps this point off the camera's position, where the perspective direction below
    // would have no length.
    Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, n});
    if (orthographic) return Ray(origin, transform().forward());
    return Ray(origin, origin - transform().position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace pb
