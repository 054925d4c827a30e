/*
 * Builds a viewable battle scene from map data. Show registers the looks and figures, fills
 * MapItemManager with the map's items, lets PlaceFigures put the units on walkable cells, and
 * finally creates the camera and aims it at the middle. The steps build on each other: templates
 * need the registered looks, and figures and camera take their positions from MapItemManager. The
 * cells left over stay in one static list, which FreeCells exposes and the next Show refills.
 */
#include "presentation/BattleMapView.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include <set>
#include <utility>
#include <vector>

#include "data/GameGloble.h"
#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderers.h"
#include "presentation/CameraControler.h"
#include "presentation/MapItemLooks.h"
#include "units/MapItemManager.h"

using engine::Vector3;

namespace {

constexpr int kFigureW = 32;
constexpr int kFigureH = 48;

// A standing figure: a banner colour body, a face, a helmet and a dark outline.
std::vector<std::uint8_t> Figure(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kFigureW) * kFigureH * 4, 0);
    auto put = [&](int x, int y, std::uint8_t pr, std::uint8_t pg, std::uint8_t pb) {
        std::uint8_t* p = &px[static_cast<std::size_t>(y * kFigureW + x) * 4];
        p[0] = pr;
        p[1] = pg;
        p[2] = pb;
        p[3] = 255;
    };
    for (int y = 0; y < kFigureH; ++y) {
        for (int x = 0; x < kFigureW; ++x) {
            const int dx = x - kFigureW / 2;
            // The circle leaves row 4 empty, since 6 * 6 = 36 exceeds 30, so the head fills rows 5
            // to 15 and the helmet covers rows 5 to 8.
            const bool head = y >= 4 && y < 16 && dx * dx + (y - 10) * (y - 10) <= 30;
            const bool helmet = head && y < 9;
            // The half width grows from 6 at row 16 to 6 + 23 / 4 = 11 at row 39, which gives the
            // body its flared shape.
            const bool body = y >= 16 && y < 40 && std::abs(dx) <= 6 + (y - 16) / 4;
            // The legs fill columns 10 to 14 and 18 to 22 and end at row 46, leaving row 47 for
            // the outline.
            const bool legs = y >= 40 && y < 47 && (std::abs(dx + 4) <= 2 || std::abs(dx - 4) <= 2);
            if (helmet)
                put(x, y, 90, 90, 96);
            else if (head)
                put(x, y, 236, 200, 160);
            else if (body)
                put(x, y, r, g, b);
            else if (legs)
                put(x, y, 60, 44, 30);
        }
    }
    // Outline: any empty pixel next to a filled one.
    std::vector<std::uint8_t> out = px;
    // Filled pixels are looked up in px while the outline goes to out. With a single buffer, fresh
    // outline pixels would count as filled and the dark edge would spread.
    for (int y = 0; y < kFigureH; ++y) {
        for (int x = 0; x < kFigureW; ++x) {
            if (px[static_cast<std::size_t>(y * kFigureW + x) * 4 + 3] != 0)
                continue;
            for (auto [ox, oy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + ox, ny = y + oy;
                if (nx >= 0 && ny >= 0 && nx < kFigureW && ny < kFigureH &&
                    px[static_cast<std::size_t>(ny * kFigureW + nx) * 4 + 3] != 0) {
                    std::uint8_t* p = &out[static_cast<std::size_t>(y * kFigureW + x) * 4];
                    p[0] = p[1] = p[2] = 20;
                    p[3] = 255;
                    break;
                }
            }
        }
    }
    return out;
}

// The caller must keep x and y inside the map, as nothing is checked here. Cells lie row by row:
// on a map 20 wide, (3, 2) is index 3 + 2 * 20 = 43. Cell value 0, a value without a table row and
// a moveOffset1 of -99 or less all count as not walkable.
bool Walkable(const DbMapData& map, int x, int y) {
    const std::uint8_t cell = map.CellsData()[static_cast<std::size_t>(x + y * map.SizeWidth)];
    if (cell == 0)
        return false;
    const TbMapCellData* row = GameGloble::mapCells.Find(cell);
    return row && row->moveOffset1 > -99;
}

std::vector<GamePos>& Free() {
    static std::vector<GamePos> cells;
    return cells;
}

void PlaceFigures(const DbMapData& map, int units) {
    const int w = map.SizeWidth, h = map.SizeHeight;
    // Cleared before the size check, so a map whose cell data does not match its size yields no
    // figures and an empty list rather than the previous map's cells.
    Free().clear();
    if (map.CellsData().size() != static_cast<std::size_t>(w) * h)
        return;
    std::set<std::pair<int, int>> used;
    // An odd unit goes to our side: 5 units give 3 of ours and 2 of the enemy's.
    const int ours = (units + 1) / 2;
    for (int n = 0; n < units; ++n) {
        const bool our = n < ours;
        // Diagonals outwards from the corner of the side.
        bool placed = false;
        // Each unit searches again from its corner and skips cells in used, which both sides
        // share. On an open 10 x 8 map ours take (0, 0), (0, 1), (1, 0) and the enemy's the
        // mirrored (9, 7), (9, 6), (8, 7). The bound w + h covers the farthest diagonal, w + h -
        // 2; a unit that finds no cell is left out.
        for (int d = 0; d < w + h && !placed; ++d) {
            for (int i = 0; i <= d && !placed; ++i) {
                int x = i, y = d - i;
                if (!our) {
                    x = w - 1 - x;
                    y = h - 1 - y;
                }
                if (x < 0 || y < 0 || x >= w || y >= h || used.count({x, y}) || !Walkable(map, x, y))
                    continue;
                used.insert({x, y});
                engine::GameObject* go = engine::GameObject::Create(fmt::format("Unit_{}", n));
                go->setLayer(GameGloble::Layer_Actor);
                go->transform()->setPosition(MapItemManager::GetLandPos(GamePos(x, y)));
                auto* sprite = go->AddComponent<engine::SpriteRenderer>();
                sprite->sprite = engine::SpriteAtlas::World().GetSprite(our ? "Unit_Our" : "Unit_Enemy");
                sprite->upright = true;
                // The ratio 0.7 to 1.05 equals the picture's 32 to 48, so the figure is not
                // stretched.
                sprite->size = {0.7f, 1.05f};
                sprite->flipX = !our;
                auto* body = go->AddComponent<engine::CapsuleCollider>();
                body->center = {0, 0.5f, 0};
                body->radius = 0.3f;
                body->height = 1;
                placed = true;
            }
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!used.count({x, y}) && Walkable(map, x, y))
                Free().emplace_back(x, y);
    // On a 10 x 8 map the middle is (4.5, 3.5), so (4, 3) has distance 1 and (0, 0) has 8. The
    // stable sort keeps equally near cells in row order, which makes the result repeatable.
    const float mx = (w - 1) / 2.0f, my = (h - 1) / 2.0f;
    std::stable_sort(Free().begin(), Free().end(), [mx, my](const GamePos& a, const GamePos& b) {
        const float da = std::abs(a.X - mx) + std::abs(a.Y - my),
                    db = std::abs(b.X - mx) + std::abs(b.Y - my);
        return da < db;
    });
}

}  // namespace

// The Has checks let every Show call this without adding the pictures twice.
void BattleMapView::RegisterFigures() {
    engine::SpriteAtlas& atlas = engine::SpriteAtlas::World();
    if (!atlas.Has("Unit_Our"))
        atlas.Add("Unit_Our", kFigureW, kFigureH, Figure(40, 90, 200), 48);
    if (!atlas.Has("Unit_Enemy"))
        atlas.Add("Unit_Enemy", kFigureW, kFigureH, Figure(190, 40, 36), 48);
}

// The reference is to the shared list, so its contents change with the next map shown; copy it to
// keep them.
const std::vector<GamePos>& BattleMapView::FreeCells() {
    return Free();
}

CameraControler* BattleMapView::Show(const std::string& mapName, int units) {
    DbMapData map;
    map.Init();
    if (!map.Load(GameGloble::MapPath(), mapName))
        return nullptr;
    return Show(map, units);
}

CameraControler* BattleMapView::Show(const DbMapData& map, int units) {
    MapItemLooks::RegisterAll();
    RegisterFigures();
    // Editor layout: every item keeps its collision volume, so a point on screen picks its block.
    MapItemManager::Init(true);
    MapItemManager::Clear();
    MapItemManager::ResetSize(map.SizeWidth, 10, map.SizeHeight);
    // One template asset per look, kept while the items are placed.
    std::map<std::string, std::shared_ptr<engine::ObjectTemplate>> templates;
    // An item whose id has no table row is logged and skipped, and the rest of the map still
    // appears.
    for (const DbMapItemData& item : map.lstItems()) {
        const TbMapItemData* row = GameGloble::tbMapItems.Find(item.ItemID);
        if (!row) {
            engine::Log::Warning(fmt::format("[Error] BattleMapView no map item {0}", item.ItemID));
            continue;
        }
        std::shared_ptr<engine::ObjectTemplate>& look = templates[row->AssetName];
        if (!look)
            look = engine::Templates::Make(row->AssetName);
        MapItemManager::AddItem(
            look.get(), row,
            {static_cast<float>(item.X), static_cast<float>(item.Y), static_cast<float>(item.Z)},
            item.Rotate);
    }
    MapItemManager::OptimizeItems(true);
    MapItemLooks::TrimHiddenFaces();
    PlaceFigures(map, units);
    CameraControler* camera = CameraControler::Create();
    MapItemLooks::CreateWater();
    // The camera's Start sets its own default view target. It must run before LookAtTarget, or it
    // would later pull the view away from the map's middle.
    engine::Engine::Step(0);  // the camera starts
    camera->ClampMoveArea({0, 0}, {static_cast<float>(map.SizeWidth), static_cast<float>(map.SizeHeight)});
    const GamePos middle(map.SizeWidth / 2, map.SizeHeight / 2);
    // A negative distance switches off the "already near enough" test, so the view always jumps.
    camera->LookAtTarget(MapItemManager::GetLandPos(middle), -1);
    return camera;
}
