// The arc of a thrown or shot path: straight from start to end, raised by a parabola that peaks at
// `height` halfway. Works with any vector value with float x, y (and z for the 3D form).
#pragma once

#include <algorithm>

template <class V>
concept Vector3Like = requires(V v) {
    v.x = 0.0f;
    v.y = 0.0f;
    v.z = 0.0f;
};

template <class V>
concept Vector2Like = !Vector3Like<V> && requires(V v) {
    v.x = 0.0f;
    v.y = 0.0f;
};

class MathEx {
  public:
    // x, z and the straight part of y follow t clamped to [0, 1]; the arc term uses t as given.
    template <Vector3Like V>
    static V Parabola(const V& start, const V& end, float height, float t) {
        float c = std::clamp(t, 0.0f, 1.0f);
        V p = start;
        p.x = start.x + (end.x - start.x) * c;
        p.z = start.z + (end.z - start.z) * c;
        p.y = start.y + (end.y - start.y) * c + Arc(height, t);
        return p;
    }
    // The same in the plane; y carries the arc.
    template <Vector2Like V>
    static V Parabola(const V& start, const V& end, float height, float t) {
        float c = std::clamp(t, 0.0f, 1.0f);
        V p = start;
        p.x = start.x + (end.x - start.x) * c;
        p.y = start.y + (end.y - start.y) * c + Arc(height, t);
        return p;
    }

  private:
    static float Arc(float height, float t) { return 4 * (height * t - height * t * t); }
};
