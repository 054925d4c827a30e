// Triangle meshes in an object's own space: corners, optional corner colours and picture
// coordinates, and triangles as index triples wound clockwise seen from the front (the side that
// is drawn). Shared values; MeshRenderer draws one and keeps its corners placed in the world, so a
// mesh once drawn gets no new corners in place: a renderer is given another mesh instead. Main thread
// only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

class Mesh {
  public:
    std::vector<Vector3> vertices;
    std::vector<ColorF> colors;  // empty, or one per vertex
    std::vector<Vector2> uv;     // empty, or one per vertex
    std::vector<int> triangles;

    // A unit cube centred at `center`, faces outwards.
    static std::shared_ptr<Mesh> Cube(Vector3 center = {}, Vector3 size = Vector3::one());
    // A flat quad in the x-z plane facing up, `size` by `size`.
    static std::shared_ptr<Mesh> GroundQuad(float size = 1);
    // False when an index is out of range or the triangle list is not whole triples.
    bool Valid() const;
};

}  // namespace engine
