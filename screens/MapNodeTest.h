// The grid test scene: a battle map's grid drawn as a flat board of interface cells, on which a
// developer tries the grid's searches (move and attack areas, step floods, paths, the move toward a
// goal and the attack-target list). No game screen leads here; app/tools/nodetest opens it.
//
// UIMapNodeManager is the board and its markers, UIMapNode one cell (its coordinates, the scratch
// figures of the last search, its terrain and the unit standing on it), UI_MNT_ToolsItem a toggle
// choosing the tool, and NodeTestMain the controller that loads a level's map and units and runs the
// chosen tool on each click. Positions are the rectangles' anchored positions, in canvas units. A
// cell finds its images and labels among its children by name, so a clone of the template works on
// its own parts. Main thread only.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/GameGloble.h"
#include "engine/ui/Widgets.h"
#include "framework/SingletonBehaviour.h"
#include "units/MapNode.h"
#include "units/MovePath.h"

namespace MapNodeTest {

enum class ToolsType { MoveArea = 0, AttackArea = 1, Pathfinding = 2, PathfindingTo = 3, AttackTargets = 4 };

class UIMapNode final : public engine::Behaviour,
                        public engine::ui::IPointerEnterHandler,
                        public engine::ui::IPointerExitHandler,
                        public engine::ui::IPointerClickHandler {
  public:
    static const engine::ColorF ColSelect;

    // Children of these names are taken on creation.
    engine::Ref<engine::ui::Image> BG;     // "BG"
    engine::Ref<engine::ui::Image> Area;   // "Area"
    engine::Ref<engine::ui::Image> Path;   // "Path"
    engine::Ref<engine::ui::Image> Actor;  // "Actor"
    engine::Ref<engine::ui::Text> ltText;  // "lt"
    engine::Ref<engine::ui::Text> lbText;  // "lb"
    engine::Ref<engine::ui::Text> rtText;  // "rt"
    engine::Ref<engine::ui::Text> rbText;  // "rb"

    int MoveRange() const { return moveRange_; }
    ActorGroupType Camp() const { return camp_; }
    ActorArmClass ArmClass() const { return armClass_; }
    GamePos MapPos() const { return mapPos_; }
    int WpRangeMin = 1;
    int WpRangeMax = 1;
    GamePos BeAttackPos;
    std::function<void(UIMapNode*)> OnSelectedEvent;
    std::function<void(UIMapNode*)> OnRightClickEvent;
    engine::ColorF oldColor{1, 1, 1, 1};

    engine::ui::RectTransform* rectTransform() const { return rect_.get(); }
    engine::Vector2 localPosition() const;

    void SetActorInfo(int moveRange, ActorGroupType camp, ActorArmClass armClass);
    void SetPos(int x, int y);
    void ShowArea(engine::ColorF color);
    void HideArea();
    void ShowPath(ActorDir dir);
    void HidePath();
    // None empties the three figure labels.
    void SetNodeInfo(const MapNode* info);

    void OnPointerEnter(const engine::ui::PointerEventData& data) override;
    void OnPointerExit(const engine::ui::PointerEventData& data) override;
    void OnPointerClick(const engine::ui::PointerEventData& data) override;

  protected:
    void Awake() override;

  private:
    engine::Ref<engine::ui::RectTransform> rect_;
    int moveRange_ = 0;
    ActorGroupType camp_ = ActorGroupType::None;
    ActorArmClass armClass_ = ActorArmClass::None;
    GamePos mapPos_;
};

class UIMapNodeManager final : public SingletonBehaviour<UIMapNodeManager> {
  public:
    int CellSize = 100;
    engine::Ref<engine::GameObject> ObjNodeTemplate;
    engine::Ref<engine::GameObject> ObjSelect;
    std::vector<engine::Ref<engine::GameObject>> ObjArounds = std::vector<engine::Ref<engine::GameObject>>(4);
    engine::Ref<engine::GameObject> ObjParent;
    engine::Ref<engine::GameObject> ObjBeAttack;
    std::vector<engine::Ref<UIMapNode>> NodeList;
    // [x][y]
    std::vector<std::vector<engine::Ref<UIMapNode>>> Nodes;
    int SizeW = 0;
    int SizeH = 0;

    engine::Vector2 localPosition() const;

    void Clear();
    void Init(int sizeW, int sizeH, std::span<const uint8_t> datas);
    UIMapNode* AddNode(int x, int y, uint8_t data);
    UIMapNode* GetNode(GamePos cell) const;
    void SelectNode(UIMapNode* node);
    void ShowArounds(UIMapNode* node);

  protected:
    void Start() override;

  private:
    void Centre();
    // Shows a marker at the board's position plus `offset`.
    void PlaceMarker(engine::GameObject* marker, engine::Vector2 offset);
    engine::Ref<engine::ui::RectTransform> rect_;
};

class UI_MNT_ToolsItem final : public engine::Behaviour {
  public:
    static ToolsType NowToolsType;
    static std::function<void(ToolsType)> OnToolsTypeChangedEvent;
    ToolsType Type = ToolsType::MoveArea;

    void OnValueChanged(bool value);

  protected:
    void Start() override;
};

class NodeTestMain final : public engine::Behaviour {
  public:
    std::string LevelName = "002";
    engine::Ref<UIMapNode> SelectedNode;
    std::vector<engine::Ref<UIMapNode>> moveAreaList;
    std::vector<engine::Ref<UIMapNode>> attackAreaList;
    std::vector<engine::Ref<UIMapNode>> pathList;

    void OnNodeSelected(UIMapNode* node);
    void OnToolsTypeChanged(ToolsType type);
    void UpdateAllNodeInfo();
    void ShowMoveArea(const std::vector<GamePos>* areaPoints);
    void HideMoveArea();
    void ShowAttackArea(const std::vector<GamePos>* areaPoints);
    void HideAttackArea();
    void ShowPath(MovePath<GamePos>& path);
    void HidePath();

  protected:
    void Start() override;

  private:
    void Select(UIMapNode* node);
    // Leaves the selection mark where it is.
    void ClearSelection();
    void ShowArea(const std::vector<GamePos>* areaPoints, engine::ColorF color,
                  std::vector<engine::Ref<UIMapNode>>& list);
};

}  // namespace MapNodeTest
