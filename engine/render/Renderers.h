// The components that put something on screen: MeshRenderer (a triangle mesh), SpriteRenderer (a
// picture lying flat in the object's x-z plane, or standing upright and always facing the camera),
// LineRenderer (a band through world points) and ParticleSystemRenderer (a particle system's
// particles). Each draws with its material's colour and shader
// look, on its object's layer; Graphics::Render collects them per camera. A renderer marked
// isStatic is scenery that does not move by itself (map items, area tiles, path marks). What a kept
// picture of the scenery needs to see its changes: SceneryChanges() counts static renderers enabled,
// disabled, made static or not; LookKey() sums what a renderer's own settings draw. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/DrawTypes.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"

namespace engine {

class Camera;
struct RenderList;

class Renderer : public Behaviour {
  public:
    // Reads and assigns as a bool; a change on an enabled renderer counts as a change of the scenery.
    class StaticFlag {
      public:
        explicit StaticFlag(Renderer* owner) : owner_(owner) {}
        StaticFlag(const StaticFlag&) = delete;
        StaticFlag& operator=(const StaticFlag&) = delete;
        StaticFlag& operator=(bool on);
        operator bool() const { return on_; }

      private:
        friend class Renderer;
        Renderer* owner_;
        bool on_ = false;
    };

    std::shared_ptr<Material> sharedMaterial = std::make_shared<Material>();
    int sortingOrder = 0;
    StaticFlag isStatic{this};
    // World units by which its faces count as nearer the camera when faces are sorted: a mark lying
    // flat on a block's top must not sort behind the half of that top nearer the camera.
    float depthOffset = 0;

    // The renderer's own material: copied from the shared one the first time it is asked for.
    Material& material();
    bool IsVisibleTo(const Camera& camera) const;
    // Appends what the renderer draws as the camera sees it.
    virtual void Collect(const Camera& camera, RenderList& out) const = 0;

    // A sum of the renderer's own settings that change what it draws (not its transform, not what
    // its material holds): two calls give the same value only when nothing of them changed.
    virtual std::size_t LookKey() const;

    // Every enabled renderer of an active object, in the order they were enabled (the drawing order
    // of equal depths); entries may be null where a renderer left.
    static const std::vector<Renderer*>& Enabled();
    // The same, of the static ones and of the others alone.
    static const std::vector<Renderer*>& EnabledStatic();
    static const std::vector<Renderer*>& EnabledDynamic();
    // Counts static renderers enabled or disabled and enabled renderers made static or not.
    static std::uint64_t SceneryChanges();

    ~Renderer() override;

  protected:
    Renderer() = default;
    Renderer(const Renderer& other);
    void OnEnable() override;
    void OnDisable() override;

    static void MixKey(std::size_t& key, std::size_t value);
    static void MixKey(std::size_t& key, float value);

  private:
    void Register();
    void Unregister();
    bool ownMaterial_ = false;
    std::size_t slot_ = SIZE_MAX;
    std::size_t kindSlot_ = SIZE_MAX;  // in the static or the dynamic list, as isStatic says
};

// Keeps its mesh's corners placed in the world, and their bounds, from one collection to the next
// while the mesh and the pose stand (a watched transform's changes are counted; any other's pose is
// compared), so that a camera turning over still scenery only projects them; a mesh whose bounds lie
// wholly off one side of the picture is dropped without being taken apart. A mesh once drawn is
// replaced, not edited in place.
class MeshRenderer final : public Renderer {
  public:
    std::shared_ptr<Mesh> mesh;
    void Collect(const Camera& camera, RenderList& out) const override;
    std::size_t LookKey() const override;
    // The world x, z rectangle its mesh covers (x, y: the least x and z); empty without corners.
    RectF Ground() const;

  private:
    struct Placed {
        bool valid = false;
        std::shared_ptr<const Mesh> mesh;  // held, so that no other mesh takes its address
        const Vector3* corners = nullptr;  // the mesh's corners as placed
        std::size_t count = 0;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        bool watched = false;  // whether the changes below count every change of that pose
        std::uint64_t changes = 0;
        std::vector<Vector3> world;
        Vector3 min, max;
        Placed() = default;
        // A copy stands on its own transform: it places its mesh afresh.
        Placed(const Placed&) {}
        Placed& operator=(const Placed&) {
            valid = false;
            return *this;
        }
    };
    // The mesh (not null) as its object stands now.
    const Placed& Place() const;
    mutable Placed placed_;
};

class SpriteRenderer final : public Renderer {
  public:
    std::shared_ptr<Sprite> sprite;
    ColorF color{1, 1, 1, 1};
    bool flipX = false;
    // Upright: stands on the object's position, facing the camera. Flat: centred on it, face up.
    bool upright = false;
    // An upright figure with a back view: the sprite shows the figure's front turned to the right.
    // The object's forward against the camera's picks the view (back when both look the same way)
    // and mirrors it when the object faces the screen's left, so four facings read apart. Without
    // one, `sprite` and `flipX` stand as set. A figure whose front must not be mirrored (a mark on
    // its chest) gives its left-facing front as leftSprite, drawn as it is.
    std::shared_ptr<Sprite> backSprite;
    std::shared_ptr<Sprite> leftSprite;
    // World size; zero takes the sprite's own.
    Vector2 size;
    void Collect(const Camera& camera, RenderList& out) const override;
    std::size_t LookKey() const override;
};

// Draws the particles of the ParticleSystem on its object as squares facing the camera, of the
// system's start size and colour (the sprite's picture when set), fading out over their lifetime.
class ParticleSystemRenderer final : public Renderer {
  public:
    std::shared_ptr<Sprite> sprite;
    void Collect(const Camera& camera, RenderList& out) const override;
    std::size_t LookKey() const override;
};

class LineRenderer final : public Renderer {
  public:
    std::vector<Vector3> positions;
    float width = 0.1f;
    ColorF color{1, 1, 1, 1};
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    void Collect(const Camera& camera, RenderList& out) const override;
    std::size_t LookKey() const override;
};

}  // namespace engine
