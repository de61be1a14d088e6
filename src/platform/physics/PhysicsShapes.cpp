// Bullet shapes of the colliders: built from a collider's shape and scale (or taken from the
// kept ones of the same size), and resized in place when only the scale changed.
#include "platform/physics/PhysicsWorldImpl.h"

namespace pb {

// Derives a Bullet shape from a collider's kind, sizes and world scale. BuildShape makes a new
// shape or takes a kept one, while ResizeInPlace gives the present shape its new sizes at the same
// address. Both work out the sizes with the same formulas and leave them in spareKey, under which
// a kept shape is later found, so a change to one formula must be made in the other too.
// BuildShape retires the old shape instead of freeing it, and returns false when the collider
// yields no shape.
bool PhysicsWorld::Impl::BuildShape(ColliderProxy& p) {
    const Collider& c = *p.collider;
    Collider::Shape s = c.shape();
    Vector3 scale = c.transform().lossyScale();
    Vector3 sc = Abs(scale);
    // Saved before p.built is overwritten: the retired record must pair the old shape with its own
    // kind.
    const Collider::Shape::Kind oldKind = p.built.kind;
    p.built = s;
    p.builtScale = scale;
    p.builtVertices = s.vertices ? s.vertices->size() : 0;
    p.builtTriangles = s.triangles ? s.triangles->size() : 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    float key[4] = {};
    switch (s.kind) {
    case Collider::Shape::Kind::Box: {
        // Signs are dropped, so a mirrored box keeps a positive size: size (2, 1, 1) at scale (-3,
        // 1, 1) gives half extents (3, 0.5, 0.5). The floor below keeps a flattened side from
        // reaching zero.
        Vector3 half = Vector3::Scale(Abs(s.size), sc) * 0.5f;
        half = Vector3::Max(half, {kMinDimension, kMinDimension, kMinDimension});
        key[0] = half.x, key[1] = half.y, key[2] = half.z;
        shape = TakeSpareShape(s.kind, key);
        if (!shape) shape = std::make_unique<btBoxShape>(ToBt(half));
        break;
    }
    case Collider::Shape::Kind::Sphere: {
        // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, 2, 3)
        // gives 1.5.
        float r = std::max(std::fabs(s.radius) * std::max({sc.x, sc.y, sc.z}), kMinDimension);
        key[0] = r;
        shape = TakeSpareShape(s.kind, key);
        if (!shape) shape = std::make_unique<btSphereShape>(r);
        break;
    }
    case Collider::Shape::Kind::Capsule: {
        int axis = std::clamp(s.direction, 0, 2);
        float axisScale = axis == 0 ? sc.x : axis == 1 ? sc.y : sc.z;
        float radialScale = axis == 0 ? std::max(sc.y, sc.z) : axis == 1 ? std::max(sc.x, sc.z) : std::max(sc.x, sc.y);
        float r = std::max(std::fabs(s.radius) * radialScale, kMinDimension);
        float h = std::fabs(s.height) * axisScale;
        // The collider's height includes both round ends, Bullet's only the part between them.
        // Height 2 with radius 0.5 leaves 1; height 0.8 with the same radius leaves 0, which is a
        // ball.
        float cylinder = std::max(0.0f, h - 2.0f * r);
        key[0] = r, key[1] = cylinder, key[2] = static_cast<float>(axis);
        shape = TakeSpareShape(s.kind, key);
        // Leaves only the switch: a kept shape still gets its user pointer and takes the old one's
        // place below.
        if (shape) break;
        if (axis == 0)
            shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (axis == 1)
            shape = std::make_unique<btCapsuleShape>(r, cylinder);
        else
            shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        break;
    }
    case Collider::Shape::Kind::Mesh: {
        if (!s.vertices || !s.triangles) break;
        const auto& v = *s.vertices;
        const auto& t = *s.triangles;
        mesh = std::make_unique<btTriangleMesh>();
        auto valid = [&](int i) { return i >= 0 && static_cast<size_t>(i) < v.size(); };
        // Indices left over after the last full triple are ignored: 7 indices give two triangles.
        // A triple with an index outside the vertex list is skipped by itself.
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            if (!valid(t[i]) || !valid(t[i + 1]) || !valid(t[i + 2])) continue;
            // The signed scale is used here, unlike for the other kinds, so a mirrored mesh really
            // is mirrored. The last argument merges equal vertices.
            mesh->addTriangle(ToBt(Vector3::Scale(v[static_cast<size_t>(t[i])], scale)),
                              ToBt(Vector3::Scale(v[static_cast<size_t>(t[i + 1])], scale)),
                              ToBt(Vector3::Scale(v[static_cast<size_t>(t[i + 2])], scale)), true);
        }
        if (mesh->getNumTriangles() == 0) {
            mesh.reset();
            break;
        }
        // The shape reads its triangles from the mesh and does not own it, so the two are stored,
        // moved and retired together.
        shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        break;
    }
    }
    // The compound child filter reads the proxy from this pointer to compare layers; a kept shape
    // has to be pointed at its new proxy.
    if (shape) shape->setUserPointer(&p);
    // The old shape may still be referenced by a compound until it is rebuilt: keep it
    // alive in a retired proxy until the end of the sync.
    if (p.shape) {
        auto retired = NewProxy();
        retired->alive = false;
        retired->built.kind = oldKind;
        std::copy(std::begin(p.spareKey), std::end(p.spareKey), retired->spareKey);
        retired->shape = std::move(p.shape);
        retired->mesh = std::move(p.mesh);
        graveyard.push_back(std::move(retired));
    }
    // Only now may the key change: until the copy above, it still described the retired shape.
    std::copy(std::begin(key), std::end(key), p.spareKey);
    p.shape = std::move(shape);
    p.mesh = std::move(mesh);
    return p.shape != nullptr;
}

// Each check that can fail comes before the shape is touched, so a false result leaves the shape
// and its record as they were and the caller can still build a new one.
bool PhysicsWorld::Impl::ResizeInPlace(ColliderProxy& p) {
    if (p.character || !p.shape) return false;
    const Collider& c = *p.collider;
    const Collider::Shape s = c.shape();
    if (!SameShape(s, p.built)) return false;
    const Vector3 scale = c.transform().lossyScale();
    const Vector3 sc = Abs(scale);
    btCollisionShape* raw = p.shape.get();
    float key[4] = {};
    switch (s.kind) {
    case Collider::Shape::Kind::Box: {
        if (raw->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
        Vector3 half = Vector3::Scale(Abs(s.size), sc) * 0.5f;
        half = Vector3::Max(half, {kMinDimension, kMinDimension, kMinDimension});
        key[0] = half.x, key[1] = half.y, key[2] = half.z;
        // The box is destroyed and constructed again at the same address, so pointers to it held
        // by a body or compound stay valid. The type check above ensures that the memory holds a
        // btBoxShape.
        auto* box = static_cast<btBoxShape*>(raw);
        box->~btBoxShape();
        new (box) btBoxShape(ToBt(half));
        break;
    }
    case Collider::Shape::Kind::Sphere: {
        if (raw->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
        const float r = std::max(std::fabs(s.radius) * std::max({sc.x, sc.y, sc.z}), kMinDimension);
        key[0] = r;
        static_cast<btSphereShape*>(raw)->setUnscaledRadius(r);
        break;
    }
    case Collider::Shape::Kind::Capsule: {
        if (raw->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
        const int axis = std::clamp(s.direction, 0, 2);
        auto* capsule = static_cast<btCapsuleShape*>(raw);
        // Capsules along X, Y and Z share one shape type, so the axis is compared too; the class
        // built below is then the one that was there.
        if (capsule->getUpAxis() != axis) return false;
        const float axisScale = axis == 0 ? sc.x : axis == 1 ? sc.y : sc.z;
        const float radialScale =
            axis == 0 ? std::max(sc.y, sc.z) : axis == 1 ? std::max(sc.x, sc.z) : std::max(sc.x, sc.y);
        const float r = std::max(std::fabs(s.radius) * radialScale, kMinDimension);
        const float cylinder = std::max(0.0f, std::fabs(s.height) * axisScale - 2.0f * r);
        key[0] = r, key[1] = cylinder, key[2] = static_cast<float>(axis);
        capsule->~btCapsuleShape();
        if (axis == 0)
            new (capsule) btCapsuleShapeX(r, cylinder);
        else if (axis == 1)
            new (capsule) btCapsuleShape(r, cylinder);
        else
            new (capsule) btCapsuleShapeZ(r, cylinder);
        break;
    }
    case Collider::Shape::Kind::Mesh: return false;
    }
    // Constructing a shape anew clears its user pointer, so it is set again.
    raw->setUserPointer(&p);
    std::copy(std::begin(key), std::end(key), p.spareKey);
    // The other built values were found equal above. Without the new scale, ShapeChanged would
    // report a change in every sync.
    p.builtScale = scale;
    return true;
}

}  // namespace pb
