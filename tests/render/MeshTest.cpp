// Built-in shapes and mesh assets.
#include "RenderTest.h"

#include "platform/assets/AssetError.h"

namespace pb::test {
namespace {

// Covers meshes from three sources: built-in shapes, asset files and data put together in code.
// Mesh::Load serves the first two by name, while Mesh::Builtin answers only for the first, and
// pointer comparisons show that repeated requests share one instance. Good shapes are judged by
// their bounds and the winding of their triangles; bad ones must throw an AssetError.
class MeshTest : public RenderTest {};

TEST_F(MeshTest, BuiltInShapesHaveTheirSizesAndFaceOutwards) {
    struct Case {
        const char* name;
        Vector3 size;
        bool closed;         // every face points away from the centre
        Vector3 facing;      // otherwise: the direction every face points to
    };
    const Case cases[] = {
        {"cube", {1, 1, 1}, true, {}},          {"sphere", {1, 1, 1}, true, {}},
        {"capsule", {1, 2, 1}, true, {}},       {"cylinder", {1, 2, 1}, true, {}},
        {"plane", {10, 0, 10}, false, {0, 1, 0}}, {"quad", {1, 1, 0}, false, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        auto mesh = Mesh::Load(c.name);
        ASSERT_NE(mesh, nullptr) << c.name;
        EXPECT_TRUE(Mesh::IsBuiltin(c.name));
        EXPECT_EQ(mesh, Mesh::Builtin(c.name)) << "built-ins are shared";
        EXPECT_EQ(mesh->name, c.name);
        ExpectNear(mesh->bounds().size(), c.size, 1e-4f, c.name);
        ExpectNear(mesh->bounds().center, {}, 1e-4f, c.name);
        // With no triangles the winding loop would not run and both counters would stay at zero,
        // so an empty mesh has to fail here.
        ASSERT_GT(mesh->triangleCount(), 0) << c.name;
        ASSERT_EQ(mesh->normals.size(), mesh->vertices.size()) << c.name;
        ASSERT_EQ(mesh->uv.size(), mesh->vertices.size()) << c.name;
        int wrong = 0, flat = 0;
        for (int t = 0; t < mesh->triangleCount(); ++t) {
            // Three indices in a row make one triangle, so triangle t uses entries 3t to 3t + 2.
            Vector3 p0 = mesh->vertices[mesh->triangles[3 * t]];
            Vector3 p1 = mesh->vertices[mesh->triangles[3 * t + 1]];
            Vector3 p2 = mesh->vertices[mesh->triangles[3 * t + 2]];
            // Clockwise seen from the front: Cross(b - a, c - a) points out of the front.
            Vector3 front = Vector3::Cross(p1 - p0, p2 - p0);
            // The length of the cross product is twice the area, so corners that coincide or lie
            // on one line give almost zero.
            if (front.magnitude() < 1e-7f) ++flat;
            // The closed shapes here are convex and centred on the origin, so the centroid read as
            // a vector already points outwards. The flat ones have no inside and need a fixed
            // direction.
            Vector3 out = c.closed ? (p0 + p1 + p2) / 3.0f : c.facing;
            // Zero counts as wrong too: a front at right angles to the outward direction does not
            // face it.
            if (Vector3::Dot(front, out) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.name << ": triangles facing inwards";
        EXPECT_EQ(flat, 0) << c.name << ": degenerate triangles";
    }
}

TEST_F(MeshTest, MeshAssetsLoadOnceWithTheirBounds) {
    auto wedge = Mesh::Load("Wedge");
    ASSERT_NE(wedge, nullptr);
    EXPECT_FALSE(Mesh::IsBuiltin("Wedge"));
    EXPECT_EQ(wedge->triangleCount(), 4);
    ExpectNear(wedge->bounds().min(), {0, 0, 0}, 1e-6f);
    ExpectNear(wedge->bounds().max(), {2, 3, 4}, 1e-6f);
    EXPECT_EQ(Mesh::Load("Wedge"), wedge);
    EXPECT_EQ(Mesh::Builtin("Wedge"), nullptr);
}

TEST_F(MeshTest, BadMeshesAreRefusedWithTheirFile) {
    struct Case {
        const char* name;
        const char* mention;
    };
    // BadIndex shows the limit: three vertices allow the indices 0 to 2, so 3 is the first one
    // outside.
    const Case cases[] = {
        {"BadIndex", "triangle index 3 is outside the 3 vertices"},
        {"NoTriangles", "needs \"vertices\" and \"triangles\""},
        {"Missing", "meshes/Missing.json: cannot be read"},
        {"../meshes/Wedge", "invalid mesh name"},
        {"/etc/passwd", "invalid mesh name"},
    };
    for (const Case& c : cases) {
        try {
            Mesh::Load(c.name);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
        }
    }
    // In scene data the error also names the object and the field.
    try {
        LoadSceneText(R"({"objects": [{"name": "Obj", "components": [{"type": "MeshRenderer", "mesh": "BadIndex"}]}]})", "Bad");
        ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("Bad.json: Obj: MeshRenderer.mesh"), std::string::npos) << e.what();
    }
}

TEST_F(MeshTest, MeshesMadeInCodeAreChecked) {
    Mesh m;
    m.name = "tri";
    m.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m.triangles = {0, 1, 2};
    auto ok = Mesh::Create(m);
    ExpectNear(ok->bounds().size(), {1, 1, 0}, 1e-6f);

    // One normal for three vertices is refused, while the mesh above passed with none at all.
    m.normals = {{0, 0, -1}};
    EXPECT_THROW(Mesh::Create(m), AssetError);
    // Removed again, so that the next throw can come only from the triangles.
    m.normals.clear();
    // Two indices do not fill a triangle; the next case has three, one of them negative.
    m.triangles = {0, 1};
    EXPECT_THROW(Mesh::Create(m), AssetError);
    m.triangles = {0, 1, -1};
    EXPECT_THROW(Mesh::Create(m), AssetError);
}

}  // namespace
}  // namespace pb::test
