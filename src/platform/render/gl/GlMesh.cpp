/*
 * Turns a mesh into static GPU buffers once, then draws runs of instances from a buffer the caller
 * supplies. The constructor stores the vertex layout in the vertex array but only enables the
 * instance attributes, so DrawInstances points them at the caller's buffer before each draw.
 * Construction, drawing and destruction all need a current GL context.
 */
#include "platform/render/gl/GlMesh.h"

#include "platform/render/Mesh.h"

#include <epoxy/gl.h>

#include <vector>

namespace pb {

GlMesh::GlMesh(const Mesh& mesh) {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    // Normals count only when there is one per vertex; a partial set is ignored and takes the flat
    // path.
    if (mesh.normals.size() == mesh.vertices.size()) {
        vertices.reserve(mesh.vertices.size() * 6);
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const Vector3 p = mesh.vertices[i], n = mesh.normals[i];
            vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        indices.assign(mesh.triangles.begin(), mesh.triangles.end());
    } else {
        // Flat shading: the front of a clockwise triangle faces along Cross(b - a, c - a).
        vertices.reserve(mesh.triangles.size() * 6);
        // Leftover indices that make no full triangle are dropped: 7 indices give two triangles.
        for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            const Vector3 a = mesh.vertices[static_cast<size_t>(mesh.triangles[t])];
            const Vector3 b = mesh.vertices[static_cast<size_t>(mesh.triangles[t + 1])];
            const Vector3 c = mesh.vertices[static_cast<size_t>(mesh.triangles[t + 2])];
            const Vector3 n = Vector3::Cross(b - a, c - a).normalized();
            for (Vector3 p : {a, b, c}) {
                // Taken before the insert, so it is the new vertex's own index: 12 floats stored
                // means index 2.
                indices.push_back(static_cast<uint32_t>(vertices.size() / 6));
                vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
            }
        }
    }
    indexCount_ = static_cast<int>(indices.size());

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound first; drawing then needs no
    // index buffer bind.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
    // Per-instance attributes: read once per instance; their buffer is given at each draw.
    for (unsigned a = InstanceLayout::kFirstAttribute; a < InstanceLayout::kFirstAttribute + 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Unbound so that later index buffer binds elsewhere cannot change this vertex array.
    glBindVertexArray(0);
}

GlMesh::~GlMesh() {
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GlMesh::DrawInstances(unsigned buffer, size_t byteOffset, int count) const {
    if (indexCount_ == 0 || count <= 0) return;
    glBindVertexArray(vao_);
    // Each attribute pointer captures the buffer bound at that moment, so this bind has to precede
    // the loop.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    constexpr GLsizei stride = InstanceLayout::kFloats * sizeof(float);
    // Attributes 2-5: model columns (vec4); 6-8: normal matrix columns (vec3); 9: colour.
    const GLint sizes[8] = {4, 4, 4, 4, 3, 3, 3, 4};
    // Offsets in floats within one instance: with byteOffset 256, the first colour is at byte 256
    // + 25 * 4 = 356 and the next 128 bytes on.
    const int starts[8] = {0, 4, 8, 12, InstanceLayout::kNormal, InstanceLayout::kNormal + 3,
                           InstanceLayout::kNormal + 6, InstanceLayout::kColor};
    for (unsigned i = 0; i < 8; ++i)
        glVertexAttribPointer(InstanceLayout::kFirstAttribute + i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(byteOffset + static_cast<size_t>(starts[i]) * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, count);
}

}  // namespace pb
