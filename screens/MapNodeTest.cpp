/*
 * Shows a level's map as a board of UI cells on which the searches of MapNodeManager can be tried
 * with the mouse. NodeTestMain::Start loads the level, builds the search grid and the board from
 * the same cell bytes and puts the units on them. A click travels through the cell's callback to
 * OnNodeSelected, where the static NowToolsType, set by the toggles, picks the search. Results are
 * painted onto cells, which are remembered in lists so the next action can undo them. Hovering
 * draws markers from the grid's own links.
 */
#include "screens/MapNodeTest.h"

#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "data/DbMapData.h"
#include "data/MapTables.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "level/GameLevel.h"
#include "ui/PanelKit.h"
#include "units/MapNodeManager.h"

namespace MapNodeTest {

namespace {

// A name with a '/' is the path of a level file anywhere (a test fixture); any other is a file of
// the content root's levels.
std::shared_ptr<GameLevel> LoadLevel(const std::string& name) {
    if (name.find('/') == std::string::npos)
        return GameLevel::Load("", name);
    std::optional<std::string> text = engine::ReadTextFile(name);
    if (!text)
        return nullptr;
    // Only the last part of the path is passed on as the level's name.
    return GameLevel::LoadText(*text, std::filesystem::path(name).filename().string());
}

// Turns a distance in cells into one in board units: with a cell size of 40, (-1, 2) gives (-40,
// 80). It also serves for an absolute cell, as the distance from cell (0, 0).
engine::Vector2 Offset(GamePos d, int cellSize) {
    return {static_cast<float>(cellSize * d.X), static_cast<float>(cellSize * d.Y)};
}

const engine::ColorF kBlue{0, 0, 1, 1};
const engine::ColorF kRed{1, 0, 0, 1};

}  // namespace

const engine::ColorF UIMapNode::ColSelect{1, 0.92f, 0.016f, 1};

void UIMapNode::Awake() {
    rect_ = engine::ui::RectTransform::Of(gameObject());
    BG = PanelKit::Get<engine::ui::Image>(gameObject(), "BG");
    Area = PanelKit::Get<engine::ui::Image>(gameObject(), "Area");
    Path = PanelKit::Get<engine::ui::Image>(gameObject(), "Path");
    Actor = PanelKit::Get<engine::ui::Image>(gameObject(), "Actor");
    ltText = PanelKit::Get<engine::ui::Text>(gameObject(), "lt");
    lbText = PanelKit::Get<engine::ui::Text>(gameObject(), "lb");
    rtText = PanelKit::Get<engine::ui::Text>(gameObject(), "rt");
    rbText = PanelKit::Get<engine::ui::Text>(gameObject(), "rb");
    // The overlays start hidden and the corner texts empty, whatever the template shows; later
    // calls turn on just what a cell needs.
    PanelKit::SetActive(Area.get(), false);
    PanelKit::SetActive(Path.get(), false);
    PanelKit::SetActive(Actor.get(), false);
    for (auto* text : {ltText.get(), lbText.get(), rtText.get(), rbText.get()})
        if (text)
            text->text.clear();
}

engine::Vector2 UIMapNode::localPosition() const {
    return rect_ ? rect_->anchoredPosition : engine::Vector2{};
}

void UIMapNode::SetActorInfo(int moveRange, ActorGroupType camp, ActorArmClass armClass) {
    moveRange_ = moveRange;
    camp_ = camp;
    armClass_ = armClass;
    // The values above are stored even without a marker image, because the tools read them from
    // the cell when it is clicked.
    if (!Actor)
        return;
    switch (camp) {
        case ActorGroupType::Our:
            Actor->color = {0, 0, 1, 1};
            break;
        case ActorGroupType::Friend:
            Actor->color = {0, 1, 0, 1};
            break;
        case ActorGroupType::Enemy:
            Actor->color = {1, 0, 0, 1};
            break;
        // Any other camp leaves the marker as it was, hidden on a fresh cell.
        default:
            return;
    }
    PanelKit::SetActive(Actor.get(), true);
}

void UIMapNode::SetPos(int x, int y) {
    mapPos_ = {x, y};
    if (rect_) {
        // The step is the cell's own size, while the markers move by the board's CellSize; the two
        // have to agree or the markers drift off their cells. A 40 by 40 cell at (3, 2) lands on
        // (120, 80).
        const engine::ui::Rect r = rect_->rect();
        rect_->anchoredPosition = {r.width * static_cast<float>(x), r.height * static_cast<float>(y)};
    }
    if (ltText)
        ltText->text = fmt::format("({0}, {1})", x, y);
}

void UIMapNode::ShowArea(engine::ColorF color) {
    if (!Area)
        return;
    // Whatever alpha the caller passes, the overlay is half transparent so the cell stays visible
    // beneath it.
    color.a = 0.5f;
    Area->color = color;
    PanelKit::SetActive(Area.get(), true);
}

void UIMapNode::HideArea() {
    PanelKit::SetActive(Area.get(), false);
}

void UIMapNode::ShowPath(ActorDir dir) {
    if (!Path)
        return;
    // The angles turn a picture that points right when unrotated: 90 degrees about z makes it
    // point up.
    float angle = 0;
    bool turn = true;
    switch (dir) {
        case ActorDir::Up:
            angle = 90;
            break;
        case ActorDir::Right:
            angle = 0;
            break;
        case ActorDir::Down:
            angle = -90;
            break;
        case ActorDir::Left:
            angle = -180;
            break;
        // A step without one of the four directions still shows the image, in the rotation it last
        // had.
        default:
            turn = false;
    }
    if (turn)
        Path->transform()->setLocalEulerAngles({0, 0, angle});
    PanelKit::SetActive(Path.get(), true);
}

void UIMapNode::HidePath() {
    PanelKit::SetActive(Path.get(), false);
}

// Fills three corners from the search grid; null blanks them. The fourth corner keeps the
// coordinates SetPos wrote.
void UIMapNode::SetNodeInfo(const MapNode* info) {
    if (!rtText || !rbText || !lbText)
        return;
    if (!info) {
        rtText->text.clear();
        rbText->text.clear();
        lbText->text.clear();
        return;
    }
    // Negative values mean nothing to show and print as blanks, while 0 is printed.
    rtText->text = info->TempFlag < 0 ? "" : std::to_string(info->TempFlag);
    rbText->text = info->TempMove < 0 ? "" : std::to_string(info->TempMove);
    const std::string name = info->CellData ? info->CellData->Name : "";
    // The cost follows the name in brackets, as in "name(2)"; a cost of 0 leaves the name alone.
    lbText->text = info->MoveCost != 0 ? fmt::format("{0}({1})", name, info->MoveCost) : name;
}

void UIMapNode::OnPointerEnter(const engine::ui::PointerEventData&) {
    if (BG) {
        // OnPointerExit puts this colour back, so it has to be read before the highlight replaces
        // it.
        oldColor = BG->color;
        BG->color = ColSelect;
    }
    if (auto* board = UIMapNodeManager::Instance())
        board->ShowArounds(this);
}

void UIMapNode::OnPointerExit(const engine::ui::PointerEventData&) {
    if (BG)
        BG->color = oldColor;
    if (auto* board = UIMapNodeManager::Instance())
        board->ShowArounds(nullptr);
}

void UIMapNode::OnPointerClick(const engine::ui::PointerEventData& data) {
    if (data.button == 0 && OnSelectedEvent)
        OnSelectedEvent(this);
    else if (data.button == 1 && OnRightClickEvent)
        OnRightClickEvent(this);
}

// ---- the board ----

engine::Vector2 UIMapNodeManager::localPosition() const {
    return rect_ ? rect_->anchoredPosition : engine::Vector2{};
}

void UIMapNodeManager::Start() {
    for (auto* go : {ObjNodeTemplate.get(), ObjSelect.get(), ObjParent.get(), ObjBeAttack.get()})
        if (go)
            go->SetActive(false);
    for (auto& go : ObjArounds)
        if (go)
            go->SetActive(false);
    // Init may run before this: it skips centring while rect_ is null, and the call below then
    // centres with the sizes Init has stored.
    rect_ = engine::ui::RectTransform::Of(gameObject());
    Centre();
}

// Cells grow right and up from the board's origin, so the origin moves back by half the board: 20
// by 15 cells of 40 put it at (-400, -300).
void UIMapNodeManager::Centre() {
    rect_->anchoredPosition = {static_cast<float>(-(CellSize * SizeW) / 2),
                               static_cast<float>(-(CellSize * SizeH) / 2)};
}

void UIMapNodeManager::Clear() {
    // Destroyed at once rather than at the end of the frame, so the old cells are gone before Init
    // adds new ones.
    for (auto& node : NodeList)
        if (node)
            engine::DestroyImmediate(node->gameObject());
    NodeList.clear();
}

// Replaces the whole board. The bytes come row by row while Nodes is indexed by column first: on a
// board 20 wide, cell (3, 2) is byte 43 and Nodes[3][2].
void UIMapNodeManager::Init(int sizeW, int sizeH, std::span<const uint8_t> datas) {
    Clear();
    SizeW = sizeW;
    SizeH = sizeH;
    if (rect_)
        Centre();
    // Negative sizes count as 0, since a cast to an unsigned size would ask for a huge vector.
    Nodes.assign(static_cast<std::size_t>(std::max(sizeW, 0)),
                 std::vector<engine::Ref<UIMapNode>>(static_cast<std::size_t>(std::max(sizeH, 0))));
    for (int x = 0; x < sizeW; ++x) {
        for (int y = 0; y < sizeH; ++y) {
            const std::size_t i = static_cast<std::size_t>(x + y * sizeW);
            // A zero byte, or one past the end of the data, leaves an empty slot, so GetNode can
            // return null inside the board too.
            if (i < datas.size() && datas[i] != 0)
                Nodes[x][y] = engine::Ref<UIMapNode>(AddNode(x, y, datas[i]));
        }
    }
}

// The cell's byte is not used here; Init has already made sure that it is not 0.
UIMapNode* UIMapNodeManager::AddNode(int x, int y, uint8_t) {
    if (!ObjNodeTemplate) {
        engine::Log::Error("UIMapNodeManager AddNode: no cell template");
        return nullptr;
    }
    engine::GameObject* go =
        engine::CloneUnder(ObjNodeTemplate.get(), ObjNodeTemplate->transform()->parent());
    // The template was switched off in Start, so its copy has to be switched on.
    go->SetActive(true);
    auto* node = go->GetComponent<UIMapNode>();
    if (!node) {
        engine::Log::Error("UIMapNodeManager AddNode: the cell template has no UIMapNode");
        return nullptr;
    }
    node->SetPos(x, y);
    NodeList.emplace_back(node);
    return node;
}

// Null for a cell off the board as well as for an empty slot; callers have to test for both. The
// check against Nodes covers sizes that are set while no cells have been built yet.
UIMapNode* UIMapNodeManager::GetNode(GamePos cell) const {
    if (cell.X < 0 || cell.X >= SizeW || cell.Y < 0 || cell.Y >= SizeH ||
        static_cast<std::size_t>(cell.X) >= Nodes.size())
        return nullptr;
    return Nodes[cell.X][cell.Y].get();
}

void UIMapNodeManager::PlaceMarker(engine::GameObject* marker, engine::Vector2 offset) {
    if (!marker)
        return;
    marker->SetActive(true);
    // Offsets count from the board's origin, and the board's own position is added because the
    // markers do not move with it.
    engine::ui::RectTransform::Of(marker)->anchoredPosition = localPosition() + offset;
}

void UIMapNodeManager::SelectNode(UIMapNode* node) {
    if (!node) {
        if (ObjSelect)
            ObjSelect->SetActive(false);
        return;
    }
    PlaceMarker(ObjSelect.get(), node->localPosition());
}

// Marks the neighbours and the search parent of the hovered cell, or hides those markers for null.
// The links come from the search grid, so the parent shown is the one currently stored there.
void UIMapNodeManager::ShowArounds(UIMapNode* node) {
    if (!node) {
        for (auto& go : ObjArounds)
            if (go)
                go->SetActive(false);
        if (ObjParent)
            ObjParent->SetActive(false);
        return;
    }
    const MapNode* grid = MapNodeManager::GetNode(node->MapPos());
    // At most four markers are used, one for each entry read from NearNodes, in the same order.
    for (std::size_t k = 0; k < ObjArounds.size() && k < 4; ++k) {
        const MapNode* near = grid ? grid->NearNodes[k] : nullptr;
        if (near) {
            // The difference of the two grid positions gives the direction: from (3, 2) to (4, 2)
            // it is (1, 0), one cell size to the right.
            const GamePos d{near->Pos.X - grid->Pos.X, near->Pos.Y - grid->Pos.Y};
            PlaceMarker(ObjArounds[k].get(), node->localPosition() + Offset(d, CellSize));
        } else if (ObjArounds[k]) {
            ObjArounds[k]->SetActive(false);
        }
    }
    if (grid && grid->Parent) {
        const GamePos d{grid->Parent->Pos.X - grid->Pos.X, grid->Parent->Pos.Y - grid->Pos.Y};
        PlaceMarker(ObjParent.get(), node->localPosition() + Offset(d, CellSize));
    } else if (ObjParent) {
        ObjParent->SetActive(false);
    }
    // (0, 0) stands for no attack position; HideAttackArea writes the same value to clear it.
    if (node->BeAttackPos == GamePos{0, 0}) {
        if (ObjBeAttack)
            ObjBeAttack->SetActive(false);
    } else {
        engine::Log::Info(fmt::format("({0}, {1})", node->BeAttackPos.X, node->BeAttackPos.Y));
        // BeAttackPos is a cell of the map and not a distance from this one, so the hovered cell's
        // position is not added.
        PlaceMarker(ObjBeAttack.get(), Offset(node->BeAttackPos, CellSize));
    }
}

// ---- the tool toggles ----

ToolsType UI_MNT_ToolsItem::NowToolsType = ToolsType::MoveArea;
// A single handler shared by all toggles, not a list: assigning a new one replaces the last.
std::function<void(ToolsType)> UI_MNT_ToolsItem::OnToolsTypeChangedEvent;

void UI_MNT_ToolsItem::Start() {
    if (auto* toggle = gameObject()->GetComponent<engine::ui::Toggle>())
        toggle->onValueChanged.AddListener([self = engine::Ref<UI_MNT_ToolsItem>(this)](bool value) {
            if (self)
                self->OnValueChanged(value);
        });
}

void UI_MNT_ToolsItem::OnValueChanged(bool value) {
    // A toggle being switched off reports too; reacting only to the one switched on gives one
    // change per choice.
    if (!value)
        return;
    NowToolsType = Type;
    if (OnToolsTypeChangedEvent)
        OnToolsTypeChangedEvent(NowToolsType);
}

// ---- the controller ----

void NodeTestMain::Start() {
    // The tables come first because the unit loop below looks up heroes and weapons in them.
    GameGloble::LoadTable();
    UI_MNT_ToolsItem::OnToolsTypeChangedEvent = [self = engine::Ref<NodeTestMain>(this)](ToolsType type) {
        if (self)
            self->OnToolsTypeChanged(type);
    };
    auto level = LoadLevel(LevelName);
    if (!level) {
        engine::Log::Error("NodeTestMain: level " + LevelName + " cannot be read");
        return;
    }
    DbMapData map;
    map.Init();
    if (!map.LoadFromFile(GameGloble::MapPath() + level->Map)) {
        engine::Log::Error("NodeTestMain: map " + level->Map + " of level " + LevelName + " cannot be read");
        return;
    }
    UIMapNodeManager* board = UIMapNodeManager::Instance();
    if (!board) {
        engine::Log::Error("NodeTestMain: the scene has no board");
        return;
    }
    const std::vector<uint8_t>& cells = map.CellsData();
    // Grid and board get the same sizes and bytes, so a GamePos names the same place in both; the
    // tools rely on this when they paint search results.
    MapNodeManager::Init(map.SizeWidth, map.SizeHeight, cells);
    board->Init(map.SizeWidth, map.SizeHeight, cells);
    // NodeList holds only cells that were really built, unlike Nodes, so no null test is needed
    // here.
    for (auto& node : board->NodeList)
        node->OnSelectedEvent = [self = engine::Ref<NodeTestMain>(this)](UIMapNode* n) {
            if (self)
                self->OnNodeSelected(n);
        };

    for (const auto& actor : level->Actors) {
        const GamePos cell{actor->Pos.x, actor->Pos.y};
        UIMapNode* node = board->GetNode(cell);
        if (!node) {
            engine::Log::Warning(fmt::format("NodeTestMain: unit Guid={0} at ({1}, {2}) is off the board",
                                             actor->Guid, cell.X, cell.Y));
            continue;
        }
        const TbActorData* row = GameGloble::actors.Find(actor->ActorId);
        if (!row) {
            engine::Log::Warning(fmt::format("NodeTestMain: unit Guid={0} has unknown hero id {1}",
                                             actor->Guid, actor->ActorId));
            continue;
        }
        node->gameObject()->setName(node->gameObject()->name() + fmt::format("(Guid:{0})", actor->Guid));
        node->SetActorInfo(row->initialMove, actor->Camp, static_cast<ActorArmClass>(row->armClass));
        // An id of 0 means the unit brings no weapon of its own and the hero's default is used. If
        // that has no row either, the cell keeps its previous range.
        const int weaponId = actor->Weapon.Id != 0 ? actor->Weapon.Id : row->defWeaponId;
        if (const TbWeaponData* weapon = GameGloble::weapons.Find(weaponId)) {
            node->WpRangeMin = weapon->attackDistanceMin;
            node->WpRangeMax = weapon->attackDistanceMax;
        }
        // The cell's object is registered as the unit itself, which is why the AttackTargets tool
        // can get a UIMapNode back from a found target.
        MapNodeManager::RefreshMapNodeActorInfo(cell, node->gameObject(), actor->Camp);
    }
}

void NodeTestMain::Select(UIMapNode* node) {
    SelectedNode = engine::Ref<UIMapNode>(node);
    if (auto* board = UIMapNodeManager::Instance())
        board->SelectNode(node);
}

void NodeTestMain::ClearSelection() {
    // Only the reference is dropped; the selection frame stays where it is until SelectNode moves
    // or hides it.
    SelectedNode = nullptr;
}

void NodeTestMain::OnNodeSelected(UIMapNode* node) {
    // A second click on the selected cell does nothing, so it neither repeats the search nor ends
    // the selection.
    if (!node || node == SelectedNode.get())
        return;
    const bool hasUnit = node->Camp() != ActorGroupType::None;
    UIMapNode* selected = SelectedNode.get();
    switch (UI_MNT_ToolsItem::NowToolsType) {
        case ToolsType::MoveArea:
            // Two clicks: the first, on a unit, computes its move area, the second asks for the
            // path. GetMovePath is given the end cell alone, so it depends on what that first
            // search left in the grid.
            if (selected) {
                MovePath<GamePos> path = MapNodeManager::GetMovePath(node->MapPos());
                ShowPath(path);
                ClearSelection();
            } else if (hasUnit) {
                HideMoveArea();
                HidePath();
                const auto area = MapNodeManager::GetMoveArea(node->MapPos(), node->MoveRange(),
                                                              node->ArmClass(), node->Camp(), false, false);
                ShowMoveArea(&area);
                // Has to follow HideMoveArea, which blanks the corner texts of the old area's
                // cells.
                UpdateAllNodeInfo();
                Select(node);
            }
            break;
        case ToolsType::AttackArea:
            if (hasUnit) {
                HideAttackArea();
                std::vector<GamePos> range;
                for (const auto& v : GameGloble::GetWeaponAttackRange(node->WpRangeMin, node->WpRangeMax))
                    range.emplace_back(v);
                const auto area = MapNodeManager::GetAttackArea(node->MapPos(), &range);
                // The search may return no area; null then makes ShowAttackArea paint nothing.
                ShowAttackArea(area ? &*area : nullptr);
                Select(node);
            }
            break;
        case ToolsType::Pathfinding:
            // Also two clicks, with ReadyPathfindingFlag preparing the grid from the unit's cell
            // before Pathfinding_GetPath is asked for the end cell.
            if (selected) {
                MovePath<GamePos> path = MapNodeManager::Pathfinding_GetPath(node->MapPos());
                ShowPath(path);
                ClearSelection();
            } else if (hasUnit) {
                HidePath();
                MapNodeManager::ReadyPathfindingFlag(node->MapPos());
                UpdateAllNodeInfo();
                Select(node);
            }
            break;
        case ToolsType::PathfindingTo:
            // Here the first click only selects; the whole search, start and end included, runs on
            // the second.
            if (selected) {
                std::vector<GamePos> range;
                for (const auto& v :
                     GameGloble::GetWeaponAttackRange(selected->WpRangeMin, selected->WpRangeMax))
                    range.emplace_back(v);
                std::optional<MovePath<GamePos>> path;
                engine::GameObject* target = nullptr;
                // path and target are filled by the call, and path is read only when the call
                // succeeds and has set it.
                if (MapNodeManager::GetMovePath_ToNearestEnd(selected->MapPos(), node->MapPos(),
                                                             selected->MoveRange(), selected->ArmClass(),
                                                             selected->Camp(), &range, path, target, false) &&
                    path) {
                    if (target)
                        engine::Log::Warning(target->name());
                    UpdateAllNodeInfo();
                    ShowPath(*path);
                    ClearSelection();
                } else {
                    // With no path found, the clicked cell becomes the selection and the start of
                    // the next try, even if no unit stands on it.
                    Select(node);
                }
            } else if (hasUnit) {
                HidePath();
                Select(node);
            }
            break;
        case ToolsType::AttackTargets:
            if (hasUnit) {
                HideMoveArea();
                const auto area = MapNodeManager::GetMoveArea(node->MapPos(), node->MoveRange(),
                                                              node->ArmClass(), node->Camp(), true, false);
                ShowMoveArea(&area);
                UpdateAllNodeInfo();
                // Has to come before the loop below: it resets BeAttackPos on the old targets and
                // would otherwise wipe the new value of a unit that is a target again.
                HideAttackArea();
                std::vector<GamePos> range;
                for (const auto& v : GameGloble::GetWeaponAttackRange(node->WpRangeMin, node->WpRangeMax))
                    range.emplace_back(v);
                std::vector<GamePos> targets;
                for (const TargetListNode& t :
                     MapNodeManager::GetMoveAreaTargetList(area, range, node->Camp(), true)) {
                    UIMapNode* tile = t.Actor ? t.Actor->GetComponent<UIMapNode>() : nullptr;
                    if (!tile)
                        continue;
                    // Remembers the move position belonging to this target, so hovering the target
                    // later marks that cell.
                    tile->BeAttackPos = t.MovePos;
                    targets.push_back(tile->MapPos());
                }
                // Shown after the move area because a cell has one overlay: where both cover it,
                // the red set last is what remains.
                ShowAttackArea(&targets);
                Select(node);
            }
            break;
        default:
            Select(node);
    }
}

void NodeTestMain::OnToolsTypeChanged(ToolsType) {
    // No selection is carried over to another tool, since a second click would then use a grid
    // prepared for a different search.
    ClearSelection();
    if (auto* board = UIMapNodeManager::Instance())
        board->SelectNode(nullptr);
    HideMoveArea();
    HideAttackArea();
    HidePath();
}

void NodeTestMain::UpdateAllNodeInfo() {
    UIMapNodeManager* board = UIMapNodeManager::Instance();
    if (!board)
        return;
    for (const MapNode& grid : MapNodeManager::NodeList())
        if (UIMapNode* node = board->GetNode(grid.Pos))
            node->SetNodeInfo(&grid);
}

// Paints the cells and appends them to list without clearing it; the callers hide the old area
// first. Positions without a cell on the board are skipped.
void NodeTestMain::ShowArea(const std::vector<GamePos>* areaPoints, engine::ColorF color,
                            std::vector<engine::Ref<UIMapNode>>& list) {
    UIMapNodeManager* board = UIMapNodeManager::Instance();
    if (!areaPoints || !board)
        return;
    for (const GamePos& cell : *areaPoints) {
        UIMapNode* node = board->GetNode(cell);
        if (!node)
            continue;
        node->ShowArea(color);
        node->SetNodeInfo(MapNodeManager::GetNode(cell));
        list.emplace_back(node);
    }
}

void NodeTestMain::ShowMoveArea(const std::vector<GamePos>* areaPoints) {
    ShowArea(areaPoints, kBlue, moveAreaList);
}

void NodeTestMain::ShowAttackArea(const std::vector<GamePos>* areaPoints) {
    ShowArea(areaPoints, kRed, attackAreaList);
}

void NodeTestMain::HideMoveArea() {
    for (auto& node : moveAreaList) {
        if (node) {
            node->HideArea();
            node->SetNodeInfo(nullptr);
        }
    }
    moveAreaList.clear();
}

void NodeTestMain::HideAttackArea() {
    for (auto& node : attackAreaList) {
        if (node) {
            node->HideArea();
            node->SetNodeInfo(nullptr);
            // Only targets of the AttackTargets tool have this set; for cells of a plain attack
            // area it changes nothing.
            node->BeAttackPos = {0, 0};
        }
    }
    attackAreaList.clear();
}

// Empties the caller's path, as each step is popped while it is drawn. The old path is hidden
// first, so an empty new one still clears the board.
void NodeTestMain::ShowPath(MovePath<GamePos>& path) {
    HidePath();
    UIMapNodeManager* board = UIMapNodeManager::Instance();
    if (path.Count() == 0 || !board)
        return;
    while (auto step = path.PopNode()) {
        if (UIMapNode* node = board->GetNode(step->Pos)) {
            node->ShowPath(step->Dir);
            pathList.emplace_back(node);
        }
    }
}

void NodeTestMain::HidePath() {
    for (auto& node : pathList)
        if (node)
            node->HidePath();
    pathList.clear();
}

}  // namespace MapNodeTest
