/*
 * Keeps lists of the enabled renderers and turns each renderer into screen items for one camera's
 * render list. Enabling enters a renderer among all of them and in the static or the dynamic list,
 * and disabling takes it out; either counts as a scenery change when the renderer is static.
 * Collect projects the shape, tints it through the material, then hands triangles to AddTriangle
 * or appends finished quads itself. LookKey hashes a renderer's own settings so that a cached
 * picture can tell when they changed. Meshes keep their world corners between frames and place
 * them again only when mesh or pose differs.
 */
#include "engine/render/Renderers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/anim/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Pixels per world unit at distance z in front of the camera.
float PixelScale(const Camera& camera, float z) {
    // At a field of view of 60 degrees f is 1.732, so in a picture 1000 pixels high a unit at z =
    // 10 covers 1.732 * 1000 * 0.5 / 10 = 86.6 pixels. The callers drop points before the near
    // plane first, as z divides here.
    const float f = 1.0f / std::tan(camera.fieldOfView * 0.5f * kDegToRad);
    return f * static_cast<float>(camera.pixelHeight()) * 0.5f / z;
}

}  // namespace

namespace {

// Renderers in the order they were added. A removal leaves a null, so the slots the others
// remember stay right; whoever walks the list must expect nulls.
struct List {
    std::vector<Renderer*> list;
    std::size_t holes = 0;
    std::size_t Add(Renderer* r) {
        list.push_back(r);
        return list.size() - 1;
    }
    void Remove(std::size_t slot, const Renderer* r) {
        // The pointer is compared as well as the slot, so a stale or repeated removal changes
        // nothing and counts no hole twice.
        if (slot < list.size() && list[slot] == r) {
            list[slot] = nullptr;
            ++holes;
        }
    }
    // The list keeps its order; its holes are closed when they are a good part of it, and each
    // renderer is told its new place in `slot`.
    const std::vector<Renderer*>& Compacted(std::size_t Renderer::*slot) {
        // Both tests must hold: 65 holes among 200 places are closed (260 > 200), 65 among 300 are
        // left (260 < 300). That keeps the cost of moving everything rare.
        if (holes > 64 && holes * 4 > list.size()) {
            std::erase(list, nullptr);
            // The member must be the one that belongs to this list, slot_ for all and kindSlot_
            // for the other two, or later removals would miss their renderer.
            for (std::size_t i = 0; i < list.size(); ++i)
                list[i]->*slot = i;
            holes = 0;
        }
        return list;
    }
};

// A registered renderer stands in `all` and in one of the other two lists, chosen by its static
// flag. The counter only rises, so a reader compares it with the value it saw last.
struct Registry {
    List all;
    List statics;
    List dynamics;
    std::uint64_t sceneryChanges = 0;
};

// Never destroyed: renderers left at exit may be freed after every other static.
Registry& R() {
    static Registry* registry = new Registry();
    return *registry;
}

}  // namespace

// The copy shares the material but takes neither the places in the lists nor the mark of owning
// that material, so its first call of material() makes a copy of its own.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other),
      sharedMaterial(other.sharedMaterial),
      sortingOrder(other.sortingOrder),
      depthOffset(other.depthOffset) {
    // Set directly, because the assignment operator is there to move a registered renderer between
    // lists and this one is in none yet.
    isStatic.on_ = other.isStatic.on_;
}

Renderer::StaticFlag& Renderer::StaticFlag::operator=(bool on) {
    if (on == on_)
        return *this;
    Renderer& r = *owner_;
    // In no list yet: the flag alone changes, and Register picks the list by it later.
    if (r.slot_ == SIZE_MAX) {
        on_ = on;
        return *this;
    }
    // The renderer keeps its place among all of them (the order of equal depths).
    Registry& reg = R();
    (on_ ? reg.statics : reg.dynamics).Remove(r.kindSlot_, &r);
    // The order matters: the old value chose the list to leave above, the new one chooses the list
    // to join below.
    on_ = on;
    r.kindSlot_ = (on_ ? reg.statics : reg.dynamics).Add(&r);
    ++reg.sceneryChanges;
    return *this;
}

// This is the live list, not a copy. Enabling or disabling a renderer, or another call that closes
// the holes, changes it under a loop that is still walking it.
const std::vector<Renderer*>& Renderer::Enabled() {
    return R().all.Compacted(&Renderer::slot_);
}

const std::vector<Renderer*>& Renderer::EnabledStatic() {
    return R().statics.Compacted(&Renderer::kindSlot_);
}

const std::vector<Renderer*>& Renderer::EnabledDynamic() {
    return R().dynamics.Compacted(&Renderer::kindSlot_);
}

std::uint64_t Renderer::SceneryChanges() {
    return R().sceneryChanges;
}

// A renderer freed without being disabled first must not stay in the lists.
Renderer::~Renderer() {
    // Inside a destructor this runs Renderer's own version, not an override, and does nothing if
    // the renderer has already left the lists.
    OnDisable();
}

// Only for a renderer in no list: a second call would enter it twice and forget its first places,
// which then could not be removed.
void Renderer::Register() {
    Registry& r = R();
    slot_ = r.all.Add(this);
    kindSlot_ = (isStatic ? r.statics : r.dynamics).Add(this);
    if (isStatic)
        ++r.sceneryChanges;
}

void Renderer::Unregister() {
    Registry& r = R();
    r.all.Remove(slot_, this);
    (isStatic ? r.statics : r.dynamics).Remove(kindSlot_, this);
    if (isStatic)
        ++r.sceneryChanges;
    // SIZE_MAX means "in no list"; OnEnable, OnDisable and the static flag test slot_ for it,
    // which makes repeated enabling or disabling harmless.
    slot_ = kindSlot_ = SIZE_MAX;
}

void Renderer::OnEnable() {
    if (slot_ == SIZE_MAX)
        Register();
}

void Renderer::OnDisable() {
    if (slot_ != SIZE_MAX)
        Unregister();
}

// The key so far goes into each step, so the order of the values counts as well as the values.
// Different looks can in principle share a key, as with any hash.
void Renderer::MixKey(std::size_t& key, std::size_t value) {
    key ^= value + 0x9e3779b97f4a7c15ull + (key << 6) + (key >> 2);
}

void Renderer::MixKey(std::size_t& key, float value) {
    // The bits are hashed, not the number: 0.0 and -0.0 are equal but give different keys, which
    // at worst costs a needless redraw.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    MixKey(key, static_cast<std::size_t>(bits));
}

std::size_t Renderer::LookKey() const {
    std::size_t key = 0;
    // The material counts by address: another material changes the key, a new colour inside the
    // same one does not.
    MixKey(key, reinterpret_cast<std::size_t>(sharedMaterial.get()));
    MixKey(key, static_cast<std::size_t>(static_cast<unsigned>(sortingOrder)));
    MixKey(key, depthOffset);
    return key;
}

std::size_t MeshRenderer::LookKey() const {
    std::size_t key = Renderer::LookKey();
    // The address is enough because a mesh once drawn gets no new corners in place.
    MixKey(key, reinterpret_cast<std::size_t>(mesh.get()));
    return key;
}

std::size_t SpriteRenderer::LookKey() const {
    std::size_t key = Renderer::LookKey();
    for (const Sprite* s : {sprite.get(), backSprite.get(), leftSprite.get()}) {
        // A missing sprite is mixed in as 0, so a sprite moving from one of the three places to
        // another still alters the key. The revision catches new pixels in the same picture.
        MixKey(key, reinterpret_cast<std::size_t>(s));
        if (s && s->picture)
            MixKey(key, static_cast<std::size_t>(s->picture->revision()));
    }
    for (float f : {color.r, color.g, color.b, color.a, size.x, size.y})
        MixKey(key, f);
    // The two flags pack into one number from 0 to 3, so each combination is distinct.
    MixKey(key, static_cast<std::size_t>(flipX) * 2 + static_cast<std::size_t>(upright));
    return key;
}

// Particles move by themselves: never the same look twice.
std::size_t ParticleSystemRenderer::LookKey() const {
    // One counter serves all particle renderers and is raised before use, so two calls within one
    // frame differ too.
    static std::size_t calls = 0;
    std::size_t key = Renderer::LookKey();
    MixKey(key, ++calls);
    return key;
}

std::size_t LineRenderer::LookKey() const {
    std::size_t key = Renderer::LookKey();
    for (const Vector3& p : positions)
        for (float f : {p.x, p.y, p.z})
            MixKey(key, f);
    for (float f : {width, color.r, color.g, color.b, color.a})
        MixKey(key, f);
    return key;
}

Material& Renderer::material() {
    // The first call swaps the shared material for a copy, or for a default one if there was none,
    // so others drawing with the old one keep their look. The new address also changes LookKey, so
    // code that only reads should use sharedMaterial.
    if (!ownMaterial_) {
        sharedMaterial = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : Material());
        ownMaterial_ = true;
    }
    return *sharedMaterial;
}

bool Renderer::IsVisibleTo(const Camera& camera) const {
    // Each layer is one bit of the mask: layer 3 is 1 << 3 = 8, so a mask of 8 shows that layer
    // alone.
    return isActiveAndEnabled() && (camera.cullingMask & (1 << gameObject()->layer())) != 0;
}

namespace {

// Bytes are compared, not numbers. A NaN then equals itself and does not force a new placement at
// each call, while 0.0 against -0.0 counts as a change and merely costs one.
bool Same(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Same(const Quaternion& a, const Quaternion& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Whether AddTriangle would drop every face within these world bounds as off screen: the whole box
// lies in front of the camera within its near and far planes, and beyond one edge of the picture. A
// point in front of the eye within the box projects inside the hull of the projected box, so each
// corner of each face lies beyond that edge too; the margin stands for the rounding of the
// projection, far below a pixel on any map.
bool WhollyOffScreen(const Vector3& min, const Vector3& max, const Camera& camera,
                     const ScreenProjection& project, const RenderList& list) {
    constexpr float kMargin = 1;
    // False is the cautious answer, since the mesh is then taken face by face. It is given for
    // bounds that are not finite, and when the list's frame and the camera's picture differ in
    // size, as their edges would not be the same. The near distance is kept above 0 so that the
    // box lies truly in front of the eye.
    return Finite(min) && Finite(max) && list.frameWidth == camera.pixelWidth() &&
           list.frameHeight == camera.pixelHeight() &&
           project.BeyondAnEdge(min, max, std::max(camera.nearClipPlane, 1e-3f), camera.farClipPlane,
                                kMargin);
}

}  // namespace

// Gives the mesh's corners in the world, working as little as it can: first it trusts the count of
// watched changes, then it compares the pose, and only then does it place each corner again. It
// needs a mesh; Ground and Collect test for one before calling.
const MeshRenderer::Placed& MeshRenderer::Place() const {
    Placed& p = placed_;
    const std::uint64_t changes = Transform::WatchedChanges();
    // The address and number of the corners are compared too, so a vertex list that was
    // reallocated or resized is noticed even in the same mesh.
    const bool sameMesh =
        p.valid && p.mesh == mesh && p.corners == mesh->vertices.data() && p.count == mesh->vertices.size();
    // An unwatched transform can move without raising the count, so it has to go on to the pose
    // check.
    if (sameMesh && p.watched && p.changes == changes)
        return p;
    // The object's pose is walked up its parents once, not once per vertex; the sums are those of
    // TransformPoint.
    const Transform* t = transform();
    const Vector3 position = t->position();
    const Quaternion rotation = t->rotation();
    const Vector3 scale = t->lossyScale();
    // Stored before the pose is compared, so that a mesh that did not move can leave at the first
    // check next time.
    p.watched = t->watched();
    p.changes = changes;
    if (sameMesh && Same(position, p.position) && Same(rotation, p.rotation) && Same(scale, p.scale))
        return p;
    p.valid = true;
    // Holding the mesh keeps it alive, so its address cannot come back as that of another mesh and
    // pass for the same.
    p.mesh = mesh;
    p.corners = mesh->vertices.data();
    p.count = mesh->vertices.size();
    p.position = position;
    p.rotation = rotation;
    p.scale = scale;
    p.world.resize(p.count);
    Vector3* world = p.world.data();
    // Scale, then turn, then shift: with scale 2, no rotation and position x = 10, a corner at x =
    // 0.5 lands at 10 + 2 * 0.5 = 11.
    for (std::size_t i = 0; i < p.count; ++i)
        world[i] = position + rotation * Vector3::Scale(scale, mesh->vertices[i]);
    // As std::min and std::max take them, from the first corner on.
    Vector3 least = p.count > 0 ? world[0] : Vector3{}, most = least;
    for (std::size_t i = 1; i < p.count; ++i) {
        least = {std::min(least.x, world[i].x), std::min(least.y, world[i].y), std::min(least.z, world[i].z)};
        most = {std::max(most.x, world[i].x), std::max(most.y, world[i].y), std::max(most.z, world[i].z)};
    }
    // A mesh without corners leaves a box of zeros; Ground and Collect test for that case before
    // they use the box.
    p.min = least;
    p.max = most;
    return p;
}

RectF MeshRenderer::Ground() const {
    if (!mesh || mesh->vertices.empty())
        return {};
    const Placed& p = Place();
    // The rectangle's y and height hold world z: corners from x 2 to 5 and z -1 to 3 give {2, -1,
    // 3, 4}. For a turned mesh this is the box around it, larger than its true footprint.
    return {p.min.x, p.min.z, p.max.x - p.min.x, p.max.z - p.min.z};
}

void MeshRenderer::Collect(const Camera& camera, RenderList& out) const {
    // Valid guards the loops below, which read vertices, colours and coordinates by index without
    // testing the range.
    if (!mesh || !mesh->Valid())
        return;
    const ScreenProjection& project = out.Projection(camera);
    const std::size_t count = mesh->vertices.size();
    // Each vertex is placed, projected and shaded once for every triangle that shares it; the
    // buffers are kept for the next mesh (main thread only).
    static std::vector<Vector3> placed, screen;
    static std::vector<ColorF> shaded;
    // Points into the kept corners or the shared buffer, so it must not be held beyond this call.
    const Vector3* world = nullptr;
    if (out.keptMeshes) {
        const Placed& p = Place();
        if (out.cull && count > 0 && WhollyOffScreen(p.min, p.max, camera, project, out)) {
            // A dropped mesh counts by its triangles: a cube with 36 indices adds 12.
            out.culled += static_cast<int>(mesh->triangles.size() / 3);
            return;
        }
        world = p.world.data();
    } else {
        const Transform* t = transform();
        const Vector3 position = t->position();
        const Quaternion rotation = t->rotation();
        const Vector3 scale = t->lossyScale();
        placed.resize(count);
        // The same sum as in Place, so that both ways give the same corners and can be compared.
        for (std::size_t i = 0; i < count; ++i)
            placed[i] = position + rotation * Vector3::Scale(scale, mesh->vertices[i]);
        world = placed.data();
    }
    const ColorF white{1, 1, 1, 1};
    // Without picture coordinates the mesh is drawn in plain colour, even if its material has a
    // picture.
    Picture* picture = sharedMaterial && !mesh->uv.empty()
                           ? sharedMaterial->Shade(sharedMaterial->mainTexture.get())
                           : nullptr;
    screen.resize(count);
    shaded.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        screen[i] = project(world[i]);
        // White leaves the material's colour unchanged when multiplied, so a mesh without colours
        // takes exactly that colour.
        const ColorF own = mesh->colors.empty() ? white : mesh->colors[i];
        shaded[i] = sharedMaterial ? sharedMaterial->Shade(own) : own;
    }
    for (std::size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
        Vector3 w[3];
        Vector3 s[3];
        ColorF c[3];
        Vector2 uv[3];
        for (int k = 0; k < 3; ++k) {
            const auto index = static_cast<std::size_t>(mesh->triangles[i + static_cast<std::size_t>(k)]);
            w[k] = world[index];
            s[k] = screen[index];
            c[k] = shaded[index];
            uv[k] = mesh->uv.empty() ? Vector2{} : mesh->uv[index];
            // The shift goes into the local copy, as the mesh may be shared by renderers with
            // other materials.
            if (picture)
                uv[k] = uv[k] + sharedMaterial->mainTextureOffset;
        }
        out.AddTriangle(camera, w, s, c, picture, uv, sortingOrder);
    }
}

void SpriteRenderer::Collect(const Camera& camera, RenderList& out) const {
    const ColorF tint = sharedMaterial ? sharedMaterial->Shade(color) : color;
    const Sprite* shown = sprite.get();
    bool mirror = flipX;
    // Only x and z are compared in this block, so the camera's downward tilt does not affect which
    // side is shown.
    if (upright && backSprite) {
        const Vector3 own = transform()->forward();
        const Vector3 view = camera.transform()->forward();
        const Vector3 right = camera.transform()->right();
        // Facing the way the camera looks means turning the back to it: own (0, 0, 1) and view (0,
        // -0.7, 0.7) give 0.7, so the back is shown.
        if (own.x * view.x + own.z * view.z > 0)
            shown = backSprite.get();
        // Facing the left of the picture mirrors it, and flipX reverses the choice: with both true
        // the picture stays as it is.
        mirror = flipX != (own.x * right.x + own.z * right.z < 0);
        // The left picture replaces a mirrored front and is drawn unmirrored. The back has no such
        // twin and stays mirrored.
        if (mirror && shown == sprite.get() && leftSprite) {
            shown = leftSprite.get();
            mirror = false;
        }
    }
    // Each side is settled alone: a size above 0 wins, then the sprite's own, then 1 unit.
    const float w = size.x > 0 ? size.x : (shown ? shown->worldWidth() : 1);
    const float h = size.y > 0 ? size.y : (shown ? shown->worldHeight() : 1);
    Picture* picture = shown ? shown->picture.get() : nullptr;
    if (sharedMaterial)
        picture = sharedMaterial->Shade(picture);
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (shown && picture) {
        // Pixels become shares of the whole picture: a rect at x 32, 32 wide, in a picture of 128
        // gives u from 0.25 to 0.5.
        u0 = shown->rect.x / static_cast<float>(picture->width());
        v0 = shown->rect.y / static_cast<float>(picture->height());
        u1 = (shown->rect.x + shown->rect.w) / static_cast<float>(picture->width());
        v1 = (shown->rect.y + shown->rect.h) / static_cast<float>(picture->height());
    }
    // Swapping the coordinates rather than the corners mirrors the picture and leaves the shape
    // and its winding alone.
    if (mirror)
        std::swap(u0, u1);
    // A lying sprite spans its object's x and z, with the picture's top edge towards +z. It goes
    // in as two triangles sharing the diagonal 0-2, drawn from both sides.
    if (!upright) {
        const Transform* t = transform();
        const Vector3 c[4] = {t->TransformPoint({-w / 2, 0, h / 2}), t->TransformPoint({w / 2, 0, h / 2}),
                              t->TransformPoint({w / 2, 0, -h / 2}), t->TransformPoint({-w / 2, 0, -h / 2})};
        const Vector2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        const ColorF cs[3] = {tint, tint, tint};
        const Vector3 a[3] = {c[0], c[1], c[2]};
        const Vector3 b[3] = {c[0], c[2], c[3]};
        const Vector2 ua[3] = {uv[0], uv[1], uv[2]};
        const Vector2 ub[3] = {uv[0], uv[2], uv[3]};
        out.AddTriangle(camera, a, cs, picture, ua, sortingOrder, true);
        out.AddTriangle(camera, b, cs, picture, ub, sortingOrder, true);
        return;
    }
    const Vector3 s = camera.WorldToScreenPoint(transform()->position());
    // This test must come before PixelScale, which divides by the depth.
    if (s.z < camera.nearClipPlane || s.z > camera.farClipPlane) {
        ++out.culled;
        return;
    }
    const float scale = PixelScale(camera, s.z);
    const float pw = w * scale, ph = h * scale;
    // The position is the middle of the bottom edge. Screen points count y from below and the
    // frame from above: with a frame 600 high, s.y 200 and ph 80, the top is at 320 and the foot
    // at 400.
    const float x = s.x - pw / 2, y = static_cast<float>(out.frameHeight) - s.y - ph;
    if (x > static_cast<float>(out.frameWidth) || y > static_cast<float>(out.frameHeight) || x + pw < 0 ||
        y + ph < 0) {
        ++out.culled;
        return;
    }
    // Appended directly, so the light and the facing test of AddTriangle do not touch it.
    RenderList::Item item;
    // A figure stands on the near half of its cell's top: drawn after that top, before what is in front.
    item.depth = s.z - 0.3f;
    item.order = sortingOrder;
    item.picture = picture;
    item.corners = 4;
    item.upright = true;
    item.height = transform()->position().y;
    // Clamping comes first because converting a float outside the byte's range is undefined. The
    // fraction is cut off, so 0.5 becomes 127.
    const Color32 c{static_cast<std::uint8_t>(std::clamp(tint.r, 0.0f, 1.0f) * 255),
                    static_cast<std::uint8_t>(std::clamp(tint.g, 0.0f, 1.0f) * 255),
                    static_cast<std::uint8_t>(std::clamp(tint.b, 0.0f, 1.0f) * 255),
                    static_cast<std::uint8_t>(std::clamp(tint.a, 0.0f, 1.0f) * 255)};
    item.v[0] = {x, y, c, u0, v0};
    item.v[1] = {x + pw, y, c, u1, v0};
    item.v[2] = {x + pw, y + ph, c, u1, v1};
    item.v[3] = {x, y + ph, c, u0, v1};
    out.items.push_back(item);
}

void ParticleSystemRenderer::Collect(const Camera& camera, RenderList& out) const {
    // The particles come from a system on the same object; without one nothing is drawn.
    const ParticleSystem* system = GetComponent<ParticleSystem>();
    if (!system)
        return;
    Picture* picture = sprite ? sprite->picture.get() : nullptr;
    if (sharedMaterial)
        picture = sharedMaterial->Shade(picture);
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (sprite && picture) {
        u0 = sprite->rect.x / static_cast<float>(picture->width());
        v0 = sprite->rect.y / static_cast<float>(picture->height());
        u1 = (sprite->rect.x + sprite->rect.w) / static_cast<float>(picture->width());
        v1 = (sprite->rect.y + sprite->rect.h) / static_cast<float>(picture->height());
    }
    const float H = static_cast<float>(out.frameHeight);
    for (const ParticleSystem::Particle& p : system->particles()) {
        const Vector3 s = camera.WorldToScreenPoint(p.position());
        if (s.z < camera.nearClipPlane || s.z > camera.farClipPlane) {
            ++out.culled;
            continue;
        }
        // Half the side of a square centred on the particle, unlike a sprite, which stands on its
        // position.
        const float half = system->startSize * PixelScale(camera, s.z) / 2;
        const float x = s.x, y = H - s.y;
        if (x + half < 0 || y + half < 0 || x - half > static_cast<float>(out.frameWidth) || y - half > H) {
            ++out.culled;
            continue;
        }
        ColorF c = system->startColor;
        // Alpha falls evenly to 0 over the lifetime: age 1.5 of 2 leaves a quarter. An older
        // particle stays at 0, and a lifetime of 0 skips the division and the fade.
        if (system->startLifetime > 0)
            c.a *= std::max(0.0f, 1 - p.age / system->startLifetime);
        if (sharedMaterial)
            c = sharedMaterial->Shade(c);
        const Color32 c32{static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255),
                          static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255),
                          static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255),
                          static_cast<std::uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255)};
        RenderList::Item item;
        item.depth = s.z;
        item.order = sortingOrder;
        item.picture = picture;
        item.corners = 4;
        item.upright = true;
        // The lowest point of the centred square, in world units.
        item.height = p.position().y - system->startSize / 2;
        item.v[0] = {x - half, y - half, c32, u0, v0};
        item.v[1] = {x + half, y - half, c32, u1, v0};
        item.v[2] = {x + half, y + half, c32, u1, v1};
        item.v[3] = {x - half, y + half, c32, u0, v1};
        out.items.push_back(item);
    }
}

void LineRenderer::Collect(const Camera& camera, RenderList& out) const {
    const ColorF tint = sharedMaterial ? sharedMaterial->Shade(color) : color;
    const Color32 c{static_cast<std::uint8_t>(std::clamp(tint.r, 0.0f, 1.0f) * 255),
                    static_cast<std::uint8_t>(std::clamp(tint.g, 0.0f, 1.0f) * 255),
                    static_cast<std::uint8_t>(std::clamp(tint.b, 0.0f, 1.0f) * 255),
                    static_cast<std::uint8_t>(std::clamp(tint.a, 0.0f, 1.0f) * 255)};
    const float H = static_cast<float>(out.frameHeight);
    // Written as i + 1 because size() - 1 would wrap round on an empty list. Four points give up
    // to three quads, a single point none.
    for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
        const Vector3 a = camera.WorldToScreenPoint(positions[i]);
        const Vector3 b = camera.WorldToScreenPoint(positions[i + 1]);
        // A piece with either end before the near plane is dropped whole, not cut there, since
        // dividing by a depth near or below 0 gives no usable place or width.
        if (a.z < camera.nearClipPlane || b.z < camera.nearClipPlane) {
            ++out.culled;
            continue;
        }
        const float ax = a.x, ay = H - a.y, bx = b.x, by = H - b.y;
        float dx = bx - ax, dy = by - ay;
        const float len = std::sqrt(dx * dx + dy * dy);
        // Both ends fall on one spot, so there is no direction to widen across, and the division
        // below would fail.
        if (len < 1e-4f)
            continue;
        dx /= len;
        dy /= len;
        // Each end has its own half width, so a piece narrows as it runs away from the camera.
        const float ha = width * PixelScale(camera, a.z) / 2, hb = width * PixelScale(camera, b.z) / 2;
        RenderList::Item item;
        // The piece is sorted as one, by the depth of its middle.
        item.depth = (a.z + b.z) / 2;
        item.order = sortingOrder;
        item.corners = 4;
        item.height = std::max(positions[i].y, positions[i + 1].y);
        // (-dy, dx) is the direction turned by a quarter: a level piece with dx = 1, dy = 0 and
        // half width 2 gets its corners 2 pixels below and above its line.
        item.v[0] = {ax - dy * ha, ay + dx * ha, c, 0, 0};
        item.v[1] = {bx - dy * hb, by + dx * hb, c, 0, 0};
        item.v[2] = {bx + dy * hb, by - dx * hb, c, 0, 0};
        item.v[3] = {ax + dy * ha, ay - dx * ha, c, 0, 0};
        out.items.push_back(item);
    }
}

}  // namespace engine
