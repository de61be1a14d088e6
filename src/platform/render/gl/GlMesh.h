#pragma once
// A mesh uploaded to the GPU: one vertex array with interleaved positions and normals
// (attribute 0: position, 1: normal) and an index buffer. Meshes without normals get flat
// face normals (each triangle its own vertices).
//
// Instanced drawing: attributes 2-9 of the vertex array read per instance from a buffer
// of the back end's (InstanceLayout: model matrix columns, normal matrix columns, colour),
// pointed at the run of instances to draw by BindInstances.
#include <cstddef>
#include <cstdint>

namespace pb {

class Mesh;

class GlMesh {
public:
    explicit GlMesh(const Mesh& mesh);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    // What one instance holds, in floats: the model matrix's four columns, the normal
    // matrix's three columns, the colour, padded to a 128-byte stride.
    struct InstanceLayout {
        static constexpr int kModel = 0, kNormal = 16, kColor = 25, kFloats = 32;
        static constexpr unsigned kFirstAttribute = 2;
    };

    // Binds the vertex array with its per-instance attributes reading `buffer` from
    // `byteOffset`, then draws `count` instances.
    void DrawInstances(unsigned buffer, size_t byteOffset, int count) const;
    unsigned vertexArray() const { return vao_; }
    int indexCount() const { return indexCount_; }

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    int indexCount_ = 0;
};

}  // namespace pb
