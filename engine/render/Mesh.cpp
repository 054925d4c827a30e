#include "engine/render/Mesh.h"

namespace engine {

std::shared_ptr<Mesh> Mesh::Cube(Vector3 c, Vector3 size) {
    auto m = std::make_shared<Mesh>();
    const Vector3 h = size * 0.5f;
    // Each face is four corners counter-clockwise seen from outside in a right-handed sense; with
    // y up and z forward (left-handed) that is clockwise on screen, the front.
    const Vector3 faces[6][4] = {
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},      // top
        {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}},  // bottom
        {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},      // +x
        {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}},  // -x
        {{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}},      // +z
        {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},  // -z
    };
    for (const auto& f : faces) {
        const int base = static_cast<int>(m->vertices.size());
        for (const Vector3& v : f)
            m->vertices.push_back({c.x + v.x * h.x, c.y + v.y * h.y, c.z + v.z * h.z});
        for (int i : {0, 1, 2, 0, 2, 3})
            m->triangles.push_back(base + i);
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::GroundQuad(float size) {
    auto m = std::make_shared<Mesh>();
    const float h = size * 0.5f;
    m->vertices = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
    m->uv = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

bool Mesh::Valid() const {
    if (triangles.size() % 3 != 0)
        return false;
    if (!colors.empty() && colors.size() != vertices.size())
        return false;
    if (!uv.empty() && uv.size() != vertices.size())
        return false;
    for (int i : triangles) {
        if (i < 0 || i >= static_cast<int>(vertices.size()))
            return false;
    }
    return true;
}

}  // namespace engine
