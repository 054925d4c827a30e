#include "engine/render/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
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

// The cached scenery layer of one camera.
struct Cache {
    std::size_t key = 0;
    std::shared_ptr<Texture> layer;
    std::vector<RenderList::Item> items;  // far to near
    std::vector<RectF> boxes;
    // Per item: the world ground (x, z) its static mesh covers; empty for other renderers.
    std::vector<RectF> grounds;
};

struct State {
    RenderStats stats;
    std::vector<OverlayPass> overlays;
    int nextId = 1;
    bool cull = true;
    bool cache = true;
    std::map<std::uint64_t, Cache> caches;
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

// What the cached layer depends on: the camera's view and every static renderer it draws.
std::size_t StaticKey(const Camera& camera) {
    std::size_t h = 0;
    const Transform* t = camera.transform();
    for (float f : {t->position().x, t->position().y, t->position().z, t->rotation().x, t->rotation().y,
                    t->rotation().z, t->rotation().w, camera.fieldOfView, camera.backgroundColor.r,
                    camera.backgroundColor.g, camera.backgroundColor.b})
        Mix(h, f);
    Mix(h, static_cast<std::size_t>(camera.pixelWidth()) * 65536 +
               static_cast<std::size_t>(camera.pixelHeight()));
    Mix(h, static_cast<std::size_t>(static_cast<unsigned>(camera.cullingMask)));
    for (Renderer* r : Renderer::Enabled()) {
        if (!r || !r->isStatic || !r->IsVisibleTo(camera))
            continue;
        const Transform* rt = r->transform();
        Mix(h, reinterpret_cast<std::size_t>(r));
        for (float f : {rt->position().x, rt->position().y, rt->position().z, rt->rotation().y,
                        rt->rotation().w, rt->lossyScale().x, rt->lossyScale().y})
            Mix(h, f);
        if (const Material* m = r->sharedMaterial.get()) {
            for (float f : {m->color.r, m->color.g, m->color.b, m->color.a, m->mainTextureOffset.x,
                            m->mainTextureOffset.y})
                Mix(h, f);
            Mix(h, reinterpret_cast<std::size_t>(m->shader));
            // A flip-book turns a shared material's picture under the scenery that draws with it.
            Mix(h, reinterpret_cast<std::size_t>(m->mainTexture.get()));
        }
        if (auto* mesh = dynamic_cast<MeshRenderer*>(r))
            Mix(h, reinterpret_cast<std::size_t>(mesh->mesh.get()));
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(r))
            Mix(h, reinterpret_cast<std::size_t>(sprite->sprite.get()));
    }
    return h;
}

// The world x, z rectangle a static mesh covers (x, y hold the least x and z); empty for others.
RectF GroundOf(const Renderer* r) {
    const auto* m = dynamic_cast<const MeshRenderer*>(r);
    if (!m || !m->mesh || m->mesh->vertices.empty())
        return {};
    const Transform* t = m->transform();
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    bool first = true;
    for (const Vector3& v : m->mesh->vertices) {
        const Vector3 w = t->TransformPoint(v);
        minX = first ? w.x : std::min(minX, w.x);
        maxX = first ? w.x : std::max(maxX, w.x);
        minZ = first ? w.z : std::min(minZ, w.z);
        maxZ = first ? w.z : std::max(maxZ, w.z);
        first = false;
    }
    return {minX, minZ, maxX - minX, maxZ - minZ};
}

bool Inside(const RectF& ground, float x, float z) {
    constexpr float kEdge = 1e-3f;
    return ground.w > 0 && ground.h > 0 && x > ground.x + kEdge && x < ground.x + ground.w - kEdge &&
           z > ground.y + kEdge && z < ground.y + ground.h - kEdge;
}

void Clear(Backend& b, const Camera& camera) {
    const ColorF bg = camera.backgroundColor;
    b.Clear({Byte(bg.r), Byte(bg.g), Byte(bg.b), 255});
}

void RenderCamera(Backend& b, const Camera& camera, RenderStats& stats) {
    State& s = S();
    if (!s.cache || camera.targetTexture) {
        Clear(b, camera);
        RenderList list = Graphics::Collect(camera);
        stats.culled += list.culled;
        DrawList(b, list.items, stats);
        return;
    }
    Cache& cache = s.caches[camera.GetInstanceID()];
    const std::size_t key = StaticKey(camera);
    const int w = camera.pixelWidth(), h = camera.pixelHeight();
    if (!cache.layer || !cache.layer->handle() || cache.layer->width() != w || cache.layer->height() != h ||
        cache.key != key) {
        if (!cache.layer || !cache.layer->handle() || cache.layer->width() != w || cache.layer->height() != h)
            cache.layer = b.CreateLayer(w, h);
        RenderList list = Graphics::Collect(camera, Graphics::Which::Static);
        stats.culled += list.culled;
        cache.items = std::move(list.items);
        cache.boxes.clear();
        cache.grounds.clear();
        std::map<const Renderer*, RectF> grounds;
        for (const RenderList::Item& item : cache.items) {
            cache.boxes.push_back(Box(item));
            auto [at, added] = grounds.try_emplace(item.source);
            if (added)
                at->second = GroundOf(item.source);
            cache.grounds.push_back(at->second);
        }
        cache.key = key;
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
    for (const RenderList::Item& item : list.items) {
        DrawList(b, std::span<const RenderList::Item>(&item, 1), stats);
        const RectF box = Box(item);
        const Vector3 foot = item.source ? item.source->transform()->position() : Vector3{};
        nearer.clear();
        // The layer's items run far to near, so the nearer ones are the tail.
        const auto first = std::partition_point(
            cache.items.begin(), cache.items.end(),
            [&item](const RenderList::Item& layered) { return !(layered.depth < item.depth); });
        for (auto i = static_cast<std::size_t>(first - cache.items.begin()); i < cache.items.size(); ++i) {
            if (Overlap(cache.boxes[i], box) && !(item.source && Inside(cache.grounds[i], foot.x, foot.z)))
                nearer.push_back(cache.items[i]);
        }
        if (nearer.empty())
            continue;
        b.SetClip(&box);
        DrawList(b, nearer, stats);
        b.SetClip(nullptr);
    }
}

}  // namespace

void RenderList::AddTriangle(const Camera& camera, const Vector3 world[3], const ColorF color[3],
                             Picture* picture, const Vector2 uv[3], int order, bool twoSided) {
    Vector3 s[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = camera.WorldToScreenPoint(world[i]);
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
    const Vector3 toCamera = camera.transform()->position() - world[0];
    if (Vector3::Dot(n, toCamera) < 0)
        n = -n;
    const float light = kAmbient + (1 - kAmbient) * std::max(0.0f, Vector3::Dot(n, kLight));
    Item item;
    item.depth = (s[0].z + s[1].z + s[2].z) / 3 - depthOffset;
    item.order = order;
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
    for (Renderer* r : Renderer::Enabled()) {
        if (!r || (which == Which::Static && !r->isStatic) || (which == Which::Dynamic && r->isStatic))
            continue;
        if (r->IsVisibleTo(camera)) {
            list.depthOffset = r->depthOffset;
            const std::size_t before = list.items.size();
            r->Collect(camera, list);
            for (std::size_t i = before; i < list.items.size(); ++i)
                list.items[i].source = r;
        }
    }
    std::stable_sort(list.items.begin(), list.items.end(),
                     [](const RenderList::Item& a, const RenderList::Item& b) {
                         if (a.depth != b.depth)
                             return a.depth > b.depth;
                         return a.order < b.order;
                     });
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
    // Render textures are read by game code whether or not the frame is seen.
    const bool unseen = backend.frameUnseen();
    for (Camera* c : cameras) {
        if (unseen && !c->targetTexture)
            continue;
        ++s.stats.cameras;
        RenderCamera(backend, *c, s.stats);
        if (c->targetTexture) {
            if (auto part = Crop(backend.ReadPixelsRGB(), 0, 0, c->targetTexture->width(),
                                 c->targetTexture->height()))
                c->targetTexture->SetPixels(std::move(*part));
        }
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
