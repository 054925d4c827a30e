/*
 * Lays tiles over cells and takes them away again, along two paths. Move, attack-area and
 * attack-cell tiles come from Hand, which moves a tile from an idle queue to a shown list, and go
 * back through Pool. Adviser tiles skip the queues and are built under the root of their kind,
 * which is then switched on or off. OnCreated makes the roots, and the templates must be set
 * before tiles are asked for.
 */
#include "units/AreaManager.h"

#include <fmt/format.h>

#include "data/GameGloble.h"
#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderers.h"

namespace {

// Indexed by the value of AdviserAreaType, so the order must match the enum: FuBing is 1 and reads
// the second name. A kind added to the enum needs its name here too.
constexpr const char* kTypeNames[] = {"XianJing", "FuBing",  "YuanBing", "ChaoFeng", "LiJian",
                                      "JiJiang",  "GongXin", "HuanBing", "CeFan"};

engine::SpriteRenderer* TileSprite(engine::GameObject* tile) {
    return tile->GetComponentInChildren<engine::SpriteRenderer>(true);
}
engine::BoxCollider* TileBox(engine::GameObject* tile) {
    return tile->GetComponentInChildren<engine::BoxCollider>(true);
}

}  // namespace

std::shared_ptr<engine::ObjectTemplate> AreaManager::MakeTileTemplate(const std::string& name,
                                                                      engine::ColorF color) {
    return std::make_shared<engine::ObjectTemplate>(name, [name, color](engine::Transform* parent) {
        engine::GameObject* tile = engine::GameObject::Create(name, parent);
        tile->setLayer(GameGloble::Layer_Area);
        auto* sprite = tile->AddComponent<engine::SpriteRenderer>();
        sprite->color = color;
        // Cells lie 1 apart, so 0.94 leaves a 0.06 gap between neighbouring tiles, while the box
        // below spans the full 1 × 1 and leaves none.
        sprite->size = {0.94f, 0.94f};
        sprite->isStatic = true;
        // A tile lies in the plane of the block top it covers; without the offset the painter's sort
        // puts one of the top's two triangles over it.
        sprite->depthOffset = 0.3f;
        auto* box = tile->AddComponent<engine::BoxCollider>();
        box->size = {1, 0.02f, 1};
        return tile;
    });
}

void AreaManager::UseGeneratedTemplates() {
    TemplateMoveArea = MakeTileTemplate("MoveArea", {1, 1, 1, 1});
    TemplateAttackArea = MakeTileTemplate("AttackArea", {1, 0.45f, 0.2f, 0.5f});
    TemplateAttackCell = MakeTileTemplate("AttackCell", {1, 0.1f, 0.1f, 0.7f});
    TemplateAdviserArea = MakeTileTemplate("AdviserArea", {0.7f, 0.35f, 0.95f, 0.5f});
    TemplateAdviserArea_FuBing = MakeTileTemplate("AdviserArea_FuBing", {0.2f, 0.8f, 0.35f, 0.5f});
    TemplateAdviserArea_YuanBing = MakeTileTemplate("AdviserArea_YuanBing", {0.95f, 0.85f, 0.2f, 0.5f});
}

void AreaManager::OnCreated() {
    SingletonBehaviour<AreaManager>::OnCreated();
    // Roots are added in enum order, so a root's index equals its kind's value, which AreaRoot
    // relies on. The loop ends at CeFan, which must therefore stay the last kind.
    for (int t = 0; t <= static_cast<int>(AdviserAreaType::CeFan); ++t)
        areaRoots.emplace_back(NewRootObj(static_cast<AdviserAreaType>(t)));
}

engine::GameObject* AreaManager::NewRootObj(AdviserAreaType areaType) {
    return engine::GameObject::Create(kTypeNames[static_cast<int>(areaType)], transform());
}

engine::GameObject* AreaManager::AreaRoot(AdviserAreaType type) const {
    // A negative value turns into a huge unsigned one, so the single comparison below rejects both
    // ends; it also gives null while areaRoots is still empty.
    const auto i = static_cast<std::size_t>(type);
    return i < areaRoots.size() ? areaRoots[i].get() : nullptr;
}

bool AreaManager::ValidType(AdviserAreaType type, const char* operation) {
    const int t = static_cast<int>(type);
    if (t >= 0 && t <= static_cast<int>(AdviserAreaType::CeFan))
        return true;
    engine::Log::Warning(fmt::format("[Error] AreaManager.{0} no area kind {1}", operation, t));
    return false;
}

engine::GameObject* AreaManager::Hand(std::deque<engine::Ref<engine::GameObject>>& idle,
                                      std::vector<engine::Ref<engine::GameObject>>& shown,
                                      const std::shared_ptr<engine::ObjectTemplate>& tmpl) {
    engine::GameObject* tile = nullptr;
    // A queued tile may have been destroyed since it was hidden, so null entries are skipped: with
    // two of them ahead of a live tile, three are popped.
    while (!idle.empty() && !tile) {
        tile = idle.front().get();
        idle.pop_front();
    }
    if (tile) {
        tile->SetActive(true);
    } else {
        if (!tmpl) {
            engine::Log::Warning("[Error] AreaManager has no tile template");
            return nullptr;
        }
        tile = tmpl->Build(transform(), false);
    }
    shown.emplace_back(tile);
    return tile;
}

engine::GameObject* AreaManager::GetMoveAreaObj(bool isOur) {
    engine::GameObject* tile = Hand(idleMoveAreas, lstMoveAreas, TemplateMoveArea);
    if (tile) {
        // A reused tile may still have the other side's colour, so it is set at each hand-out,
        // alpha included.
        if (auto* s = TileSprite(tile))
            s->color = isOur ? OurMoveAreaColor : OtherMoveAreaColor;
    }
    return tile;
}

engine::GameObject* AreaManager::GetAttackAreaObj() {
    return Hand(idleAttackAreas, lstAttackAreas, TemplateAttackArea);
}

engine::GameObject* AreaManager::GetAttackCellObj() {
    return Hand(idleAttackCells, lstAttackCells, TemplateAttackCell);
}

int AreaManager::FuBingCount() const {
    engine::GameObject* root = AreaRoot(AdviserAreaType::FuBing);
    if (!root)
        return 0;
    // Activity isn't tested, so tiles under a hidden root count too; two tiles on one cell count
    // as two.
    int count = 0;
    for (engine::Transform* child : root->transform()->children())
        count += child->IsAlive() ? 1 : 0;
    return count;
}

void AreaManager::ShowMoveArea(engine::Vector3 pos, const std::vector<engine::Vector2Int>& vector2s,
                               bool isOur) {
    // Only the height of pos is used, and cell.y becomes z: cell (3, 5) with pos.y 1 lands at (3,
    // 1.06, 5) with the default OffsetY.
    for (engine::Vector2Int cell : vector2s) {
        if (engine::GameObject* tile = GetMoveAreaObj(isOur))
            tile->transform()->setLocalPosition(
                {static_cast<float>(cell.x), pos.y + OffsetY, static_cast<float>(cell.y)});
    }
}

void AreaManager::ShowMoveArea(engine::Vector3 pos, const std::vector<engine::Vector2Int>& vector2s,
                               bool isOur, engine::Vector2Int limitPos) {
    for (engine::Vector2Int cell : vector2s) {
        engine::GameObject* tile = GetMoveAreaObj(isOur);
        if (!tile)
            continue;
        tile->transform()->setLocalPosition(
            {static_cast<float>(cell.x), pos.y + OffsetY, static_cast<float>(cell.y)});
        // The limitPos tile keeps its collider and its colour; the rest are faded and lose their
        // collider. If limitPos isn't in the list, every tile ends up disabled.
        if (cell == limitPos)
            continue;
        if (auto* box = TileBox(tile))
            box->setEnabled(false);
        if (auto* s = TileSprite(tile))
            s->color.a = 0.5f;
    }
}

void AreaManager::ShowAttackArea(const std::vector<engine::Vector3>* areas, bool layerFlag) {
    if (!areas)
        return;
    // Replaces the old tiles, unlike ShowMoveArea and ShowAttackCell, which add to theirs. Null
    // returns before this and leaves the tiles up; an empty list clears them.
    HideAttackArea();
    for (engine::Vector3 p : *areas) {
        if (engine::GameObject* tile = GetAttackAreaObj()) {
            tile->setLayer(layerFlag ? GameGloble::Layer_Area : 0);
            // The extra 0.02 lifts attack tiles above move tiles on the same cell, so the two
            // don't share a plane.
            tile->transform()->setLocalPosition({p.x, p.y + OffsetY + 0.02f, p.z});
        }
    }
}

void AreaManager::ShowAttackCell(const std::vector<engine::Vector3>* areas) {
    if (!areas)
        return;
    for (engine::Vector3 p : *areas) {
        if (engine::GameObject* tile = GetAttackCellObj())
            tile->transform()->setLocalPosition({p.x, p.y + OffsetY + 0.02f, p.z});
    }
}

void AreaManager::Pool(std::vector<engine::Ref<engine::GameObject>>& shown,
                       std::deque<engine::Ref<engine::GameObject>>& idle) {
    for (const auto& tile : shown) {
        if (!tile)
            continue;
        tile->SetActive(false);
        idle.push_back(tile);
    }
    // Without the clear, a second hide would queue the same tile twice and Hand could later give
    // it out for two cells.
    shown.clear();
}

void AreaManager::HideMoveArea() {
    // Undoes the limitPos form of ShowMoveArea, with the disabled collider as the mark. It has to
    // run before Pool, which empties the list, or a reused tile would come back without its
    // collider.
    for (const auto& tile : lstMoveAreas) {
        if (!tile)
            continue;
        auto* box = TileBox(tile.get());
        if (box && !box->enabled()) {
            box->setEnabled(true);
            if (auto* s = TileSprite(tile.get()))
                s->color.a = 1;
        }
    }
    Pool(lstMoveAreas, idleMoveAreas);
}

void AreaManager::HideAttackArea() {
    Pool(lstAttackAreas, idleAttackAreas);
}

void AreaManager::HideAttackCells() {
    Pool(lstAttackCells, idleAttackCells);
}

void AreaManager::AddAdviserArea(const std::vector<engine::Vector3>& areas, AdviserAreaType aaType) {
    if (!ValidType(aaType, "AddAdviserArea"))
        return;
    const auto& tmpl = aaType == AdviserAreaType::YuanBing ? TemplateAdviserArea_YuanBing
                       : aaType == AdviserAreaType::FuBing ? TemplateAdviserArea_FuBing
                                                           : TemplateAdviserArea;
    if (!tmpl) {
        engine::Log::Warning("[Error] AreaManager.AddAdviserArea has no tile template");
        return;
    }
    engine::Transform* root = AreaRoot(aaType)->transform();
    for (engine::Vector3 p : areas) {
        engine::GameObject* tile = tmpl->Build(root, false);
        tile->setLayer(GameGloble::Layer_Area);
        tile->transform()->setLocalPosition({p.x, p.y + OffsetY, p.z});
        lstAdviserAreas.emplace_back(tile);
    }
}

void AreaManager::ShowAdviserArea(AdviserAreaType aaType) {
    if (!ValidType(aaType, "ShowAdviserArea"))
        return;
    HideAdviserArea();
    AreaRoot(aaType)->SetActive(true);
}

void AreaManager::HideAdviserArea() {
    for (const auto& root : areaRoots) {
        if (root)
            root->SetActive(false);
    }
}

void AreaManager::ClearAdviserArea() {
    for (const auto& tile : lstAdviserAreas) {
        if (tile)
            engine::DestroyImmediate(tile.get());
    }
    lstAdviserAreas.clear();
}

void AreaManager::HideAll() {
    HideMoveArea();
    HideAttackArea();
    HideAttackCells();
    // Adviser tiles are destroyed here, not just hidden, so they must be added again before
    // ShowAdviserArea has something to show.
    ClearAdviserArea();
}
