// AreaManager: the flat tiles the battle map shows over cells: the move area of a selected unit (our
// colour or the other camps'), the attack area, the attack cells under the cursor and the adviser's
// plan areas, one root per AdviserAreaType. It only draws; the cells come from the callers (the
// battle controller, the AI, the adviser). Move, attack-area and attack-cell tiles are pooled (hidden
// tiles wait in a queue and are reused before new ones are made); adviser tiles are created and
// destroyed. Tiles are children of the manager's object, which stands at the world origin, and are
// static renderers on the area layer when clickable. A scene component; its creation publishes
// Instance. Main thread only.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"
#include "framework/SingletonBehaviour.h"

namespace engine {
class ObjectTemplate;
}

enum class AdviserAreaType {
    XianJing = 0,
    FuBing,
    YuanBing,
    ChaoFeng,
    LiJian,
    JiJiang,
    GongXin,
    HuanBing,
    CeFan
};

class AreaManager : public SingletonBehaviour<AreaManager> {
  public:
    engine::ColorF OurMoveAreaColor{0.25f, 0.55f, 1, 0.55f};
    engine::ColorF OtherMoveAreaColor{1, 0.3f, 0.25f, 0.55f};
    std::shared_ptr<engine::ObjectTemplate> TemplateMoveArea;
    std::shared_ptr<engine::ObjectTemplate> TemplateAttackArea;
    std::shared_ptr<engine::ObjectTemplate> TemplateAttackCell;
    std::shared_ptr<engine::ObjectTemplate> TemplateAdviserArea;
    std::shared_ptr<engine::ObjectTemplate> TemplateAdviserArea_FuBing;
    std::shared_ptr<engine::ObjectTemplate> TemplateAdviserArea_YuanBing;
    float OffsetY = 0.06f;

    // A flat quad tile of that colour with a box collider, as a template (the tiles the battle scene
    // gives the manager when it sets none of its own).
    static std::shared_ptr<engine::ObjectTemplate> MakeTileTemplate(const std::string& name,
                                                                    engine::ColorF color);
    // The six templates generated, for a scene that brings none.
    void UseGeneratedTemplates();

    int FuBingCount() const;
    void ShowMoveArea(engine::Vector3 pos, const std::vector<engine::Vector2Int>& vector2s, bool isOur);
    void ShowMoveArea(engine::Vector3 pos, const std::vector<engine::Vector2Int>& vector2s, bool isOur,
                      engine::Vector2Int limitPos);
    void ShowAttackArea(const std::vector<engine::Vector3>* areas, bool layerFlag);
    void ShowAttackCell(const std::vector<engine::Vector3>* areas);
    void HideMoveArea();
    void HideAttackArea();
    void HideAttackCells();
    void AddAdviserArea(const std::vector<engine::Vector3>& areas, AdviserAreaType aaType);
    void ShowAdviserArea(AdviserAreaType aaType);
    void HideAdviserArea();
    void ClearAdviserArea();
    void HideAll();

    const std::vector<engine::Ref<engine::GameObject>>& MoveAreas() const { return lstMoveAreas; }
    const std::vector<engine::Ref<engine::GameObject>>& AttackAreas() const { return lstAttackAreas; }
    const std::vector<engine::Ref<engine::GameObject>>& AttackCells() const { return lstAttackCells; }
    const std::vector<engine::Ref<engine::GameObject>>& AdviserAreas() const { return lstAdviserAreas; }
    engine::GameObject* AreaRoot(AdviserAreaType type) const;

  protected:
    void OnCreated() override;

  private:
    engine::GameObject* GetMoveAreaObj(bool isOur);
    engine::GameObject* GetAttackAreaObj();
    engine::GameObject* GetAttackCellObj();
    engine::GameObject* NewRootObj(AdviserAreaType areaType);
    engine::GameObject* Hand(std::deque<engine::Ref<engine::GameObject>>& idle,
                             std::vector<engine::Ref<engine::GameObject>>& shown,
                             const std::shared_ptr<engine::ObjectTemplate>& tmpl);
    void Pool(std::vector<engine::Ref<engine::GameObject>>& shown,
              std::deque<engine::Ref<engine::GameObject>>& idle);
    static bool ValidType(AdviserAreaType type, const char* operation);

    std::vector<engine::Ref<engine::GameObject>> areaRoots;
    std::vector<engine::Ref<engine::GameObject>> lstMoveAreas;
    std::vector<engine::Ref<engine::GameObject>> lstAttackAreas;
    std::vector<engine::Ref<engine::GameObject>> lstAttackCells;
    std::vector<engine::Ref<engine::GameObject>> lstAdviserAreas;
    std::deque<engine::Ref<engine::GameObject>> idleMoveAreas;
    std::deque<engine::Ref<engine::GameObject>> idleAttackAreas;
    std::deque<engine::Ref<engine::GameObject>> idleAttackCells;
};
