// Cameras: a perspective view of the scene from a component's object, with the projection between
// world points and screen points.
//
// Screen points are pixels from the bottom left of the camera's target (the screen, or its render
// texture), z the distance in front of the camera along its forward axis; the view looks along the
// object's forward (+z) with +x to the right and +y up, vertical field of view in degrees. A camera
// draws the layers in its cullingMask (bit 1 << layer); Graphics::Render draws the cameras by depth,
// smallest first, each after its clearFlags say what becomes of the frame the cameras before it drew.
// Camera::main() is the first live, enabled camera on an object named
// "Main Camera". Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"

namespace engine {

class RenderTexture;

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// What a camera does to the frame before it draws. Skybox and SolidColor fill it with the camera's
// backgroundColor (there is no sky: a Skybox camera shows its colour); Depth and Nothing leave what the
// cameras before it drew and draw over it (pictures are painted far to near without a depth buffer, so
// there is no depth to clear and the two are alike). A camera with a render texture always clears: its
// picture has nothing below it.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Behaviour {
  public:
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    int cullingMask = -1;
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    ColorF backgroundColor{0.19f, 0.3f, 0.47f, 1};
    std::shared_ptr<RenderTexture> targetTexture;

    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // Whether it fills the frame with its background colour before drawing (see CameraClearFlags).
    bool ClearsToColor() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The ray from the near plane through the screen point (z ignored).
    Ray ScreenPointToRay(Vector3 screen) const;
    // World point to camera space (x right, y up, z forward).
    Vector3 WorldToCameraPoint(Vector3 world) const;

    // The enabled cameras of active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    Camera() = default;
    Camera(const Camera& other);
    ~Camera() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

// WorldToScreenPoint with the camera's pose, focal scale and size read once, for the many points of
// one view: the same sums, so the same screen points to the last bit.
class ScreenProjection {
  public:
    explicit ScreenProjection(const Camera& camera);
    Vector3 operator()(Vector3 world) const;
    // The camera's world position.
    Vector3 eye() const { return position_; }
    // Whether every point of the world box from `min` to `max` lies between `nearest` (above zero)
    // and `farthest` along the view and projects beyond one edge of the picture by more than
    // `margin` pixels.
    bool BeyondAnEdge(Vector3 min, Vector3 max, float nearest, float farthest, float margin) const;

  private:
    Vector3 position_;
    Quaternion inverse_;
    // The rows of the turn into the camera's space: a point's x, y and z there are its dot products
    // with them (of its offset from the eye).
    Vector3 rows_[3];
    float focal_ = 1;
    float aspect_ = 1;
    float width_ = 0;
    float height_ = 0;
};

}  // namespace engine
