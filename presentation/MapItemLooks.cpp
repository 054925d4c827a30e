/*
 * Builds the models of map items from coloured boxes and pyramids and registers each under its
 * address as a template. RegisterAll walks the item table, Register looks the address up in Shapes
 * and stores a builder, and that builder makes fresh meshes through AddMesh whenever it runs.
 * Water parts share the one material from WaterTop, which CreateWater also hands to the controller
 * together with the frames. TrimHiddenFaces works on items already placed on the map, so it has to
 * run after them, and it relies on the vertex order that AddBox takes from Mesh::Cube.
 */
#include "presentation/MapItemLooks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <type_traits>

#include "data/GameGloble.h"
#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/render/Renderers.h"
#include "presentation/WaterController.h"
#include "units/MapItemManager.h"

using engine::ColorF;
using engine::GameObject;
using engine::Mesh;
using engine::Vector3;

namespace {

// A box from `lo` to `hi` in the item's space: top face `top`, the four sides `side`, bottom `side`.
// With `uv` every face shows the whole picture once, so neighbouring faces' pictures meet.
void AddBox(Mesh& m, Vector3 lo, Vector3 hi, ColorF top, ColorF side, bool uv = false) {
    // Mesh::Cube takes a centre and a size: lo {-0.5, 0, -0.5} and hi {0.5, 1, 0.5} give the
    // centre {0, 0.5, 0} and a size of 1 on each axis.
    const auto cube = Mesh::Cube((lo + hi) * 0.5f, hi - lo);
    // The cube's indices count from 0, so they are shifted by the vertices already in the mesh;
    // the second box of a model starts at 24.
    const int base = static_cast<int>(m.vertices.size());
    static const engine::Vector2 kCorners[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (std::size_t i = 0; i < cube->vertices.size(); ++i) {
        m.vertices.push_back(cube->vertices[i]);
        // The cube has four vertices per face with the top face first, so indices 0 to 3 are the
        // top.
        m.colors.push_back(i < 4 ? top : side);
        // The uv list must stay as long as the vertex list, so boxes that share a mesh have to
        // agree on this flag.
        if (uv)
            m.uv.push_back(kCorners[i % 4]);
    }
    for (int t : cube->triangles)
        m.triangles.push_back(base + t);
}

// A four-sided pyramid over the square [lo.x, hi.x] × [lo.z, hi.z] at height lo.y, apex at hi.y.
void AddPyramid(Mesh& m, Vector3 lo, Vector3 hi, ColorF color) {
    // Only the four sloping sides are made, 12 vertices in all; there is no base, so the shape is
    // open from below.
    const Vector3 apex{(lo.x + hi.x) / 2, hi.y, (lo.z + hi.z) / 2};
    const Vector3 c[4] = {{lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}};
    // A point inside the pyramid, halfway up, against which each triangle is tested for facing
    // outwards.
    const Vector3 centre{apex.x, (lo.y + hi.y) / 2, apex.z};
    auto tri = [&](Vector3 a, Vector3 b, Vector3 d) {
        // Front faces turn their corners so that the cross product points outwards.
        if (Vector3::Dot(Vector3::Cross(b - a, d - a), (a + b + d) / 3 - centre) < 0)
            std::swap(b, d);
        const int base = static_cast<int>(m.vertices.size());
        for (Vector3 v : {a, b, d}) {
            m.vertices.push_back(v);
            m.colors.push_back(color);
        }
        for (int i = 0; i < 3; ++i)
            m.triangles.push_back(base + i);
    };
    // The modulo closes the ring: side 3 joins corner 3 to corner 0.
    for (int i = 0; i < 4; ++i)
        tri(c[i], c[(i + 1) % 4], apex);
}

constexpr ColorF kEarth{0.50f, 0.36f, 0.22f, 1};
constexpr ColorF kWood{0.58f, 0.40f, 0.20f, 1};
constexpr ColorF kDarkWood{0.36f, 0.24f, 0.13f, 1};
constexpr ColorF kStone{0.56f, 0.56f, 0.55f, 1};
constexpr ColorF kLeaf{0.22f, 0.50f, 0.20f, 1};
constexpr ColorF kPine{0.10f, 0.36f, 0.18f, 1};

// Scales the three colour channels and keeps alpha, so kStone's 0.56 becomes 0.448. Nothing is
// clamped, so a k above 1 can push a channel past 1.
ColorF Darker(ColorF c, float k = 0.8f) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

using Shape = std::function<void(Mesh&)>;

// What an item is made of: solid parts in their own colours, and water drawn with the shared surface
// (on the item itself when it has no solid part, else on a child of its own).
struct Look {
    // An empty function means the item has no such part; Register tests both before it builds.
    Shape solid;
    Shape water;
    // Lets a lambda stand directly as a map value below. Going from lambda to Shape to Look would
    // take two user-defined conversions, and the language allows only one in an implicit
    // conversion.
    template <class F>
    requires std::is_invocable_v<F, Mesh&> Look(F s) : solid(std::move(s)) {}  // a plain shape is all solid
    Look(Shape s, Shape w) : solid(std::move(s)), water(std::move(w)) {}
};

// The block is centred on the origin in x and z and stands on y = 0, one unit along each axis. The
// colours are captured by value because the returned function outlives this call.
Shape Block(ColorF top, ColorF side) {
    return [=](Mesh& m) { AddBox(m, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, top, side); };
}

// Passes uv as true because the water material carries a picture, unlike the solid parts. At a
// height of 0.8 the surface lies 0.2 below the top of a full block.
Shape WaterBox(float height, ColorF top, ColorF side) {
    return [=](Mesh& m) { AddBox(m, {-0.5f, 0, -0.5f}, {0.5f, height, 0.5f}, top, side, true); };
}

constexpr ColorF kRiverTop{0.20f, 0.45f, 0.82f, 1};
constexpr ColorF kRiverSide{0.14f, 0.32f, 0.62f, 1};

// Built on the first call and kept for the whole run. An entry with nullptr first has no solid
// part, so its water goes on the item itself; a plain shape or lambda has no water.
const std::map<std::string, Look>& Shapes() {
    static const std::map<std::string, Look> shapes = {
        {"MapItem/Block_Grass", Block({0.38f, 0.66f, 0.26f, 1}, kEarth)},
        {"MapItem/Block_Dirt", Block({0.60f, 0.45f, 0.28f, 1}, kEarth)},
        {"MapItem/Block_Stone", Block(kStone, Darker(kStone))},
        {"MapItem/Block_Sand", Block({0.88f, 0.80f, 0.52f, 1}, {0.78f, 0.68f, 0.42f, 1})},
        {"MapItem/Block_Snow", Block({0.94f, 0.96f, 0.98f, 1}, {0.80f, 0.84f, 0.88f, 1})},
        {"MapItem/Block_Road", Block({0.76f, 0.66f, 0.46f, 1}, kEarth)},
        {"MapItem/Block_Swamp", Block({0.33f, 0.40f, 0.22f, 1}, {0.28f, 0.30f, 0.18f, 1})},
        {"MapItem/Block_Crag", Block({0.48f, 0.44f, 0.40f, 1}, {0.38f, 0.35f, 0.32f, 1})},
        {"MapItem/Block_Wall", Block({0.62f, 0.58f, 0.52f, 1}, {0.48f, 0.45f, 0.40f, 1})},
        {"MapItem/Block_Paving", Block({0.72f, 0.72f, 0.70f, 1}, {0.58f, 0.58f, 0.56f, 1})},
        {"MapItem/Block_Waste", Block({0.64f, 0.56f, 0.40f, 1}, {0.50f, 0.42f, 0.30f, 1})},
        {"MapItem/Block_Water", {nullptr, WaterBox(0.8f, kRiverTop, kRiverSide)}},
        {"MapItem/Block_Shallow",
         {nullptr, WaterBox(0.15f, {0.45f, 0.70f, 0.90f, 1}, {0.35f, 0.55f, 0.75f, 1})}},
        {"MapItem/Bridge_Wood",
         {[](Mesh& m) {
              // The underside of the deck at 0.8 meets the surface of the water box, which is 0.8
              // high. The deck and rails run the full cell in x, so bridge cells in a row join up.
              AddBox(m, {-0.5f, 0.8f, -0.45f}, {0.5f, 1, 0.45f}, kWood, kDarkWood);
              AddBox(m, {-0.5f, 1, -0.5f}, {0.5f, 1.25f, -0.42f}, kDarkWood, kDarkWood);
              AddBox(m, {-0.5f, 1, 0.42f}, {0.5f, 1.25f, 0.5f}, kDarkWood, kDarkWood);
          },
          WaterBox(0.8f, kRiverTop, kRiverSide)}},
        {"MapItem/Gate_Wood",
         [](Mesh& m) {
             AddBox(m, {-0.5f, 0, -0.5f}, {-0.3f, 1, 0.5f}, kStone, Darker(kStone));
             AddBox(m, {0.3f, 0, -0.5f}, {0.5f, 1, 0.5f}, kStone, Darker(kStone));
             // The door fills the 0.6 wide gap between the posts and ends at 0.85, where the beam
             // across the top begins.
             AddBox(m, {-0.3f, 0, -0.1f}, {0.3f, 0.85f, 0.1f}, kWood, kDarkWood);
             AddBox(m, {-0.5f, 0.85f, -0.5f}, {0.5f, 1, 0.5f}, {0.55f, 0.20f, 0.15f, 1}, Darker(kStone));
         }},
        {"MapItem/House_Small",
         [](Mesh& m) {
             AddBox(m, {-0.35f, 0, -0.35f}, {0.35f, 0.5f, 0.35f}, {0.86f, 0.80f, 0.66f, 1},
                    {0.80f, 0.72f, 0.58f, 1});
             // The roof starts at the top of the walls, 0.5, and overhangs them by 0.1 on each
             // side.
             AddPyramid(m, {-0.45f, 0.5f, -0.45f}, {0.45f, 0.9f, 0.45f}, {0.62f, 0.22f, 0.16f, 1});
         }},
        {"MapItem/Tent",
         [](Mesh& m) {
             AddPyramid(m, {-0.42f, 0, -0.42f}, {0.42f, 0.75f, 0.42f}, {0.90f, 0.86f, 0.74f, 1});
         }},
        {"MapItem/Tree_Pine",
         [](Mesh& m) {
             AddBox(m, {-0.07f, 0, -0.07f}, {0.07f, 0.3f, 0.07f}, kDarkWood, kDarkWood);
             // The lower tier starts at 0.25, below the trunk's top at 0.3, and the upper one at
             // 0.6, below the lower apex at 0.75, so the parts overlap without a gap. The tree
             // ends at 1.1.
             AddPyramid(m, {-0.38f, 0.25f, -0.38f}, {0.38f, 0.75f, 0.38f}, kPine);
             AddPyramid(m, {-0.28f, 0.6f, -0.28f}, {0.28f, 1.1f, 0.28f}, kPine);
         }},
        {"MapItem/Tree_Broadleaf",
         [](Mesh& m) {
             AddBox(m, {-0.08f, 0, -0.08f}, {0.08f, 0.35f, 0.08f}, kDarkWood, kDarkWood);
             AddBox(m, {-0.36f, 0.35f, -0.36f}, {0.36f, 0.9f, 0.36f}, {0.20f, 0.48f, 0.18f, 1}, kLeaf);
         }},
        {"MapItem/Bush",
         [](Mesh& m) {
             AddBox(m, {-0.3f, 0, -0.3f}, {0.3f, 0.35f, 0.3f}, {0.30f, 0.56f, 0.22f, 1}, kLeaf);
         }},
        {"MapItem/Tree_Dead",
         [](Mesh& m) {
             AddBox(m, {-0.07f, 0, -0.07f}, {0.07f, 0.8f, 0.07f}, {0.42f, 0.36f, 0.30f, 1},
                    {0.42f, 0.36f, 0.30f, 1});
             AddBox(m, {-0.3f, 0.5f, -0.04f}, {0.3f, 0.57f, 0.04f}, {0.42f, 0.36f, 0.30f, 1},
                    {0.38f, 0.32f, 0.26f, 1});
         }},
        {"MapItem/Rock",
         [](Mesh& m) {
             AddBox(m, {-0.4f, 0, -0.35f}, {0.35f, 0.45f, 0.4f}, {0.62f, 0.60f, 0.56f, 1},
                    {0.46f, 0.44f, 0.41f, 1});
         }},
        {"MapItem/Flag",
         [](Mesh& m) {
             AddBox(m, {-0.03f, 0, -0.03f}, {0.03f, 1.0f, 0.03f}, kDarkWood, kDarkWood);
             // The cloth starts at x = 0.03, the face of the pole, and hangs to one side only.
             AddBox(m, {0.03f, 0.65f, -0.02f}, {0.4f, 0.95f, 0.02f}, {0.80f, 0.12f, 0.10f, 1},
                    {0.80f, 0.12f, 0.10f, 1});
         }},
        {"MapItem/Fence",
         [](Mesh& m) {
             AddBox(m, {-0.5f, 0.15f, -0.04f}, {0.5f, 0.22f, 0.04f}, kWood, kDarkWood);
             AddBox(m, {-0.5f, 0.32f, -0.04f}, {0.5f, 0.38f, 0.04f}, kWood, kDarkWood);
             AddBox(m, {-0.45f, 0, -0.05f}, {-0.35f, 0.45f, 0.05f}, kWood, kDarkWood);
             AddBox(m, {0.35f, 0, -0.05f}, {0.45f, 0.45f, 0.05f}, kWood, kDarkWood);
         }},
        {"MapItem/WeaponRack",
         [](Mesh& m) {
             AddBox(m, {-0.35f, 0, -0.1f}, {0.35f, 0.08f, 0.1f}, kWood, kDarkWood);
             AddBox(m, {-0.3f, 0.08f, -0.03f}, {-0.25f, 0.7f, 0.03f}, kStone, kStone);
             AddBox(m, {-0.05f, 0.08f, -0.03f}, {0.0f, 0.75f, 0.03f}, kStone, kStone);
             AddBox(m, {0.2f, 0.08f, -0.03f}, {0.25f, 0.7f, 0.03f}, kStone, kStone);
         }},
    };
    return shapes;
}

constexpr int kWaterSize = 32;
constexpr int kWaterFrames = 4;
constexpr float kTwoPi = 6.2831853f;

// Light ripples on a pale ground (the faces' own colours tint it): two waves that repeat across a
// tile, so neighbouring tiles join, and over the four frames, so the loop has no seam.
std::shared_ptr<engine::Picture> WaterFrame(int frame) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kWaterSize) * kWaterSize * 4);
    // A quarter turn per frame: frame 1 gives pi / 2, and a frame 4 would equal frame 0.
    const float phase = kTwoPi * static_cast<float>(frame) / kWaterFrames;
    for (int y = 0; y < kWaterSize; ++y) {
        for (int x = 0; x < kWaterSize; ++x) {
            const float u = static_cast<float>(x) / kWaterSize, v = static_cast<float>(y) / kWaterSize;
            // The factors of u and v are whole numbers, so each wave makes full turns across the
            // tile and its edges match. The second wave moves by 2 * phase, half a turn per frame,
            // and so also closes after four frames. Changing a factor to a fraction would open a
            // seam.
            const float a = std::sin(kTwoPi * (2 * u + v) - phase);
            const float b = std::sin(kTwoPi * (u - 3 * v) - 2 * phase);
            // Both sines lie within -1 and 1, so this stays between 0.74 and 0.94 before the crest
            // test, which needs a sum above 1.55 out of at most 2.
            float light = 0.84f + 0.06f * a + 0.04f * b;
            if (a + b > 1.55f)
                light = 1.0f;  // the crest of a ripple catches the light
            // Adding 0.5 rounds to the nearest byte: 0.84 * 255 = 214.2 becomes 214.
            const auto value = static_cast<std::uint8_t>(std::clamp(light, 0.0f, 1.0f) * 255 + 0.5f);
            // Four bytes per pixel, row by row: x = 1, y = 2 starts at (2 * 32 + 1) * 4 = 260.
            std::uint8_t* p = &px[static_cast<std::size_t>(y * kWaterSize + x) * 4];
            p[0] = p[1] = p[2] = value;
            p[3] = 255;
        }
    }
    return std::make_shared<engine::Picture>(kWaterSize, kWaterSize, std::move(px));
}

// Each call runs the shape into a new mesh, so items do not share one. The renderer is returned so
// that Register can give water its material.
engine::MeshRenderer* AddMesh(GameObject& item, const Shape& shape) {
    auto mesh = std::make_shared<Mesh>();
    shape(*mesh);
    auto* r = item.AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->isStatic = true;
    return r;
}

}  // namespace

const std::vector<std::shared_ptr<engine::Picture>>& MapItemLooks::WaterTopFrames() {
    // The frames are drawn on the first call only; later calls return the same pictures.
    static const std::vector<std::shared_ptr<engine::Picture>> frames = [] {
        std::vector<std::shared_ptr<engine::Picture>> made;
        for (int i = 0; i < kWaterFrames; ++i)
            made.push_back(WaterFrame(i));
        return made;
    }();
    return frames;
}

const std::shared_ptr<engine::Material>& MapItemLooks::WaterTop() {
    // One material serves all water, so changing the texture on it changes each surface that uses
    // it at once. It starts on frame 0.
    static const std::shared_ptr<engine::Material> material = [] {
        auto m = std::make_shared<engine::Material>();
        m->mainTexture = WaterTopFrames().front();
        return m;
    }();
    return material;
}

// The controller gets the very material that Register puts on water parts; with a copy, its
// changes would not reach them.
WaterController* MapItemLooks::CreateWater(engine::Transform* parent) {
    auto* water = GameObject::Create("WaterController", parent)->AddComponent<WaterController>();
    water->matWaterTop = WaterTop();
    water->texWaterTops = WaterTopFrames();
    water->TextureChangeTime = 0.15f;
    return water;
}

bool MapItemLooks::Register(const std::string& address) {
    auto it = Shapes().find(address);
    const bool known = it != Shapes().end();
    if (!known)
        engine::Log::Warning("[Error] MapItemLooks no look for " + address);
    // An unknown address still gets a template, a magenta block, so the item stays visible on the
    // map while the warning and the false result report it. The builder below holds its own copy
    // of the look.
    const Look look = known ? it->second : Look(Block({1, 0, 1, 1}, {0.5f, 0, 0.5f, 1}));
    engine::Templates::Register(address, [address, look](engine::Transform* parent) {
        GameObject* item = GameObject::Create(address, parent);
        item->setLayer(GameGloble::Layer_Map);
        if (look.solid)
            AddMesh(*item, look.solid);
        if (look.water) {
            GameObject* host = item;
            // The item's renderer is taken by the solid part, and water needs another material, so
            // it gets a child with its own renderer. TrimHiddenFaces reads only the item's own
            // renderer and leaves that child alone.
            if (look.solid) {
                host = GameObject::Create("Water", item->transform());
                host->setLayer(GameGloble::Layer_Map);
            }
            AddMesh(*host, look.water)->sharedMaterial = WaterTop();
        }
        return item;
    });
    return known;
}

void MapItemLooks::TrimHiddenFaces() {
    // Face order of Mesh::Cube, and each face's outward normal in the item's own space.
    static const engine::Vector3 kNormals[6] = {{0, 1, 0},  {0, -1, 0}, {1, 0, 0},
                                                {-1, 0, 0}, {0, 0, 1},  {0, 0, -1}};
    // Keyed by source mesh and the mask of kept faces, so renderers that share a mesh and have the
    // same faces open share the result.
    std::map<std::pair<const Mesh*, int>, std::shared_ptr<Mesh>> trimmed;
    for (const engine::Ref<GameObject>& item : MapItemManager::lstItems()) {
        if (!item || !item->activeSelf())
            continue;
        const MapItem* placed = item->GetComponent<MapItem>();
        auto* renderer = item->GetComponent<engine::MeshRenderer>();
        if (!placed || !placed->dataMapItem || !placed->dataMapItem->CanOptimize || !renderer ||
            !renderer->mesh)
            continue;
        // Only a whole block has the six faces of a cube, in that order.
        const auto* source = renderer->mesh.get();
        if (source->vertices.size() != 24 || source->triangles.size() != 36)
            continue;
        // Rounded, not truncated: a position of 2.9999 has to mean cell 3, not 2.
        const engine::Vector3 at = item->transform()->position();
        const int x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y)),
                  z = static_cast<int>(std::lround(at.z));
        int keep = 0;
        for (int f = 0; f < 6; ++f) {
            // The normal is turned with the item, so the neighbour asked about is the one the face
            // really looks at: after a quarter turn about y, the +x face looks along z. Rounding
            // brings the result back to whole cell steps.
            const engine::Vector3 n = item->transform()->rotation() * kNormals[f];
            const int dx = static_cast<int>(std::lround(n.x)), dy = static_cast<int>(std::lround(n.y)),
                      dz = static_cast<int>(std::lround(n.z));
            // Faces that look down are dropped without asking about a neighbour.
            if (dy < 0)
                continue;
            // Bit f stands for face f: keeping only the top (0) and the +x face (2) gives 0b101,
            // or 5. If nothing is kept the mesh ends up empty, but the renderer stays.
            if (MapItemManager::CheckItemNeedActive(x + dx, y + dy, z + dz))
                keep |= 1 << f;
        }
        if (keep == 0b111111)
            continue;
        // The lookup inserts a null entry for a new key, and the reference lets the block below
        // fill it in place.
        std::shared_ptr<Mesh>& mesh = trimmed[{source, keep}];
        if (!mesh) {
            mesh = std::make_shared<Mesh>();
            for (int f = 0; f < 6; ++f) {
                if (!(keep & (1 << f)))
                    continue;
                // Taken before the four vertices go in, so kept faces close up: with faces 0 and 2
                // kept, source vertices 8 to 11 become 4 to 7.
                const int base = static_cast<int>(mesh->vertices.size());
                for (int v = 0; v < 4; ++v) {
                    mesh->vertices.push_back(source->vertices[static_cast<std::size_t>(f * 4 + v)]);
                    // Colours and uv are copied only if the source has them, which keeps the lists
                    // in step with the vertices.
                    if (!source->colors.empty())
                        mesh->colors.push_back(source->colors[static_cast<std::size_t>(f * 4 + v)]);
                    if (!source->uv.empty())
                        mesh->uv.push_back(source->uv[static_cast<std::size_t>(f * 4 + v)]);
                }
                // Splits the face's four corners into two triangles along the line from corner 0
                // to corner 2.
                for (int i : {0, 1, 2, 0, 2, 3})
                    mesh->triangles.push_back(base + i);
            }
        }
        // Only this renderer's pointer changes; the source mesh is not edited, so another renderer
        // using it keeps its full box. A trimmed mesh has fewer than 24 vertices, so a second run
        // skips it and brings no face back.
        renderer->mesh = mesh;
    }
}

int MapItemLooks::RegisterAll() {
    int count = 0;
    for (const auto& row : GameGloble::tbMapItems.Items) {
        // Rows without an asset name are skipped. The result of Register is not looked at, so the
        // count includes addresses that got the magenta block, and a name used by two rows is
        // registered and counted twice.
        if (!row->AssetName.empty()) {
            Register(row->AssetName);
            ++count;
        }
    }
    return count;
}
