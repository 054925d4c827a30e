#include "engine/render/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

// One light from above and behind the default view, so that tops are brightest and the two sides a
// camera sees at the start have different shades.
const Vector3 kLight = Vector3{0.35f, 1.0f, -0.6f}.normalized();
constexpr float kAmbient = 0.5f;

struct OverlayPass {
    int id;
    int order;
    Graphics::Pass pass;
};

// What a material gives the faces drawn with it.
struct MaterialLook {
    const Shader* shader = nullptr;
    ColorF color;
    const Picture* texture = nullptr;
    std::uint64_t revision = 0;
    Vector2 offset;
    float fade = 0;
    explicit MaterialLook(const Material& m)
        : shader(m.shader),
          color(m.color),
          texture(m.mainTexture.get()),
          revision(m.mainTexture ? m.mainTexture->revision() : 0),
          offset(m.mainTextureOffset),
          fade(m.shader && m.shader->look() == Shader::Look::AlphaFade ? m.GetFloat("_Progress") : 0) {}
    bool operator==(const MaterialLook& o) const {
        return shader == o.shader && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
               color.a == o.color.a && texture == o.texture && revision == o.revision &&
               offset.x == o.offset.x && offset.y == o.offset.y && fade == o.fade;
    }
};

// The cached scenery layer of one camera.
struct Cache {
    std::size_t view = 0;
    std::uint64_t scenery = 0;  // Renderer::SceneryChanges() + Transform::WatchedChanges()
    std::shared_ptr<Texture> layer;
    std::vector<RenderList::Item> items;  // far to near; source: the index in `drawn`
    std::vector<RectF> boxes;
    // The static renderers that gave the layer faces, with their looks then and their materials.
    struct Drawn {
        Renderer* renderer;
        std::size_t look;
        int material;  // index in `materials`, -1 for none
        RectF ground;  // the world x, z it covers when a mesh (x, y: the least x, z); else empty
    };
    std::vector<Drawn> drawn;
    struct Kept {
        std::shared_ptr<Material> material;  // held, so that no other takes its address
        MaterialLook look;
    };
    std::vector<Kept> materials;
    // The items by the tiles of the picture their boxes touch, each tile's in ascending order.
    static constexpr int kTile = 64;
    int tilesX = 0;
    int tilesY = 0;
    std::vector<std::vector<std::uint32_t>> tiles;
};

bool Overlap(const RectF& a, const RectF& b);

// The world x, z rectangle a static mesh covers (x, y hold the least x and z); empty for others.
RectF GroundOf(const Renderer* r) {
    const auto* m = dynamic_cast<const MeshRenderer*>(r);
    return m ? m->Ground() : RectF{};
}

bool Inside(const RectF& ground, float x, float z) {
    constexpr float kEdge = 1e-3f;
    return ground.w > 0 && ground.h > 0 && x > ground.x + kEdge && x < ground.x + ground.w - kEdge &&
           z > ground.y + kEdge && z < ground.y + ground.h - kEdge;
}

// The tiles a box touches, clamped to the picture.
bool TileSpan(const Cache& cache, const RectF& box, int& x0, int& y0, int& x1, int& y1) {
    if (cache.tilesX == 0 || box.x + box.w < 0 || box.y + box.h < 0)
        return false;
    x0 = std::max(0, static_cast<int>(std::floor(box.x)) / Cache::kTile);
    y0 = std::max(0, static_cast<int>(std::floor(box.y)) / Cache::kTile);
    x1 = std::min(cache.tilesX - 1, static_cast<int>(std::floor(box.x + box.w)) / Cache::kTile);
    y1 = std::min(cache.tilesY - 1, static_cast<int>(std::floor(box.y + box.h)) / Cache::kTile);
    return x0 <= x1 && y0 <= y1;
}

void MakeTiles(Cache& cache, int w, int h) {
    cache.tilesX = (w + Cache::kTile - 1) / Cache::kTile;
    cache.tilesY = (h + Cache::kTile - 1) / Cache::kTile;
    cache.tiles.assign(static_cast<std::size_t>(cache.tilesX) * static_cast<std::size_t>(cache.tilesY), {});
    for (std::size_t i = 0; i < cache.boxes.size(); ++i) {
        int x0, y0, x1, y1;
        if (!TileSpan(cache, cache.boxes[i], x0, y0, x1, y1))
            continue;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                cache.tiles[static_cast<std::size_t>(y * cache.tilesX + x)].push_back(
                    static_cast<std::uint32_t>(i));
    }
}

// The layer's items from `first` on whose boxes overlap `box`, in their order (far to near).
void Nearer(const Cache& cache, std::size_t first, const RectF& box, std::vector<std::uint32_t>& out) {
    out.clear();
    int x0, y0, x1, y1;
    if (!TileSpan(cache, box, x0, y0, x1, y1))
        return;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const auto& tile = cache.tiles[static_cast<std::size_t>(y * cache.tilesX + x)];
            for (auto i = std::lower_bound(tile.begin(), tile.end(), static_cast<std::uint32_t>(first));
                 i != tile.end(); ++i)
                out.push_back(*i);
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    std::erase_if(out, [&](std::uint32_t i) { return !Overlap(cache.boxes[i], box); });
}

struct State {
    RenderStats stats;
    Graphics::LayerCounts layerCounts;
    std::vector<OverlayPass> overlays;
    int nextId = 1;
    bool cull = true;
    bool cache = true;
    bool keptMeshes = true;
    std::map<std::uint64_t, Cache> caches;
    // What each render texture's camera drew last.
    struct Target {
        const RenderTexture* texture = nullptr;
        std::uint64_t revision = 0;
        std::size_t key = 0;
    };
    std::map<std::uint64_t, Target> targets;
};

State& S() {
    static State state;
    return state;
}

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void DrawList(Backend& b, std::span<const RenderList::Item> items, RenderStats& stats) {
    std::vector<Vertex> batch;
    Picture* batchPicture = nullptr;
    auto flush = [&] {
        if (batch.empty())
            return;
        const Texture* texture = batchPicture ? batchPicture->Upload(b) : nullptr;
        b.DrawGeometry(texture, batch);
        ++stats.calls;
        batch.clear();
    };
    for (const RenderList::Item& item : items) {
        ++stats.drawn;
        const bool screenAligned = item.upright && item.picture && item.v[0].u < item.v[1].u;
        if (screenAligned) {
            flush();
            const Texture* texture = item.picture->Upload(b);
            if (!texture)
                continue;
            const RectF dest{item.v[0].x, item.v[0].y, item.v[2].x - item.v[0].x, item.v[2].y - item.v[0].y};
            const auto pw = static_cast<float>(item.picture->width());
            const auto ph = static_cast<float>(item.picture->height());
            const RectF source{item.v[0].u * pw, item.v[0].v * ph, (item.v[1].u - item.v[0].u) * pw,
                               (item.v[2].v - item.v[0].v) * ph};
            b.DrawImage(*texture, dest, item.v[0].color, &source);
            ++stats.calls;
            continue;
        }
        if (item.picture != batchPicture) {
            flush();
            batchPicture = item.picture;
        }
        batch.push_back(item.v[0]);
        batch.push_back(item.v[1]);
        batch.push_back(item.v[2]);
        if (item.corners == 4) {
            batch.push_back(item.v[0]);
            batch.push_back(item.v[2]);
            batch.push_back(item.v[3]);
        }
    }
    flush();
}

RectF Box(const RenderList::Item& item) {
    float minX = item.v[0].x, maxX = minX, minY = item.v[0].y, maxY = minY;
    for (int i = 1; i < item.corners; ++i) {
        minX = std::min(minX, item.v[i].x);
        maxX = std::max(maxX, item.v[i].x);
        minY = std::min(minY, item.v[i].y);
        maxY = std::max(maxY, item.v[i].y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool Overlap(const RectF& a, const RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

void Mix(std::size_t& h, std::size_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

void Mix(std::size_t& h, float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Mix(h, static_cast<std::size_t>(bits));
}

// The camera's view of the scenery.
std::size_t ViewKey(const Camera& camera) {
    std::size_t h = 0;
    const Transform* t = camera.transform();
    for (float f :
         {t->position().x, t->position().y, t->position().z, t->rotation().x, t->rotation().y,
          t->rotation().z, t->rotation().w, camera.fieldOfView, camera.backgroundColor.r,
          camera.backgroundColor.g, camera.backgroundColor.b, camera.nearClipPlane, camera.farClipPlane})
        Mix(h, f);
    Mix(h, static_cast<std::size_t>(camera.pixelWidth()) * 65536 +
               static_cast<std::size_t>(camera.pixelHeight()));
    Mix(h, static_cast<std::size_t>(static_cast<unsigned>(camera.cullingMask)));
    Mix(h, static_cast<std::size_t>(S().cull));
    return h;
}

// All that a render texture's camera draws: its view, and every renderer it sees with its place,
// settings and material.
std::size_t TargetKey(const Camera& camera) {
    std::size_t h = ViewKey(camera);
    for (Renderer* r : Renderer::Enabled()) {
        if (!r || !r->IsVisibleTo(camera))
            continue;
        Mix(h, reinterpret_cast<std::size_t>(r));
        Mix(h, r->LookKey());
        const Transform* t = r->transform();
        const Vector3 p = t->position(), scale = t->lossyScale();
        const Quaternion q = t->rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, scale.x, scale.y, scale.z})
            Mix(h, f);
        if (const Material* m = r->sharedMaterial.get()) {
            const MaterialLook look(*m);
            for (float f : {look.color.r, look.color.g, look.color.b, look.color.a, look.offset.x,
                            look.offset.y, look.fade})
                Mix(h, f);
            Mix(h, reinterpret_cast<std::size_t>(look.shader));
            Mix(h, reinterpret_cast<std::size_t>(look.texture));
            Mix(h, static_cast<std::size_t>(look.revision));
        }
    }
    return h;
}

std::uint64_t SceneryNow() {
    return Renderer::SceneryChanges() + Transform::WatchedChanges();
}

bool Opaque(const RenderList::Item& item) {
    for (int i = 0; i < item.corners; ++i)
        if (item.v[i].color.a != 255)
            return false;
    return !item.picture || item.picture->opaque();
}

bool LessFar(const RenderList::Item& a, const RenderList::Item& b) {
    if (a.depth != b.depth)
        return a.depth > b.depth;
    return a.order < b.order;
}

// Marks lie a little above the ground they mark so as not to fight with it: up to this much above a
// picture's lowest point still counts as the ground under it.
constexpr float kGroundLift = 0.1f;

// Whether `face` lies on the ground no higher than the foot of the upright `picture`, seen by an eye
// above that foot: then every ray through the picture meets the picture first (a depth test would
// hide the face behind it), whichever of their middles is nearer.
bool UnderPicture(const RenderList::Item& face, const RenderList::Item& picture, float eye) {
    return picture.upright && !face.upright && eye > picture.height + kGroundLift &&
           face.height <= picture.height + kGroundLift;
}

// How much nearer than an upright picture a face under it may sort and still be drawn before it: the
// faces of the cells round its feet and the offset of the marks lying on them.
constexpr float kUnderReach = 1.5f;

// Moves each upright picture of a list sorted far to near after the faces under it that sort nearer
// (the marks of its cell and of the cells round its feet), and, for a moving renderer's picture, after
// those of the static mesh whose ground holds its foot (the trees and houses of its own cell, which the
// cached path leaves out of the faces drawn again over it), up to the first nearer item over it that
// is neither (a wall, a raised mark, another picture), which still covers it. `renderers` are those
// the items' sources index.
void DrawPicturesOverTheGround(std::vector<RenderList::Item>& items, float eye,
                               const std::vector<Renderer*>& renderers) {
    auto rendererOf = [&renderers](const RenderList::Item& item) -> const Renderer* {
        return item.source >= 0 && static_cast<std::size_t>(item.source) < renderers.size()
                   ? renderers[static_cast<std::size_t>(item.source)]
                   : nullptr;
    };
    // Made at the first moving picture: each static renderer's ground when first asked, and the depth
    // of its nearest face, so that the search reaches all the faces of a tall item in its own cell.
    std::vector<RectF> grounds;
    std::vector<char> known;
    std::vector<float> nearest;
    auto ownCell = [&](const RenderList::Item& face, Vector3 foot) {
        const Renderer* r = rendererOf(face);
        if (!r || !r->isStatic)
            return false;
        const auto k = static_cast<std::size_t>(face.source);
        if (!known[k]) {
            grounds[k] = GroundOf(r);
            known[k] = 1;
        }
        return Inside(grounds[k], foot.x, foot.z);
    };
    for (std::size_t n = items.size(); n-- > 0;) {
        if (!items[n].upright)
            continue;
        const RenderList::Item& picture = items[n];
        const Renderer* mover = rendererOf(picture);
        const bool moving = mover && !mover->isStatic;
        if (moving && nearest.empty()) {
            grounds.resize(renderers.size());
            known.assign(renderers.size(), 0);
            nearest.assign(renderers.size(), std::numeric_limits<float>::infinity());
            for (const RenderList::Item& item : items)
                if (const Renderer* r = rendererOf(item); r && r->isStatic)
                    nearest[static_cast<std::size_t>(item.source)] =
                        std::min(nearest[static_cast<std::size_t>(item.source)], item.depth);
        }
        const Vector3 foot = moving ? mover->transform()->position() : Vector3{};
        const RectF box = Box(picture);
        float reach = picture.depth - kUnderReach;
        std::size_t last = n;
        for (std::size_t i = n + 1; i < items.size() && items[i].depth >= reach; ++i) {
            const bool own = moving && ownCell(items[i], foot);
            if (own)
                reach = std::min(reach, nearest[static_cast<std::size_t>(items[i].source)]);
            if (!Overlap(Box(items[i]), box))
                continue;
            if (!own && !UnderPicture(items[i], picture, eye))
                break;
            last = i;
        }
        if (last != n)
            std::rotate(items.begin() + static_cast<std::ptrdiff_t>(n),
                        items.begin() + static_cast<std::ptrdiff_t>(n + 1),
                        items.begin() + static_cast<std::ptrdiff_t>(last + 1));
    }
}

// The order a stable sort by LessFar gives (far to near, equal ones as they came), found by sorting
// small keys with their places instead of moving the whole items at every step.
void SortFarToNear(std::vector<RenderList::Item>& items) {
    struct Key {
        float depth;
        int order;
        std::uint32_t place;
    };
    std::vector<Key> keys(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keys[i] = {items[i].depth, items[i].order, static_cast<std::uint32_t>(i)};
    // Stable and without the places in the test, as LessFar: a depth that is not a number then
    // sorts as it did.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.depth != b.depth)
            return a.depth > b.depth;
        return a.order < b.order;
    });
    std::vector<RenderList::Item> sorted;
    sorted.reserve(items.size());
    for (const Key& k : keys)
        sorted.push_back(items[k.place]);
    items = std::move(sorted);
}

// The static renderers' faces, far to near, each with the index of its renderer in `drawn`; every
// static renderer's transform is watched from now on.
RenderList CollectStatic(const Camera& camera, Cache& cache) {
    RenderList list;
    list.frameWidth = camera.pixelWidth();
    list.frameHeight = camera.pixelHeight();
    list.cull = S().cull;
    list.keptMeshes = S().keptMeshes;
    cache.drawn.clear();
    cache.materials.clear();
    std::unordered_map<const Material*, int> materials;
    for (Renderer* r : Renderer::EnabledStatic()) {
        if (!r)
            continue;
        r->transform()->Watch();
        if (!r->IsVisibleTo(camera))
            continue;
        const std::size_t before = list.items.size();
        list.depthOffset = r->depthOffset;
        r->Collect(camera, list);
        if (list.items.size() == before)
            continue;
        int material = -1;
        if (const std::shared_ptr<Material>& m = r->sharedMaterial) {
            auto [at, added] = materials.emplace(m.get(), static_cast<int>(cache.materials.size()));
            if (added)
                cache.materials.push_back({m, MaterialLook(*m)});
            material = at->second;
        }
        const auto source = static_cast<int>(cache.drawn.size());
        cache.drawn.push_back({r, r->LookKey(), material, GroundOf(r)});
        for (std::size_t i = before; i < list.items.size(); ++i)
            list.items[i].source = source;
    }
    SortFarToNear(list.items);
    return list;
}

enum class LayerState { Kept, Materials, Stale };

LayerState Check(const Cache& cache, std::size_t view) {
    if (cache.view != view || cache.scenery != SceneryNow())
        return LayerState::Stale;
    for (const Cache::Drawn& d : cache.drawn)
        if (d.renderer->LookKey() != d.look)
            return LayerState::Stale;
    for (const Cache::Kept& k : cache.materials)
        if (!(MaterialLook(*k.material) == k.look))
            return LayerState::Materials;
    return LayerState::Kept;
}

// Draws again into the layer the faces of the materials that changed, each followed by the faces
// nearer than it within its bounds; false (nothing drawn) when a face involved is not opaque or a
// renderer now gives other faces, which leaves the whole layer to be drawn again.
bool RedrawMaterials(Backend& b, const Camera& camera, Cache& cache, RenderStats& stats) {
    std::vector<bool> changed(cache.materials.size());
    for (std::size_t i = 0; i < cache.materials.size(); ++i)
        changed[i] = !(MaterialLook(*cache.materials[i].material) == cache.materials[i].look);
    // The renderers of those materials, collected again; their faces keep their places in the layer.
    std::vector<std::vector<std::size_t>> placesOf(cache.drawn.size());
    std::vector<std::size_t> faces;
    for (std::size_t i = 0; i < cache.items.size(); ++i) {
        const Cache::Drawn& d = cache.drawn[static_cast<std::size_t>(cache.items[i].source)];
        if (d.material >= 0 && changed[static_cast<std::size_t>(d.material)]) {
            placesOf[static_cast<std::size_t>(cache.items[i].source)].push_back(i);
            faces.push_back(i);
        }
    }
    std::vector<RenderList::Item> fresh = cache.items;
    for (std::size_t k = 0; k < cache.drawn.size(); ++k) {
        if (placesOf[k].empty())
            continue;
        RenderList list;
        list.frameWidth = camera.pixelWidth();
        list.frameHeight = camera.pixelHeight();
        list.cull = S().cull;
        list.keptMeshes = S().keptMeshes;
        list.depthOffset = cache.drawn[k].renderer->depthOffset;
        cache.drawn[k].renderer->Collect(camera, list);
        if (list.items.size() != placesOf[k].size())
            return false;
        // The layer's faces of one renderer stand in the order it gave them, ties kept by the sort;
        // the new ones must lie at the same depths.
        std::vector<std::size_t> order(list.items.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&list](std::size_t a, std::size_t c) {
            return LessFar(list.items[a], list.items[c]);
        });
        for (std::size_t i = 0; i < order.size(); ++i) {
            RenderList::Item& item = list.items[order[i]];
            const std::size_t place = placesOf[k][i];
            if (item.depth != fresh[place].depth || item.corners != fresh[place].corners)
                return false;
            item.source = fresh[place].source;
            fresh[place] = item;
        }
    }
    std::vector<std::vector<std::uint32_t>> over(faces.size());
    for (std::size_t n = 0; n < faces.size(); ++n) {
        const std::size_t f = faces[n];
        if (!Opaque(fresh[f]))
            return false;
        Nearer(cache, f + 1, cache.boxes[f], over[n]);
        for (std::uint32_t i : over[n])
            if (!Opaque(fresh[i]))
                return false;
    }
    cache.items = std::move(fresh);
    b.DrawInto(cache.layer.get());
    std::vector<RenderList::Item> run;
    for (std::size_t n = 0; n < faces.size(); ++n) {
        run.clear();
        run.push_back(cache.items[faces[n]]);
        for (std::uint32_t i : over[n])
            run.push_back(cache.items[i]);
        b.SetClip(&cache.boxes[faces[n]]);
        DrawList(b, run, stats);
    }
    b.SetClip(nullptr);
    b.DrawInto(nullptr);
    for (Cache::Kept& k : cache.materials)
        k.look = MaterialLook(*k.material);
    return true;
}

void Clear(Backend& b, const Camera& camera) {
    const ColorF bg = camera.backgroundColor;
    b.Clear({Byte(bg.r), Byte(bg.g), Byte(bg.b), 255});
}

void RenderCamera(Backend& b, const Camera& camera, RenderStats& stats) {
    State& s = S();
    // A camera that leaves the frame below it has no layer of its own to keep: its faces go straight
    // over what the cameras before it drew.
    if (!s.cache || camera.targetTexture || !camera.ClearsToColor()) {
        if (camera.ClearsToColor())
            Clear(b, camera);
        RenderList list = Graphics::Collect(camera);
        stats.culled += list.culled;
        DrawList(b, list.items, stats);
        return;
    }
    Cache& cache = s.caches[camera.GetInstanceID()];
    const std::size_t view = ViewKey(camera);
    const int w = camera.pixelWidth(), h = camera.pixelHeight();
    const bool fit =
        cache.layer && cache.layer->handle() && cache.layer->width() == w && cache.layer->height() == h;
    LayerState state = fit ? Check(cache, view) : LayerState::Stale;
    if (state == LayerState::Materials) {
        if (RedrawMaterials(b, camera, cache, stats))
            ++s.layerCounts.part;
        else
            state = LayerState::Stale;
    }
    if (state == LayerState::Stale) {
        ++s.layerCounts.whole;
        if (!fit)
            cache.layer = b.CreateLayer(w, h);
        RenderList list = CollectStatic(camera, cache);
        stats.culled += list.culled;
        cache.items = std::move(list.items);
        cache.boxes.clear();
        for (const RenderList::Item& item : cache.items)
            cache.boxes.push_back(Box(item));
        MakeTiles(cache, w, h);
        cache.view = view;
        cache.scenery = SceneryNow();
        b.DrawInto(cache.layer.get());
        Clear(b, camera);
        DrawList(b, cache.items, stats);
        b.DrawInto(nullptr);
    }
    if (cache.layer) {
        b.DrawImage(*cache.layer, {0, 0, static_cast<float>(w), static_cast<float>(h)});
        ++stats.calls;
    }
    RenderList list = Graphics::Collect(camera, Graphics::Which::Dynamic);
    stats.culled += list.culled;
    std::vector<RenderList::Item> nearer;
    std::vector<std::uint32_t> found;
    const std::vector<Renderer*>& dynamic = Renderer::EnabledDynamic();
    const float eye = camera.transform()->position().y;
    std::vector<std::optional<Vector3>> feet;
    for (const RenderList::Item& item : list.items) {
        DrawList(b, std::span<const RenderList::Item>(&item, 1), stats);
        const RectF box = Box(item);
        const Renderer* mover = item.source >= 0 && static_cast<std::size_t>(item.source) < dynamic.size()
                                    ? dynamic[static_cast<std::size_t>(item.source)]
                                    : nullptr;
        // The layer's items run far to near, so the nearer ones are the tail.
        const auto first = std::partition_point(
            cache.items.begin(), cache.items.end(),
            [&item](const RenderList::Item& layered) { return !(layered.depth < item.depth); });
        Nearer(cache, static_cast<std::size_t>(first - cache.items.begin()), box, found);
        if (found.empty())
            continue;
        // A renderer's place is walked up its parents once a frame, not once for each of its faces.
        Vector3 foot;
        if (mover) {
            const auto at = static_cast<std::size_t>(item.source);
            if (feet.size() != dynamic.size())
                feet.assign(dynamic.size(), std::nullopt);
            if (!feet[at])
                feet[at] = mover->transform()->position();
            foot = *feet[at];
        }
        nearer.clear();
        for (std::uint32_t i : found) {
            // The item it stands in does not cover it (the trees and houses of its own cell).
            const RenderList::Item& layered = cache.items[i];
            if (mover && Inside(cache.drawn[static_cast<std::size_t>(layered.source)].ground, foot.x, foot.z))
                continue;
            if (UnderPicture(layered, item, eye))
                continue;
            nearer.push_back(layered);
        }
        if (nearer.empty())
            continue;
        b.SetClip(&box);
        DrawList(b, nearer, stats);
        b.SetClip(nullptr);
    }
}

}  // namespace

const ScreenProjection& RenderList::Projection(const Camera& camera) {
    if (!projection_ || projected_ != &camera) {
        projection_ = std::make_shared<const ScreenProjection>(camera);
        projected_ = &camera;
    }
    return *projection_;
}

void RenderList::AddTriangle(const Camera& camera, const Vector3 world[3], const ColorF color[3],
                             Picture* picture, const Vector2 uv[3], int order, bool twoSided) {
    const ScreenProjection& project = Projection(camera);
    const Vector3 screen[3] = {project(world[0]), project(world[1]), project(world[2])};
    AddTriangle(camera, world, screen, color, picture, uv, order, twoSided);
}

void RenderList::AddTriangle(const Camera& camera, const Vector3 world[3], const Vector3 screen[3],
                             const ColorF color[3], Picture* picture, const Vector2 uv[3], int order,
                             bool twoSided) {
    Vector3 s[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = screen[i];
        if (s[i].z < camera.nearClipPlane || s[i].z > camera.farClipPlane) {
            ++culled;
            return;
        }
        s[i].y = static_cast<float>(frameHeight) - s[i].y;
    }
    // Clockwise on screen (y down) is the front.
    const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[1].y - s[0].y) * (s[2].x - s[0].x);
    if (cull && !twoSided && area <= 0) {
        ++culled;
        return;
    }
    const float minX = std::min({s[0].x, s[1].x, s[2].x}), maxX = std::max({s[0].x, s[1].x, s[2].x});
    const float minY = std::min({s[0].y, s[1].y, s[2].y}), maxY = std::max({s[0].y, s[1].y, s[2].y});
    if (cull && (maxX < 0 || maxY < 0 || minX > static_cast<float>(frameWidth) ||
                 minY > static_cast<float>(frameHeight))) {
        ++culled;
        return;
    }
    Vector3 n = Vector3::Cross(world[1] - world[0], world[2] - world[0]).normalized();
    const Vector3 toCamera = Projection(camera).eye() - world[0];
    if (Vector3::Dot(n, toCamera) < 0)
        n = -n;
    const float light = kAmbient + (1 - kAmbient) * std::max(0.0f, Vector3::Dot(n, kLight));
    Item item;
    item.depth = (s[0].z + s[1].z + s[2].z) / 3 - depthOffset;
    item.order = order;
    item.height = std::max({world[0].y, world[1].y, world[2].y});
    item.picture = picture;
    for (int i = 0; i < 3; ++i) {
        const ColorF c = color[i];
        item.v[i] = {s[i].x,
                     s[i].y,
                     {Byte(c.r * light), Byte(c.g * light), Byte(c.b * light), Byte(c.a)},
                     uv[i].x,
                     uv[i].y};
    }
    items.push_back(item);
}

RenderList Graphics::Collect(const Camera& camera, Which which) {
    RenderList list;
    list.frameWidth = camera.pixelWidth();
    list.frameHeight = camera.pixelHeight();
    list.cull = S().cull;
    list.keptMeshes = S().keptMeshes;
    const std::vector<Renderer*>& renderers = which == Which::Static    ? Renderer::EnabledStatic()
                                              : which == Which::Dynamic ? Renderer::EnabledDynamic()
                                                                        : Renderer::Enabled();
    for (std::size_t k = 0; k < renderers.size(); ++k) {
        Renderer* r = renderers[k];
        if (!r)
            continue;
        if (r->IsVisibleTo(camera)) {
            list.depthOffset = r->depthOffset;
            const std::size_t before = list.items.size();
            r->Collect(camera, list);
            // The items name their renderer, so the clip and the sort know where each stands.
            for (std::size_t i = before; i < list.items.size(); ++i)
                list.items[i].source = static_cast<int>(k);
        }
    }
    SortFarToNear(list.items);
    DrawPicturesOverTheGround(list.items, camera.transform()->position().y, renderers);
    return list;
}

void Graphics::Render(Backend& backend) {
    State& s = S();
    s.stats = {};
    std::vector<Camera*> cameras;
    for (Camera* c : Camera::allCameras()) {
        if (c->isActiveAndEnabled())
            cameras.push_back(c);
    }
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        if ((a->targetTexture != nullptr) != (b->targetTexture != nullptr))
            return a->targetTexture != nullptr;
        return a->depth < b->depth;
    });
    // A camera that is gone takes its layer with it.
    std::erase_if(s.caches, [&cameras](const auto& entry) {
        return std::none_of(cameras.begin(), cameras.end(),
                            [&entry](const Camera* c) { return c->GetInstanceID() == entry.first; });
    });
    // Render textures are read by game code whether or not the frame is seen; one keeps its picture
    // while nothing its camera sees changed. The screen cameras after it clear the frame it drew in.
    std::erase_if(s.targets, [&cameras](const auto& entry) {
        return std::none_of(cameras.begin(), cameras.end(),
                            [&entry](const Camera* c) { return c->GetInstanceID() == entry.first; });
    });
    const bool unseen = backend.frameUnseen();
    for (Camera* c : cameras) {
        if (unseen && !c->targetTexture)
            continue;
        if (const RenderTexture* target = c->targetTexture.get()) {
            const std::size_t key = TargetKey(*c);
            State::Target& kept = s.targets[c->GetInstanceID()];
            if (s.cache && kept.texture == target && kept.revision == target->revision() && kept.key == key &&
                target->revision() > 0)
                continue;
            ++s.stats.cameras;
            RenderCamera(backend, *c, s.stats);
            const int w = target->width(), h = target->height();
            if (w <= backend.width() && h <= backend.height())
                if (RgbImage part = backend.ReadPixelsRGB(w, h); !part.pixels.empty())
                    c->targetTexture->SetPixels(std::move(part));
            kept = {target, target->revision(), key};
            continue;
        }
        ++s.stats.cameras;
        RenderCamera(backend, *c, s.stats);
    }
    if (unseen)
        return;
    std::vector<OverlayPass> passes = s.overlays;
    for (const OverlayPass& p : passes)
        p.pass(backend);
}

void Graphics::SetCulling(bool on) {
    S().cull = on;
    S().caches.clear();
}

void Graphics::SetCaching(bool on) {
    S().cache = on;
    S().caches.clear();
}

void Graphics::SetKeptMeshes(bool on) {
    S().keptMeshes = on;
    S().caches.clear();
}

void Graphics::RenderCameras(Backend& backend, const std::vector<Camera*>& cameras) {
    std::vector<Camera*> sorted;
    for (Camera* c : cameras) {
        if (c && c->IsAlive())
            sorted.push_back(c);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    RenderStats stats;
    for (Camera* c : sorted)
        RenderCamera(backend, *c, stats);
}

const RenderStats& Graphics::lastStats() {
    return S().stats;
}

Graphics::LayerCounts Graphics::layerCounts() {
    return S().layerCounts;
}

int Graphics::AddOverlay(int order, Pass pass) {
    State& s = S();
    const int id = s.nextId++;
    s.overlays.push_back({id, order, std::move(pass)});
    std::stable_sort(s.overlays.begin(), s.overlays.end(),
                     [](const OverlayPass& a, const OverlayPass& b) { return a.order < b.order; });
    return id;
}

void Graphics::RemoveOverlay(int id) {
    std::erase_if(S().overlays, [id](const OverlayPass& p) { return p.id == id; });
}

}  // namespace engine
