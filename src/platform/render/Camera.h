#pragma once
// A view into the world. The camera looks along its object's forward axis (+z) with its
// up axis up. Its view space is left-handed like the world: x right, y up, z forward
// (depth in front of the camera is positive).
//
// Screen points are in pixels with the origin at the bottom left of the drawing surface;
// viewport points run from (0, 0) at the bottom left to (1, 1) at the top right of the
// camera's own part of the surface (`viewportOrigin`, `viewportSize`, as fractions of the
// surface; the whole surface by default). In both, z is the depth in world units in front
// of the camera. The surface is the Screen: the
// window's, or the project's reference screen when there is no window. Touch positions
// are in the same pixels, so ScreenPointToRay takes them as they come.
//
// Camera::main(): the camera that the game means by "the main camera":
//   1. the earliest enabled of the enabled cameras on active objects tagged "MainCamera";
//   2. otherwise the earliest enabled of all enabled cameras on active objects;
//   3. otherwise none.
// So hiding the tagged fight camera hands "main" to whichever camera is on.
#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Frustum.h"
#include "platform/render/Ray.h"

#include <vector>

namespace pb {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera final : public Behaviour {
public:
    // Designer-set.
    float fieldOfView = 60.0f;      // vertical, degrees (perspective)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;             // drawing order: lower first, higher on top
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units (orthographic)
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Vector2 viewportOrigin{0.0f, 0.0f};  // lower-left corner, fraction of the surface
    Vector2 viewportSize{1.0f, 1.0f};    // fraction of the surface
    // Moves the drawn picture within the viewport, in fractions of it ((0, -0.07): 7% lower),
    // so that the part of the world a bar over the screen's top would hide is drawn below
    // it. Drawing only, like drawShift: what the camera sees for the game stays where it is.
    // Interface elements pinned to the world (ScreenAnchor) follow the drawn picture.
    Vector2 drawLensShift{0.0f, 0.0f};

    // Not designer data: a shift of the drawn picture along the camera's own axes (x right,
    // y up, z forward), in world units, for effects such as a shake. Drawing only: what the
    // camera sees for the game (visibility, screen points, rays) does not move with it.
    Vector3 drawShift{0, 0, 0};

    static constexpr const char* kMainCameraTag = "MainCamera";
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    // Width over height of the camera's part of the surface.
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // The camera's part of the surface in whole pixels: x, y of the lower-left corner, width,
    // height (clamped to the surface; at least 1 x 1).
    void PixelRect(int& x, int& y, int& width, int& height) const;

    // World to view space (the inverse of the camera's placement, scale ignored).
    Matrix4x4 worldToCameraMatrix() const;
    // The view the picture is drawn with: worldToCameraMatrix moved by drawShift.
    Matrix4x4 drawWorldToCameraMatrix() const;
    // The lens the picture is drawn with: projectionMatrix moved by drawLensShift.
    Matrix4x4 drawProjectionMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    // View space to clip space; the visible volume maps to x, y, z in [-w, w] (z = -w at
    // the near plane, w at the far plane).
    Matrix4x4 projectionMatrix() const;
    // The view volume in world space.
    Frustum frustum() const;
    // True when the view volume holds at least part of the box.
    bool SeesBounds(const Bounds& box) const { return frustum().Intersects(box); }

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    // WorldToScreenPoint for many points in a row (a layout pass over every screen anchor):
    // the camera's placement, its lens and the surface size are read once. The answers are
    // those of WorldToScreenPoint bit for bit while none of these changes.
    struct ScreenProjection {
        Quaternion inverseRotation;
        Vector3 position;
        Vector2 half;  // HalfExtent()
        bool orthographic = false;
        Vector2 viewportOrigin, viewportSize;
        Vector2 display;  // the surface in pixels
        Vector2 lensShift{0, 0};  // drawLensShift in MakeDrawnScreenProjection, else none
        Vector3 WorldToScreenPoint(Vector3 world) const;
    };
    ScreenProjection MakeScreenProjection() const;
    // The same for where a point is drawn: with the drawn picture's lens shift.
    ScreenProjection MakeDrawnScreenProjection() const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // A ray from the near plane through the screen point (z ignored).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Half the view's size at depth 1 (perspective) or in world units (orthographic).
    Vector2 HalfExtent() const;
};

}  // namespace pb
