#include "engine/render/Graphics.h"

#include <algorithm>
#include <cmath>
#include <map>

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

struct State {
    RenderStats stats;
    std::vector<OverlayPass> overlays;
    int nextId = 1;
};

State& S() {
    static State state;
    return state;
}

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void DrawList(Backend& b, const RenderList& list, RenderStats& stats) {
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
    for (const RenderList::Item& item : list.items) {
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

void RenderCamera(Backend& b, const Camera& camera, RenderStats& stats) {
    const ColorF bg = camera.backgroundColor;
    b.Clear({Byte(bg.r), Byte(bg.g), Byte(bg.b), 255});
    RenderList list = Graphics::Collect(camera);
    stats.culled += list.culled;
    DrawList(b, list, stats);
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
    if (!twoSided && area <= 0) {
        ++culled;
        return;
    }
    const float minX = std::min({s[0].x, s[1].x, s[2].x}), maxX = std::max({s[0].x, s[1].x, s[2].x});
    const float minY = std::min({s[0].y, s[1].y, s[2].y}), maxY = std::max({s[0].y, s[1].y, s[2].y});
    if (maxX < 0 || maxY < 0 || minX > static_cast<float>(frameWidth) ||
        minY > static_cast<float>(frameHeight)) {
        ++culled;
        return;
    }
    Vector3 n = Vector3::Cross(world[1] - world[0], world[2] - world[0]).normalized();
    const Vector3 toCamera = camera.transform()->position() - world[0];
    if (Vector3::Dot(n, toCamera) < 0)
        n = -n;
    const float light = kAmbient + (1 - kAmbient) * std::max(0.0f, Vector3::Dot(n, kLight));
    Item item;
    item.depth = (s[0].z + s[1].z + s[2].z) / 3;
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

RenderList Graphics::Collect(const Camera& camera) {
    RenderList list;
    list.frameWidth = camera.pixelWidth();
    list.frameHeight = camera.pixelHeight();
    for (Renderer* r : FindObjectsOfType<Renderer>()) {
        if (r->IsVisibleTo(camera))
            r->Collect(camera, list);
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
    for (Camera* c : FindObjectsOfType<Camera>()) {
        if (c->isActiveAndEnabled())
            cameras.push_back(c);
    }
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        if ((a->targetTexture != nullptr) != (b->targetTexture != nullptr))
            return a->targetTexture != nullptr;
        return a->depth < b->depth;
    });
    for (Camera* c : cameras) {
        ++s.stats.cameras;
        RenderCamera(backend, *c, s.stats);
        if (c->targetTexture) {
            if (auto part = Crop(backend.ReadPixelsRGB(), 0, 0, c->targetTexture->width(),
                                 c->targetTexture->height()))
                c->targetTexture->SetPixels(std::move(*part));
        }
    }
    std::vector<OverlayPass> passes = s.overlays;
    for (const OverlayPass& p : passes)
        p.pass(backend);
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
