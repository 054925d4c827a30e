// The army adviser's side of the battle engine: the target areas and the handlers of the adviser
// screen, placing and removing plans and traps with their markers, the hand-over at the battle's
// start, the plans fired at the start of our turn and the trap routine.
#include <fmt/format.h>

#include <algorithm>
#include <typeindex>

#include "battle/ArmyAdviserSystem.h"
#include "battle/BattleEvents.h"
#include "battle/BattleMarkers.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "battle/GameViewJiCe.h"
#include "battle/GoToFightSystem.h"
#include "battle/MyEventSystem.h"
#include "data/DbMapData.h"
#include "data/GameConst.h"
#include "data/GameGloble.h"
#include "engine/assets/Asset.h"
#include "engine/async/Scheduler.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"
#include "framework/LogUtils.h"
#include "framework/RELoader.h"
#include "level/GL_Nodes.h"
#include "level/GL_TrapManager.h"
#include "level/GameLevel.h"
#include "presentation/Billboard.h"
#include "presentation/CameraControler.h"
#include "presentation/WorldLabel.h"
#include "units/ActorController.h"
#include "units/AreaManager.h"
#include "units/GameActor.h"
#include "units/IActorFeedback.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

namespace {

// Both names serve twice: PrefabKey puts the marker folder before them to make the template key,
// and the root object built from the template carries the bare name.
constexpr const char* kJiCe = "JiCe";
constexpr const char* kXianJing = "xianjing";
constexpr const char* kNoSP = "行动力不够!";
constexpr int kEffectRecoverMs = 2000;

// A handler is recognised by its owner and one of these keys, so registration and removal must use
// the same constant. Removal passes no callback at all.
const char* kOnChangeKey = "AdviserEvent_OnChange";
const char* kOnSelectPlotKey = "AdviserEvent_OnSelectPlot";
const char* kOnUIBackKey = "AdviserEvent_OnUIBack";

// Without a camera controller this does nothing, so the plan routine still runs through its waits
// and effects.
void LookAt(engine::Vector3 pos) {
    if (CameraControler* camera = CameraControler::Instance())
        camera->LookAtTarget(pos, -1);
}

void PlayEffectAt(const std::string& name, engine::Vector3 pos) {
    IActorFeedback::TimedEffect(name, nullptr, pos, kEffectRecoverMs);
}

std::string PrefabKey(const char* name) {
    return std::string(battle_markers::kFolder) + name;
}

std::shared_ptr<engine::ObjectTemplate> LoadPrefab(const char* name) {
    return RELoader::Load<engine::ObjectTemplate>(name, battle_markers::kFolder, false);
}

// Null when the template cannot be loaded, so callers test the result before they touch the
// marker.
engine::GameObject* Instantiate(const char* name, engine::Vector3 pos) {
    std::shared_ptr<engine::ObjectTemplate> prefab = LoadPrefab(name);
    if (!prefab)
        return nullptr;
    engine::GameObject* obj = prefab->Build(nullptr, true);
    obj->transform()->setPosition(pos);
    return obj;
}

// Takes the handle by reference and clears it, so the plan or trap that held the marker no longer
// points at it. An empty handle is accepted.
void DestroyMarker(engine::Ref<engine::GameObject>& marker) {
    if (marker)
        engine::Destroy(marker.get());
    marker = nullptr;
}

// The text of a marker's look: a text component on an object of its own, so GameViewJiCe and the trap
// label find it by path; drawn on the map facing the camera's plane.
engine::ui::Text* AddLabel(engine::Transform* parent, const std::string& name, engine::Vector3 localPos) {
    engine::GameObject* obj = engine::GameObject::Create(name, parent);
    obj->transform()->setLocalPosition(localPos);
    auto* text = obj->AddComponent<engine::ui::Text>();
    text->fontSize = 18;
    text->alignment = engine::ui::TextAnchor::MiddleCenter;
    obj->AddComponent<WorldLabel>();
    obj->AddComponent<Billboard>();
    return text;
}

engine::SpriteRenderer* AddSprite(engine::GameObject& obj, engine::ColorF color, engine::Vector2 size,
                                  bool upright) {
    auto* sprite = obj.AddComponent<engine::SpriteRenderer>();
    sprite->color = color;
    sprite->size = size;
    sprite->upright = upright;
    return sprite;
}

// FuBing has no case because the select handler shows its area before it gets here. An id without
// a case falls back to the trap area.
AdviserAreaType PlanAreaType(int plotID) {
    switch (static_cast<AdviserPlanType>(plotID)) {
        case AdviserPlanType::YuanBing:
            return AdviserAreaType::YuanBing;
        case AdviserPlanType::ChaoFeng:
            return AdviserAreaType::ChaoFeng;
        case AdviserPlanType::LiJian:
            return AdviserAreaType::LiJian;
        case AdviserPlanType::JiJiang:
            return AdviserAreaType::JiJiang;
        case AdviserPlanType::GongXin:
            return AdviserAreaType::GongXin;
        case AdviserPlanType::HuanBing:
            return AdviserAreaType::HuanBing;
        case AdviserPlanType::CeFan:
            return AdviserAreaType::CeFan;
        default:
            return AdviserAreaType::XianJing;
    }
}

// A ready unit stood on another cell, the grid told of it.
void PlaceReadyUnit(GameActor& unit, engine::Vector3 landPos) {
    if (ActorController* controller = unit.MyController())
        controller->SetActorPosition(landPos);
    else
        unit.transform()->setPosition(landPos);
    // The old grid entry goes before the new one is written: removal goes by the unit object, so
    // the other order could take out the entry just made.
    MapNodeManager::RemoveMapNodeActorInfo(unit.gameObject());
    MapNodeManager::RefreshMapNodeActorInfo(GamePos(landPos), unit.gameObject(), unit.Camp());
}

// The table row's name wins; the built-in list, indexed by the type's number, is the fallback. A
// number past the end of that list gives an empty name instead of a read out of range.
std::string PlotName(AdviserPlanType type) {
    if (const TbArmyAdviserPlotData* plot = ArmyAdviserSystem::FindPlotData(static_cast<int>(type)))
        return plot->name;
    const auto i = static_cast<std::size_t>(type);
    return i < GameConst::AdviserPlanNames.size() ? GameConst::AdviserPlanNames[i] : "";
}

}  // namespace

// ---- templates and markers ----

void GameEngine::RegisterAdviserTemplates() {
    // Registers builder functions, not objects: Instantiate runs one for each marker placed. The
    // key must match the folder and name that LoadPrefab asks for. The child names Sprite, Text,
    // Round and Label are part of the contract, since labels are looked up by path.
    engine::Templates::Register(PrefabKey(kJiCe), [](engine::Transform* parent) {
        engine::GameObject* root = engine::GameObject::Create(kJiCe, parent);
        engine::GameObject* sprite = engine::GameObject::Create("Sprite", root->transform());
        // The marker's root is put at the unit's own position, so this offset is what lifts the
        // picture 2.1 above the unit's feet.
        sprite->transform()->setLocalPosition({0, 2.1f, 0});
        AddSprite(*sprite, {0.95f, 0.75f, 0.2f, 0.9f}, {0.9f, 0.45f}, true);
        // The picture stands on its object's position, so its middle is half its height up.
        AddLabel(sprite->transform(), "Text", {0, 0.33f, 0});
        // With the picture 0.45 high its middle is at 0.225, so the name at 0.33 sits in the upper
        // half and the round at 0.12 in the lower half.
        AddLabel(sprite->transform(), "Round", {0, 0.12f, 0});
        root->AddComponent<GameViewJiCe>();
        return root;
    });
    engine::Templates::Register(PrefabKey(kXianJing), [](engine::Transform* parent) {
        engine::GameObject* root = engine::GameObject::Create(kXianJing, parent);
        // The layer and the flat box below make the marker something a physics query can hit. Both
        // sit on the root, which is the object Adviser_RemoveTrap compares with.
        root->setLayer(GameGloble::Layer_LevelObj);
        AddSprite(*root, {0.8f, 0.2f, 0.15f, 0.75f}, {0.7f, 0.7f}, false);
        auto* box = root->AddComponent<engine::BoxCollider>();
        box->size = {1, 0.1f, 1};
        AddLabel(root->transform(), "Label", {0, 0.4f, 0});
        return root;
    });
}

engine::GameObject* GameEngine::MakeAdviserTrapMarker(engine::Vector3 landPos, const TbMapCellData* row) {
    engine::GameObject* marker = Instantiate(kXianJing, landPos);
    if (!marker) {
        LogUtils::Warning("MakeAdviserTrapMarker: no template " + PrefabKey(kXianJing));
        return nullptr;
    }
    // The label is name and level with nothing between them: a row named Pit at level 2 reads
    // Pit2. Without a row the label keeps its blank text and the marker is still returned.
    if (auto* label = marker->GetComponentInChildren<engine::ui::Text>(true); label && row)
        label->text = fmt::format("{0}{1}", row->Name, row->level);
    marker->setName("Trap");
    return marker;
}

engine::GameObject* GameEngine::MakeAdviserPlanMarker(engine::Vector3 pos, const std::string& plotName,
                                                      const std::shared_ptr<AdviserPlan>& plan) {
    engine::GameObject* marker = Instantiate(kJiCe, pos);
    if (!marker)
        return nullptr;
    // Either way the plan ends up holding its marker: the view's Init sets GameView, and a
    // template without the view gets it set here. DestroyMarker could not reach the marker
    // otherwise.
    if (auto* view = marker->GetComponent<GameViewJiCe>())
        view->Init(plotName, plan);
    else if (plan)
        plan->GameView = marker;
    return marker;
}

// ---- the adviser screen's handlers ----

void GameEngine::RegisterAdviserEvents() {
    // The callbacks capture this engine, so they have to be taken off again with
    // RemoveAdviserEvents, which Adviser_OnStartGame does when planning ends.
    MyEventSystem::RegisterEventHandle(
        typeid(Event_AdviserChange),
        {this, kOnChangeKey, [this](const EventBase* e) { AdviserEvent_OnChange(e); }});
    MyEventSystem::RegisterEventHandle(
        typeid(Event_AdviserSelectPlot),
        {this, kOnSelectPlotKey, [this](const EventBase* e) { AdviserEvent_OnSelectPlot(e); }});
    MyEventSystem::RegisterEventHandle(
        typeid(Event_AdviserUIBack),
        {this, kOnUIBackKey, [this](const EventBase* e) { AdviserEvent_OnUIBack(e); }});
}

void GameEngine::RemoveAdviserEvents() {
    MyEventSystem::RemoveEventHandle(typeid(Event_AdviserChange), {this, kOnChangeKey, nullptr});
    MyEventSystem::RemoveEventHandle(typeid(Event_AdviserSelectPlot), {this, kOnSelectPlotKey, nullptr});
    MyEventSystem::RemoveEventHandle(typeid(Event_AdviserUIBack), {this, kOnUIBackKey, nullptr});
}

// The areas come from three sources: the map's adviser layer for traps, the level's marked nodes
// for FuBing and YuanBing, and the units' present positions for the rest. It is a snapshot, so
// units or traps that change afterwards are not reflected until it is built again.
void GameEngine::Adviser_OnSetPlot() {
    AreaManager* areas = AreaManager::Instance();
    if (!areas) {
        LogUtils::Warning("Adviser_OnSetPlot: no AreaManager");
        return;
    }
    std::vector<engine::Vector3> cells;
    if (MapData && MapData->AdviserData()) {
        const std::vector<std::uint8_t>& layer = *MapData->AdviserData();
        const int width = MapData->SizeWidth;
        const int height = MapData->SizeHeight;
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                // The layer is stored row by row: on a map 20 wide, cell (3, 2) is at 3 + 2 * 20 =
                // 43. A layer shorter than the grid counts as zero from its end on.
                const auto index = static_cast<std::size_t>(x + y * width);
                if (index >= layer.size() || layer[index] == 0)
                    continue;
                // A cell that already holds a planned trap is not offered again.
                // Adviser_RemoveTrap gives the cell back when the trap goes.
                const bool taken =
                    std::any_of(_lstAdviserTraps.begin(), _lstAdviserTraps.end(),
                                [&](const AdviserTrapInfo& t) { return t.Pos == GamePos(x, y); });
                if (!taken)
                    cells.push_back(MapItemManager::GetLandPos(GamePos(x, y)));
            }
        }
    }
    areas->AddAdviserArea(cells, AdviserAreaType::XianJing);

    // Collects the cells of the level nodes with this ActorId. The two negative ids used below
    // select nodes that mark a place for a plan.
    auto levelCells = [this](int actorId) {
        std::vector<engine::Vector3> found;
        if (NowLevel)
            for (const std::shared_ptr<GL_Actor>& node : NowLevel->Actors)
                if (node && node->ActorId == actorId)
                    found.push_back(MapItemManager::GetLandPos(GamePos(node->Pos)));
        return found;
    };
    areas->AddAdviserArea(levelCells(-2), AdviserAreaType::FuBing);
    areas->AddAdviserArea(levelCells(-1), AdviserAreaType::YuanBing);

    // A unit qualifies when it still exists, is no scene object and the level allows this plan for
    // its Guid. Without a level nothing qualifies and the areas are added empty.
    auto targets = [this](std::initializer_list<const ActorList*> lists, AdviserPlanType type) {
        std::vector<engine::Vector3> found;
        for (const ActorList* list : lists)
            for (GameActor* unit : Living(*list))
                if (!unit->IsSceneObj() && NowLevel &&
                    NowLevel->ActorCanDoPlan(unit->Guid(), static_cast<int>(type)))
                    found.push_back(unit->transform()->position());
        return found;
    };
    areas->AddAdviserArea(targets({&EnemyActors}, AdviserPlanType::ChaoFeng), AdviserAreaType::ChaoFeng);
    areas->AddAdviserArea(targets({&EnemyActors}, AdviserPlanType::LiJian), AdviserAreaType::LiJian);
    areas->AddAdviserArea(targets({&OurActors}, AdviserPlanType::JiJiang), AdviserAreaType::JiJiang);
    areas->AddAdviserArea(targets({&EnemyActors}, AdviserPlanType::GongXin), AdviserAreaType::GongXin);
    areas->AddAdviserArea(targets({&EnemyActors, &FriendActors}, AdviserPlanType::HuanBing),
                          AdviserAreaType::HuanBing);
    areas->AddAdviserArea(targets({&EnemyActors}, AdviserPlanType::CeFan), AdviserAreaType::CeFan);
    // Everything is built up front and hidden; AdviserEvent_OnSelectPlot then shows the one area
    // that fits the chosen plot.
    areas->HideAdviserArea();
    if (GameFight* fight = GameFight::Instance())
        fight->GameOpType(GameOperateType::SetPlot);
}

void GameEngine::AdviserEvent_OnSelectPlot(const EventBase* aEvent) {
    const auto* event = dynamic_cast<const Event_AdviserSelectPlot*>(aEvent);
    if (!event)
        return;
    // The choice is replaced and the earlier unit and cell are forgotten before anything can
    // return, so a target picked for the previous plot cannot slip into Adviser_SetPlan. Cell (0,
    // 0) stands for no cell chosen.
    NowPlotData = event->PlotData;
    NowPlanSelectActor = nullptr;
    NowPlaneSelectPos = GamePos(0, 0);
    AreaManager* areas = AreaManager::Instance();
    if (!NowPlotData || !areas)
        return;
    if (NowPlotData->type == ArmyAdviserPlotType::Trap) {
        areas->ShowAdviserArea(AdviserAreaType::XianJing);
        return;
    }
    if (NowPlotData->type != ArmyAdviserPlotType::Plan)
        return;
    const int id = NowPlotData->plotID;
    if (id == static_cast<int>(AdviserPlanType::FuBing)) {
        // An ambush depends on cells marked in the level. If there are none, the player gets a
        // message and the area shown for the previous plot is hidden.
        if (areas->FuBingCount() > 0) {
            areas->ShowAdviserArea(AdviserAreaType::FuBing);
        } else {
            IActorFeedback::Msg("军师另有安排！");
            areas->HideAdviserArea();
        }
    } else if (id >= 2 && id <= 9) {
        areas->ShowAdviserArea(PlanAreaType(id));
    }
}

void GameEngine::AdviserEvent_OnUIBack(const EventBase* aEvent) {
    if (!dynamic_cast<const Event_AdviserUIBack*>(aEvent))
        return;
    // The areas are cleared here, not just hidden, so Adviser_OnSetPlot has to build them again
    // before the next plot can be shown.
    NowPlotData = nullptr;
    if (AreaManager* areas = AreaManager::Instance())
        areas->ClearAdviserArea();
    if (GameFight* fight = GameFight::Instance())
        fight->GameOpType(GameOperateType::ReadyView);
}

void GameEngine::AdviserEvent_OnChange(const EventBase* aEvent) {
    if (!dynamic_cast<const Event_AdviserChange*>(aEvent))
        return;
    // Placed plans and traps do not survive a change of adviser, and their cost is not given back
    // through CancelUsePlot.
    Adviser_ClearAll();
}

// ---- placing and removing ----

std::shared_ptr<GameEngine::AdviserPlan> GameEngine::CheckMapHavePlan(GamePos cell) const {
    // The earliest placed plan on the cell wins. A plan placed without a chosen cell holds (0, 0),
    // so the question makes sense for real cells.
    for (const std::shared_ptr<AdviserPlan>& plan : _adviserPlans)
        if (plan->MapPos == cell)
            return plan;
    return nullptr;
}

void GameEngine::Adviser_SetPlan(int round) {
    if (!NowPlotData || NowPlotData->plotID == 0)
        return;
    const int t = NowPlotData->plotID;
    const auto type = static_cast<AdviserPlanType>(t);
    // Ids 1, 3, 4 and those above 5 need a unit; ids 1, 2 and 5 need a cell. So id 1 needs both,
    // id 2 a cell alone and id 3 a unit alone. If a needed choice is absent, the call returns with
    // nothing placed and nothing spent.
    const bool needsUnit = t == 1 || t == 3 || t == 4 || t > 5;
    if (needsUnit && !NowPlanSelectActor)
        return;
    const bool needsCell = t == 1 || t == 2 || t == 5;
    if (needsCell && NowPlaneSelectPos == GamePos(0, 0))
        return;
    auto plan = std::make_shared<AdviserPlan>();
    plan->Type = type;
    // Guid 0 records that the plan has no unit; DoAdviserPlanOnce looks up a target for Guids
    // above 0.
    plan->ActorGuid = needsUnit ? NowPlanSelectActor->Guid() : 0;
    plan->MapPos = NowPlaneSelectPos;
    plan->RoundNum = round;
    if (ArmyAdviserSystem::NeedShowJiCeMarker(type) && NowPlanSelectActor) {
        GameActor* unit = NowPlanSelectActor.get();
        if (type == AdviserPlanType::FuBing) {
            const std::vector<int>& roster = GoToFightSystem::ActorList();
            const auto at = std::find(roster.begin(), roster.end(), unit->ActorId());
            // While planning this is a position in the roster, not a hero id: with roster 12, 7,
            // 30 the hero 7 gets 1. A hero not on the roster gets -1, which
            // Adviser_SendBackAmbusher refuses by its range check.
            plan->ActorIndex = at == roster.end() ? -1 : static_cast<int>(at - roster.begin());
            // The unit is moved before the plan marker is made, because the marker is placed at
            // the unit's position and has to land on the ambush cell.
            PlaceReadyUnit(*unit, MapItemManager::GetLandPos(NowPlaneSelectPos));
            // The marker of the slot he left is hidden, not destroyed, so that cancelling the plan
            // can show it again.
            for (auto& [ready, marker] : _readyActors)
                if (ready.get() == unit && marker)
                    marker->SetActive(false);
        }
        MakeAdviserPlanMarker(unit->transform()->position(), NowPlotData->name, plan);
    }
    // The list shares the plan with the marker made above, so both see later changes to it. The
    // cost is booked once the plan is in place.
    _adviserPlans.push_back(plan);
    ArmyAdviserSystem::Instance()->UsePlot(NowPlotData);
}

// Expects a trap plot in NowPlotData. Both refusals come before the first change, so false means
// that no trap was added and nothing was spent.
bool GameEngine::Adviser_SetTrap(engine::Vector3 position) {
    ArmyAdviserSystem* adviser = ArmyAdviserSystem::Instance();
    if (!adviser->CanUsePlot(NowPlotData)) {
        IActorFeedback::Msg(kNoSP);
        return false;
    }
    // The lookup goes by kind and level. A trap table that does not exist is treated like a trap
    // that is not found.
    std::shared_ptr<GL_Trap> prototype =
        trapManager ? trapManager->GetTrap(NowPlotData->TrapType, NowPlotData->TrapLevel) : nullptr;
    if (!prototype) {
        LogUtils::Warning(fmt::format("Adviser_SetTrap: no trap of plot {0} (kind {1}, level {2})",
                                      NowPlotData->plotID, engine::reflect::EnumName(NowPlotData->TrapType),
                                      NowPlotData->TrapLevel));
        return false;
    }
    const TbMapCellData* row = GameGloble::mapCells.Find(prototype->Id);
    AdviserTrapInfo info;
    info.Pos = GamePos(position);
    // The prototype is shared here, not copied, so it must not be altered for this one trap.
    // Adviser_OnStartGame makes the copy that gets its own cell and Guid.
    info.Trap = prototype;
    info.Data = row;
    info.APData = NowPlotData;
    info.Obj = MakeAdviserTrapMarker(MapItemManager::GetLandPos(position), row);
    _lstAdviserTraps.push_back(std::move(info));
    adviser->UsePlot(NowPlotData);
    return true;
}

bool GameEngine::Adviser_RemoveTrap(engine::GameObject* trapObj) {
    // The trap is found by its marker. The test of trapObj matters: without it a null argument
    // would match the first trap whose marker could not be made or is already gone.
    auto found = std::find_if(_lstAdviserTraps.begin(), _lstAdviserTraps.end(),
                              [&](const AdviserTrapInfo& t) { return trapObj && t.Obj.get() == trapObj; });
    if (found == _lstAdviserTraps.end())
        return false;
    // The cell becomes available for a trap again; this reads the entry, so it has to come before
    // the erase.
    if (AreaManager* areas = AreaManager::Instance())
        areas->AddAdviserArea({MapItemManager::GetLandPos(found->Pos)}, AdviserAreaType::XianJing);
    DestroyMarker(found->Obj);
    // The plot pointer is copied out first because erasing the entry invalidates found.
    const TbArmyAdviserPlotData* plot = found->APData;
    _lstAdviserTraps.erase(found);
    ArmyAdviserSystem::Instance()->CancelUsePlot(plot);
    return true;
}

// Pass a pointer of your own, such as the one CheckMapHavePlan returns: plan is still read after
// its entry has been erased from the list. A null or unlisted plan changes nothing.
void GameEngine::Adviser_RemovePlan(const std::shared_ptr<AdviserPlan>& plan) {
    auto found = std::find(_adviserPlans.begin(), _adviserPlans.end(), plan);
    if (!plan || found == _adviserPlans.end())
        return;
    _adviserPlans.erase(found);
    DestroyMarker(plan->GameView);
    ArmyAdviserSystem::Instance()->CancelUsePlot(
        ArmyAdviserSystem::FindPlotData(static_cast<int>(plan->Type)));
    // ActorIndex is still a roster position at this stage, which is what sending the ambusher back
    // relies on.
    if (plan->Type == AdviserPlanType::FuBing)
        Adviser_SendBackAmbusher(*plan);
}

// Valid while planning, before ActorIndex turns into a hero id. It goes from roster position to
// hero id to ready unit; with roster 12, 7, 30 and index 1 it looks for hero 7.
void GameEngine::Adviser_SendBackAmbusher(const AdviserPlan& plan) {
    const std::vector<int>& roster = GoToFightSystem::ActorList();
    if (plan.ActorIndex < 0 || plan.ActorIndex >= static_cast<int>(roster.size()))
        return;
    const int heroId = roster[static_cast<std::size_t>(plan.ActorIndex)];
    for (auto& [ready, marker] : _readyActors) {
        if (!ready || ready->ActorId() != heroId)
            continue;
        // A ready unit carries the Guid of its slot's node, so the node still knows the cell he
        // came from. If the node is not found he stays where he is, but the slot marker is shown
        // all the same.
        std::shared_ptr<GL_Actor> node = NowLevel ? NowLevel->GetActor(ready->Guid()) : nullptr;
        if (node)
            PlaceReadyUnit(*ready, MapItemManager::GetLandPos(GamePos(node->Pos)));
        if (marker)
            marker->SetActive(true);
        return;
    }
}

void GameEngine::Adviser_ClearAll() {
    NowPlotData = nullptr;
    NowPlanSelectActor = nullptr;
    NowPlaneSelectPos = GamePos(0, 0);
    for (AdviserTrapInfo& trap : _lstAdviserTraps)
        DestroyMarker(trap.Obj);
    _lstAdviserTraps.clear();
    // Once the battle has started, adviser traps live in the trap table and no longer in the list
    // above, so both places are emptied.
    if (trapManager)
        trapManager->ClearAdviserTraps();
    // Ambushers are sent back while their plans still exist, since the plan holds the roster
    // position needed for it.
    for (const std::shared_ptr<AdviserPlan>& plan : _adviserPlans) {
        if (plan->Type == AdviserPlanType::FuBing)
            Adviser_SendBackAmbusher(*plan);
        DestroyMarker(plan->GameView);
    }
    _adviserPlans.clear();
}

void GameEngine::Adviser_OnStartGame() {
    // Numbering starts above the highest Guid in the level, so traps cannot collide with its
    // nodes: with a maximum of 40 the first trap gets 41 and the next 42. Skipped entries use up
    // no number.
    int guid = (NowLevel ? NowLevel->GetMaxGuid() : 0) + 1;
    for (AdviserTrapInfo& info : _lstAdviserTraps) {
        if (!info.Trap || !trapManager)
            continue;
        // Several traps may share one prototype, so each gets a copy before camp, Guid and cell
        // are written.
        std::shared_ptr<GL_Trap> trap = GL_Trap::Copy(*info.Trap);
        trap->Camp = ActorGroupType::Our;
        trap->Guid = guid++;
        trap->Enabled = true;
        trap->Pos = info.Pos.GetVector2Int();
        // DoTrap uses the plot id to award experience when the trap hits; 0 means that no plot is
        // credited.
        trap->AdviserPlotId = info.APData ? info.APData->plotID : 0;
        trapManager->Add(trap);
        // The marker now belongs to the trap in the table, and DoTrap destroys it when the trap is
        // sprung. That is why the list is cleared below without destroying markers.
        trap->AdviserObj = info.Obj;
    }
    _lstAdviserTraps.clear();
    for (const std::shared_ptr<AdviserPlan>& plan : _adviserPlans) {
        if (!plan->GameView)
            continue;
        // The marker keeps its place in the world while it becomes a child, and from then on it
        // follows the unit. If no unit with that Guid is on the field, the marker stays where it
        // stands.
        if (GameActor* unit = FindActor(plan->ActorGuid))
            plan->GameView->transform()->SetParent(unit->transform(), true);
    }
    RemoveAdviserEvents();
    if (AreaManager* areas = AreaManager::Instance())
        areas->ClearAdviserArea();
}

// ---- execution ----

bool GameEngine::Adviser_IsHit(GameActor* target, bool isTrap) {
    // Call it once per attempt: a miss on an existing unit also plays the avoidance effect, 1.5
    // above its position. A null target is passed on as null data.
    if (ArmyAdviserSystem::Instance()->IsHit(target ? target->OwnActorData().get() : nullptr, isTrap))
        return true;
    if (target)
        PlayEffectAt("Effect_Hit_ShiPo", target->transform()->position() + engine::Vector3{0, 1.5f, 0});
    return false;
}

engine::Task<void> GameEngine::DoAdviserPlanAsync() {
    // The due plans are copied out first because DoAdviserPlanOnce erases each one from
    // _adviserPlans, which would upset a loop over that list. In round 3 exactly the plans with
    // RoundNum 3 are taken; the others stay listed.
    std::vector<std::shared_ptr<AdviserPlan>> due;
    for (const std::shared_ptr<AdviserPlan>& plan : _adviserPlans)
        if (plan->RoundNum == NowRounds)
            due.push_back(plan);
    for (const std::shared_ptr<AdviserPlan>& plan : due)
        co_await DoAdviserPlanOnce(plan);
}

// The plan is taken by value so that the coroutine keeps it alive through its waits and after drop
// has erased it from the list; its type is still read for the message and the experience.
engine::Task<bool> GameEngine::DoAdviserPlanOnce(std::shared_ptr<AdviserPlan> plan) {
    auto drop = [this, &plan] {
        DestroyMarker(plan->GameView);
        std::erase(_adviserPlans, plan);
    };
    bool succeed = false;
    engine::Vector3 p;
    if (plan->Type == AdviserPlanType::FuBing) {
        p = MapItemManager::GetLandPos(plan->MapPos);
        LookAt(p);
        co_await engine::Delay(0.5);
        // The cell is looked up after the wait, so the test sees who stands there now. By this
        // time ActorIndex holds the hero id, which is what AddOurActor is given.
        MapNode* node = MapNodeManager::GetNode(plan->MapPos);
        // A cell off the grid or taken by any unit leaves the ambusher out of the battle.
        if (node && !node->Actor && AddOurActor(plan->ActorIndex, plan->ActorGuid, p, ActorDir::Down)) {
            succeed = true;
            // Handles are used because there is a wait of 0.5 after each unit, during which a
            // later one may be destroyed. Three enemies around the cell add 1.5 to the sequence,
            // before the time scale.
            std::vector<engine::Ref<GameActor>> confused;
            for (MapNode* around : MapNodeManager::GetAroundNodes(plan->MapPos)) {
                GameActor* unit =
                    around && around->Actor ? around->Actor->GetComponent<GameActor>() : nullptr;
                if (unit && !unit->ActorDieFlag() && unit->Camp() == ActorGroupType::Enemy)
                    confused.emplace_back(unit);
            }
            for (engine::Ref<GameActor>& unit : confused) {
                // A unit destroyed since the list was made is passed over without a wait.
                if (!unit)
                    continue;
                unit->SetActorState(ActorState::HunLuan, 0, nullptr);
                co_await engine::Delay(0.5);
            }
        }
    } else {
        engine::Ref<GameActor> target = plan->ActorGuid > 0 ? FindActor(plan->ActorGuid) : nullptr;
        // No target means the plan vanishes quietly, without effect, message or experience. A miss
        // is different: it goes on to the common ending and is reported as failed.
        if (!target) {
            drop();
            co_return false;
        }
        // The position is kept so that the closing effect has a place to play even if the unit has
        // gone by then.
        p = target->transform()->position();
        LookAt(p);
        co_await engine::Delay(0.5);
        // Both tests are needed after the wait: the unit object may be destroyed, or still be
        // there but fallen.
        if (!target || target->ActorDieFlag()) {
            drop();
            co_return false;
        }
        if (Adviser_IsHit(target.get(), false)) {
            switch (plan->Type) {
                case AdviserPlanType::ChaoFeng:
                    target->ChangeAIType(ActorAIActionType::ZDCJ, GamePos(0, 0), 0);
                    break;
                case AdviserPlanType::LiJian:
                    target->SetActorState(ActorState::YiXin, 0, nullptr);
                    break;
                case AdviserPlanType::JiJiang:
                    target->SetActorState(ActorState::XingFen, 0, nullptr);
                    break;
                case AdviserPlanType::GongXin:
                    target->SetActorState(ActorState::HunLuan, 0, nullptr);
                    break;
                case AdviserPlanType::HuanBing:
                    target->ChangeAIType(ActorAIActionType::JSFJ, GamePos(0, 0), 0);
                    break;
                case AdviserPlanType::CeFan:
                    ActorChangeCamp(target->Guid(), ActorGroupType::Friend);
                    break;
                default:
                    LogUtils::Error(
                        fmt::format("未支持的计策类型：{0}", engine::reflect::EnumName(plan->Type)));
                    break;
            }
            succeed = true;
        }
    }
    // The plan and its marker go before the result is shown, so the plan is off the list during
    // the last wait, whether it succeeded or failed.
    drop();
    PlayEffectAt(succeed ? "Effect_Hit_JiCeChengGong" : "Effect_Hit_JiCeShiBai", p);
    IActorFeedback::Msg(
        fmt::format("触发了计策：{0}，计策{1}", PlotName(plan->Type), succeed ? "成功" : "失败"));
    co_await engine::Delay(1);
    // Experience is given for a success whose type has a row in the plot table; a failed plan
    // earns none.
    if (succeed)
        if (const TbArmyAdviserPlotData* plot = ArmyAdviserSystem::FindPlotData(static_cast<int>(plan->Type)))
            ArmyAdviserSystem::Instance()->AddEXP(plot->AddExp);
    co_return succeed;
}

void GameEngine::DoTrap(const std::shared_ptr<GL_Trap>& trap, const LevelUnit& actor) {
    GameActor* unit = FindActor(actor.Guid);
    // One of our units that has sprung a trap may not take its move back, so cancelling is barred
    // before the routine starts.
    if (unit && unit->Camp() == ActorGroupType::Our)
        OpLimitType = GL_OpLimitType::CantCancel;
    // The callback also runs when the trap or unit cannot be found, so the action stack goes on in
    // that case too. It holds the trap itself, which therefore outlives its removal from the
    // table.
    DoTrap(trap, actor, [this, trap](bool hit) {
        // The marker is removed on a hit and on a miss alike.
        if (trap && trap->AdviserObj) {
            engine::Destroy(trap->AdviserObj.get());
            trap->AdviserObj = nullptr;
        }
        if (hit && trap && trap->AdviserPlotId > 0)
            if (const TbArmyAdviserPlotData* plot = ArmyAdviserSystem::FindPlotData(trap->AdviserPlotId))
                ArmyAdviserSystem::Instance()->AddEXP(plot->AddExp);
        // This comes last because the next action may start at once, and it should find the marker
        // gone and the experience booked.
        DoActionQueue();
    });
}

void GameEngine::DoTrap(const std::shared_ptr<GL_Trap>& trap, const LevelUnit& actor,
                        std::function<void(bool)> callBack) {
    GameActor* unit = FindActor(actor.Guid);
    if (!trap || !unit) {
        // The refusal is reported at once, inside this call, whereas a sprung trap reports after
        // its two waits.
        LogUtils::Warning(fmt::format("DoTrap Guid:{0} on unit Guid:{1}: no trap or no unit",
                                      trap ? trap->Guid : 0, actor.Guid));
        if (callBack)
            callBack(false);
        return;
    }
    // The routine runs on its own and this call does not wait for it; anything that must follow
    // the trap belongs in the callback.
    engine::Start(DoTrapAsync(trap, unit, std::move(callBack)), "DoTrap");
}

engine::Task<void> GameEngine::DoTrapAsync(std::shared_ptr<GL_Trap> trap, engine::Ref<GameActor> unit,
                                           std::function<void(bool)> callBack) {
    PlayEffectAt(trap->Effect, unit->transform()->position());
    co_await engine::Delay(0.9);
    // Without a callback the hit test is skipped and the trap strikes. With one, a unit destroyed
    // during the wait counts as a miss, and the short-circuit keeps Adviser_IsHit from being
    // called on null.
    bool hit = true;
    if (callBack)
        hit = unit && Adviser_IsHit(unit.get(), true);
    // The unit is tested again because without a callback hit stays true even if the unit has
    // gone. Damage is passed as a negative change: a trap of 30 hands over -30.
    if (hit && unit)
        unit->HitDamage(-trap->Damage, nullptr, false);
    co_await engine::Delay(1);
    if (callBack)
        callBack(hit);
}

// ---- the ambushers at the start ----

void GameEngine::Adviser_TakeAmbushers() {
    for (const std::shared_ptr<AdviserPlan>& plan : _adviserPlans) {
        if (plan->Type != AdviserPlanType::FuBing)
            continue;
        // The ready unit names him; without the map view's units (a resumed ready phase) his roster
        // position does.
        const std::vector<int>& roster = GoToFightSystem::ActorList();
        // The roster position is turned into a hero id with a range check; 0 means no hero was
        // found. A ready unit with the plan's Guid overrides this value below.
        int heroId = plan->ActorIndex >= 0 && plan->ActorIndex < static_cast<int>(roster.size())
                         ? roster[static_cast<std::size_t>(plan->ActorIndex)]
                         : 0;
        for (const auto& [ready, marker] : _readyActors)
            if (ready && ready->Guid() == plan->ActorGuid)
                heroId = ready->ActorId();
        // From here on the field means a hero id, so Adviser_SendBackAmbusher must no longer be
        // used with this plan.
        plan->ActorIndex = heroId;
        // A hero whose slot has a fight position keeps his roster place here; one without such a
        // slot is taken off the roster and out of the story entries below, so he does not also
        // enter at the start.
        if (heroId <= 0 || GoToFightSystem::HaveFightPos(plan->ActorGuid))
            continue;
        if (GoToFightSystem::IsFight(heroId))
            GoToFightSystem::SetFight(heroId, false);
        std::erase_if(GoToFightSystem::StoryPosList(), [heroId](const std::shared_ptr<StoryFightPos>& entry) {
            return entry && entry->ActorId == heroId;
        });
    }
}

bool GameEngine::AmbushTakesHero(int slotGuid, int actorId) {
    for (const std::shared_ptr<AdviserPlan>& plan : _adviserPlans) {
        if (plan->Type == AdviserPlanType::FuBing && plan->ActorGuid == slotGuid) {
            // The slot's hero becomes the ambusher, replacing whatever ActorIndex held, and
            // DoAdviserPlanOnce later brings him in under this id.
            plan->ActorIndex = actorId;
            return true;
        }
    }
    return false;
}

void GameEngine::Adviser_AttachPlanMarkers(GameActor& unit) {
    for (const std::shared_ptr<AdviserPlan>& plan : _adviserPlans) {
        // An ambush marker stays on its cell: a later slot's node Guid is the ambusher's, not this hero's.
        if (plan->ActorGuid != unit.Guid() || !plan->GameView || plan->Type == AdviserPlanType::FuBing)
            continue;
        // Unlike at the battle's start, the marker's old place in the world is given up: it is set
        // to the unit's own origin, from where the template's offset lifts the picture above the
        // unit.
        plan->GameView->transform()->SetParent(unit.transform(), false);
        plan->GameView->transform()->setLocalPosition({0, 0, 0});
    }
}
