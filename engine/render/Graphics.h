// Drawing the scene: every live, enabled camera in depth order (cameras with a render texture
// first, read back into it), then the overlay passes in their order (the UI adds one). Each camera
// first fills the frame with its background colour or leaves it as the cameras before it left it
// (Camera::clearFlags); a frame no camera clears keeps what was drawn into it last.
//
// A camera's picture is drawn by painter's order without a depth buffer: everything its renderers
// give (triangles, upright sprites) is sorted by distance along the view, far to near, and drawn in
// that order; triangles that face away or lie wholly off screen are dropped, runs of plain-colour
// triangles go to the backend as one call, upright sprites as screen-aligned pictures. Faces are
// lit by one fixed light so that a block's top and sides read apart.
//
// Static renderers (isStatic: scenery) of a screen camera are drawn into a cached layer, drawn again
// only when the camera or the scenery changed. A frame copies that layer, draws the other renderers
// in their order and, over each, the static faces nearer than it, clipped to it, so walls still hide
// units; but not the faces of a static mesh whose ground the renderer stands inside (a unit in a
// forest or a village stays over the trees and houses of its own cell). What the layer watches, so that a
// frame costs the same on any size of map: the camera's view; static renderers enabled, disabled or made
// static (Renderer::SceneryChanges); the transforms the static renderers hang from and their objects' layers
// (Transform::Watch); the own settings of the static renderers that gave it faces (Renderer::LookKey: a
// renderer wholly off the picture may change its settings unseen until the view or the scenery next changes);
// and the materials they draw with (colour, picture and its pixels' revision, picture offset, shader, fade).
// A material change alone (a flip-book's next picture on the water) draws only the faces of that material
// again into the layer, each followed by the faces nearer than it within its bounds, when all of those are
// opaque (the same pixels as the whole layer drawn again); otherwise the layer is drawn again whole.
// Main thread only.
//
// With the layer or without, an upright picture is drawn over the faces lying no higher than its foot (the
// range and selection marks of its cell and of the cells round its feet), as a depth test would show them to
// a camera that looks down on it; what stands higher in front of it (a wall, a mark on a raised block)
// still covers it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/image/RgbImage.h"
#include "engine/platform/DrawTypes.h"

namespace engine {

class Backend;
class Camera;
class Picture;
class ScreenProjection;

// A picture a camera renders into; its pixels are read back after each frame it is drawn in.
class RenderTexture {
  public:
    RenderTexture(int width, int height) : width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }
    // The last picture rendered (empty before the first).
    const RgbImage& ReadPixelsRGB() const { return pixels_; }
    void SetPixels(RgbImage image) {
        pixels_ = std::move(image);
        ++revision_;
    }
    // Counts the pictures rendered, so a reader knows when its copy is stale.
    std::uint64_t revision() const { return revision_; }

  private:
    int width_;
    int height_;
    RgbImage pixels_;
    std::uint64_t revision_ = 0;
};

// What the renderers of one camera give, in frame pixels from the top left.
struct RenderList {
    struct Item {
        float depth = 0;
        int order = 0;
        Picture* picture = nullptr;  // null: plain colour
        Vertex v[4];
        int corners = 3;  // 3: a triangle; 4: a quad (two triangles 0-1-2, 0-2-3)
        bool upright = false;
        // World height: of a face, its highest corner; of an upright picture, its lowest point. Seen
        // from above, a face no higher than a picture's lowest point lies behind every pixel of it.
        float height = 0;
        // Which renderer of the collection gave it, when the collector asks (Graphics::Collect: its
        // index in the renderers collected, Renderer::Enabled(), EnabledStatic() or EnabledDynamic()).
        int source = -1;
    };
    std::vector<Item> items;
    int culled = 0;
    bool cull = true;  // drop faces turned away and faces off screen
    int frameWidth = 0;
    int frameHeight = 0;
    // The depth offset of the renderer being collected (Renderer::depthOffset).
    float depthOffset = 0;
    // Meshes use the corners they keep placed in the world and drop at once those wholly off screen
    // (MeshRenderer); off, each is placed and taken apart afresh (Graphics::SetKeptMeshes).
    bool keptMeshes = true;
    // Projects, lights, culls and appends a world triangle (corners clockwise seen from the front).
    void AddTriangle(const Camera& camera, const Vector3 world[3], const ColorF color[3], Picture* picture,
                     const Vector2 uv[3], int order, bool twoSided = false);
    // The same for corners already projected through Projection(camera) (a mesh projects each of its
    // vertices once for all the triangles that share it).
    void AddTriangle(const Camera& camera, const Vector3 world[3], const Vector3 screen[3],
                     const ColorF color[3], Picture* picture, const Vector2 uv[3], int order,
                     bool twoSided = false);
    // The camera's projection, made at its first use: a list is filled for one view of one camera.
    const ScreenProjection& Projection(const Camera& camera);

  private:
    std::shared_ptr<const ScreenProjection> projection_;
    const Camera* projected_ = nullptr;
};

struct RenderStats {
    int cameras = 0;
    int drawn = 0;
    int culled = 0;
    int calls = 0;
};

class Graphics {
  public:
    using Pass = std::function<void(Backend&)>;
    static void Render(Backend& backend);
    // Only these cameras, in depth order, into the frame (a slot capture); no overlays.
    static void RenderCameras(Backend& backend, const std::vector<Camera*>& cameras);
    enum class Which { All, Static, Dynamic };
    // What the camera's renderers give, sorted far to near; for tests and the renderer itself.
    static RenderList Collect(const Camera& camera, Which which = Which::All);
    // Both on by default; off for measurements and comparisons.
    static void SetCulling(bool on);
    static void SetCaching(bool on);
    // Whether meshes keep their corners placed between frames (on by default; off for comparisons).
    static void SetKeptMeshes(bool on);
    static const RenderStats& lastStats();
    // How often the cached layers were drawn again whole, and in part (a material's faces alone).
    struct LayerCounts {
        int whole = 0;
        int part = 0;
    };
    static LayerCounts layerCounts();

    // Overlay passes run after the cameras, smaller order first; the id removes one.
    static int AddOverlay(int order, Pass pass);
    static void RemoveOverlay(int id);
};

}  // namespace engine
