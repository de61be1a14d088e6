#pragma once
// A mesh uploaded to the GPU: one vertex array with interleaved positions and normals
// (attribute 0: position, 1: normal) and an index buffer. Meshes without normals get flat
// face normals (each triangle its own vertices).
#include <cstdint>

namespace pb {

class Mesh;

class GlMesh {
public:
    explicit GlMesh(const Mesh& mesh);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void Draw() const;
    int indexCount() const { return indexCount_; }

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    int indexCount_ = 0;
};

}  // namespace pb
