/*
 * Decides each frame whether player input may act, then turns pointer and button events into
 * selection, hover previews, orders and cancels. The operation state picks the handler: values
 * below 100 take the battle paths here, while 100 and above go to the ready-phase handlers.
 * OnClick and OnMove store their point, ray casts turn it into terrain or an area marker, and
 * GameCursor keeps the cell and unit that the click code then reads. The selected unit is held by
 * the engine and looked up again on each call, so code here must cope with it being null.
 */
#include "battle/GameFight.h"

#include <fmt/format.h>

#include <algorithm>

#include "battle/AIManager.h"
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/MyEventSystem.h"
#include "data/GameGloble.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "framework/LogUtils.h"
#include "level/GameLevel.h"
#include "presentation/CameraControler.h"
#include "presentation/GameCursor.h"
#include "presentation/OperateHelper.h"
#include "units/ActorController.h"
#include "units/ActorData.h"
#include "units/AreaManager.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

namespace {

GameEngine* Engine() {
    return GameEngine::Instance();
}

AreaManager* Areas() {
    return AreaManager::Instance();
}

void HideAllAreas() {
    if (AreaManager* areas = Areas())
        areas->HideAll();
}

void LookAt(engine::Vector3 pos) {
    if (CameraControler* camera = CameraControler::Instance())
        camera->LookAtTarget(pos, -1);
}

// A missing area and an empty one both come out as an empty list, so callers need no separate test
// for nullopt.
std::vector<engine::Vector2Int> ToCells(const std::optional<std::vector<GamePos>>& area) {
    std::vector<engine::Vector2Int> cells;
    if (area)
        for (const GamePos& cell : *area)
            cells.push_back(cell.GetVector2Int());
    return cells;
}

std::string StateName(GameOperateType type) {
    switch (type) {
        case GameOperateType::None:
            return "None";
        case GameOperateType::Idle:
            return "Idle";
        case GameOperateType::SelectedActor:
            return "SelectedActor";
        case GameOperateType::SelectedOther:
            return "SelectedOther";
        case GameOperateType::Moving:
            return "Moving";
        case GameOperateType::SelectOperate:
            return "SelectOperate";
        case GameOperateType::SelectTarget:
            return "SelectTarget";
        case GameOperateType::Attacking:
            return "Attacking";
        case GameOperateType::Eating:
            return "Eating";
        case GameOperateType::ReadyView:
            return "ReadyView";
        case GameOperateType::SetPlot:
            return "SetPlot";
        case GameOperateType::ViewInfo:
            return "ViewInfo";
        case GameOperateType::ChangePos:
            return "ChangePos";
    }
    // The switch has no default, so a value without an enumerator lands here and is logged as its
    // number, for example 9 as "9".
    return std::to_string(static_cast<int>(type));
}

}  // namespace

// ---- lifetime ----

void GameFight::Start() {
    GameControler::Instance()->Init();
    GameControler::Instance()->AddControler(this);
    // A template that is already set is kept; one is built only when the reference is empty.
    if (!canAttackAnimObj)
        canAttackAnimObj = MakeCanAttackAnim();
}

void GameFight::OnDestroy() {
    AIManager::Instance()->EndAI();
    // Undoes the AddControler of Start, so the input hub does not keep a pointer to a destroyed
    // controller.
    GameControler::Instance()->RemoveControler(this);
    MyEventSystem::Clear();
}

namespace {

// The gate but for where the pointer rests.
bool GateOpenBesidesThePointer(const GameFight& fight) {
    // A click that brings the window back to the front must not also act on the board.
    if (!engine::Input::hasFocus())
        return false;
    GameEngine* engine = GameEngine::Instance();
    if (!engine)
        return false;
    // Ready-phase states pass without the checks below, so ReadyView (100) takes input even while
    // canOperate is false and no side has the turn.
    if (static_cast<int>(fight.GameOpType()) >= 100)
        return true;
    // Battle states need all three at once: StartOperate has been called, the engine is in play,
    // and it is our side's turn.
    return fight.CanOperate() && engine->GameState == ::GameState::Playing &&
           engine->NowOpGroup == ActorGroupType::Our;
}

}  // namespace

bool GameFight::InputGateOpen() const {
    if (!GateOpenBesidesThePointer(*this))
        return false;
    // Where the pointer is now: the last click's point would keep the gate shut for good once a
    // click landed on a panel, since no move reaches the handlers while it is shut.
    const engine::Vector3 mouse = engine::Input::mousePosition();
    return !IsPointerOverUIObject({mouse.x, mouse.y});
}

void GameFight::Update() {
    if (!InputGateOpen()) {
        // The right button backs out wherever the pointer rests: a page or the system menu covers
        // the whole screen, and the pointer over it would otherwise keep its cancel from ever
        // arriving.
        if (engine::Input::GetMouseButtonDown(1) && GateOpenBesidesThePointer(*this))
            OnCancel(InputType::Mouse);
        return;
    }
    GameControler::Instance()->Update();
    // Runs after the hub, so a unit selected or moved by this frame's input gets its marker in the
    // same frame. While the gate is shut the marker is not refreshed.
    RefreshSelectedEffect();
}

// ---- operation state ----

void GameFight::GameOpType(GameOperateType value) {
    // The state being left is kept, because closing the operate menu below depends on where we
    // came from and not on the new value.
    const GameOperateType previous = _gameOpType;
    _gameOpType = value;
    // Reads _gameOpType, so it has to follow the assignment; called earlier it would show the
    // buttons of the old state.
    UpdateMenuVisible();
    if (OperateHelper* markers = OperateHelper::Instance())
        markers->HideAll();
    // Tests only the old state, so writing SelectOperate while already in SelectOperate also hides
    // the menu. Code that stays in that state has to show the menu again after the write.
    if (previous == GameOperateType::SelectOperate)
        UIFightOperate().Hide();
    switch (value) {
        case GameOperateType::Moving:
            HideAllAreas();
            if (OperateHelper* markers = OperateHelper::Instance())
                markers->HideAtkLines();
            GameCursor::Hide();
            break;
        case GameOperateType::None:
            GameCursor::Hide();
            break;
        case GameOperateType::SelectOperate:
            HideAllAreas();
            if (OperateHelper* markers = OperateHelper::Instance())
                markers->HideAtkLines();
            break;
        case GameOperateType::Attacking:
            HideCanAttackAnim();
            HideArea();
            GameCursor::Hide();
            break;
        // The remaining states leave the area highlights as they are, so their callers clear or
        // draw them. OnSelectedActor, for one, sets the state first and draws its areas
        // afterwards.
        default:
            break;
    }
}

void GameFight::UpdateMenuVisible() {
    const GameOperateType t = _gameOpType;
    // The two button groups exclude each other, and states in neither list, such as Moving,
    // Attacking or SelectOperate, show none of them.
    const bool menu =
        t == GameOperateType::Idle || t == GameOperateType::ViewInfo || t == GameOperateType::ChangePos;
    const bool cancel = t == GameOperateType::SelectedActor || t == GameOperateType::SelectedOther ||
                        t == GameOperateType::SelectTarget;
    UIFight().SetBtnsVisible(menu, cancel);
}

void GameFight::StartOperate() {
    canOperate = true;
    UIFight().SetBtnsRootActive(true);
    if (CameraControler* camera = CameraControler::Instance())
        camera->Free();
    // This call does not write GameOpType, so the buttons have to be brought in line with the
    // current state here.
    UpdateMenuVisible();
}

void GameFight::StopOperate() {
    // Only the permission is withdrawn; the operation state stays what it was. Ready-phase states
    // do not look at this flag, so their input goes on.
    canOperate = false;
    UIFight().SetBtnsRootActive(false);
    if (CameraControler* camera = CameraControler::Instance())
        camera->Lock();
}

void GameFight::SelectActorFinishOperate() {
    // The state and highlights are reset before the engine is told, so anything the engine sets in
    // response is not wiped out again by this method.
    GameOpType(GameOperateType::Idle);
    HideArea();
    if (GameEngine* engine = Engine())
        engine->OnSelectedActorFinishOperate();
}

void GameFight::HideArea() {
    if (OperateHelper* markers = OperateHelper::Instance())
        markers->ClearPath();
    HideAllAreas();
    // Only the drawing goes. The pose remembered by RefreshSelectedEffect stays, so the marker is
    // not drawn again until the unit moves or turns, or the remembered pose is reset.
    HideSelectedEffect();
}

// ---- picking ----

engine::GameObject* GameFight::Pick(engine::Vector2 screenPos, int layerMask) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return nullptr;
    return Pick(camera->ScreenPointToRay({screenPos.x, screenPos.y, 0}), layerMask);
}

engine::GameObject* GameFight::Pick(const engine::Ray& ray, int layerMask) {
    engine::RaycastHit hit;
    // Looks at most 1000 units along the ray. A hit without a collider counts as a miss, so the
    // result can be used once it is tested for null.
    if (!engine::Physics::Raycast(ray, 1000, layerMask, hit) || !hit.collider)
        return nullptr;
    return hit.collider->gameObject();
}

engine::GameObject* GameFight::Pick(GamePos cell, int layerMask) {
    engine::Vector3 origin = MapItemManager::ToWorldPos(cell);
    // The ray starts one unit above the cell's position and goes straight down: a position with y
    // 2 is probed from y 3, and a collider lying wholly above that is not found.
    origin.y += 1;
    return Pick(engine::Ray{origin, {0, -1, 0}}, layerMask);
}

std::optional<engine::Vector2> GameFight::CellScreenPoint(GamePos cell) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return std::nullopt;
    engine::Vector3 world = MapItemManager::ToWorldPos(cell);
    // The height comes from the highest point of the cell and not from its base position: a
    // highest point of 2 aims at y 3.05.
    world.y = static_cast<float>(MapItemManager::GetMaxY(cell)) + 1.05f;
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    return engine::Vector2{screen.x, screen.y};
}

bool GameFight::IsPointerOverUIObject(engine::Vector2 screenPos) const {
    // The hook is tested first because calling an empty std::function throws.
    return PointerOverUI && PointerOverUI(screenPos);
}

engine::GameObject* GameFight::CheckClickTerrain() const {
    return Pick(pointerPos, GameGloble::LayerMask_Terrain);
}

GameActor* GameFight::CheckClickActor() const {
    // The ray is cast against terrain only, and the unit is then looked up by that terrain's
    // position. A unit is therefore picked by the cell it stands on and not by its model, so a
    // click on a model that overlaps the cell behind it picks that other cell.
    engine::GameObject* terrain = CheckClickTerrain();
    if (!terrain)
        return nullptr;
    engine::GameObject* actorObj = MapNodeManager::FindMapNodeActorObj(terrain->transform()->position());
    return actorObj ? actorObj->GetComponent<GameActor>() : nullptr;
}

// ---- hover ----

void GameFight::UpdateGameCursor() {
    // While a move or an attack runs, hovering must not bring back the cursor and previews that
    // GameOpType hid on entry.
    if (_gameOpType == GameOperateType::Moving || _gameOpType == GameOperateType::Attacking)
        return;
    engine::GameObject* terrain = CheckClickTerrain();
    if (!terrain) {
        // Clears up once when the pointer leaves the map; later moves over empty space find the
        // cursor hidden and do nothing.
        if (GameCursor::IsShowing) {
            GameCursor::Hide();
            if (OperateHelper* markers = OperateHelper::Instance())
                markers->ClearPath();
            if (OperateHelper* markers = OperateHelper::Instance())
                markers->HideAtkLines();
            if (AreaManager* areas = Areas())
                areas->HideAttackCells();
        }
        return;
    }
    const bool showFightInfo = _gameOpType == GameOperateType::SelectedActor ||
                               _gameOpType == GameOperateType::SelectOperate ||
                               _gameOpType == GameOperateType::SelectTarget;
    // When Show returns false, the pointer shape and the previews are left as they stand. Callers
    // that need the cell read GameCursor afterwards instead of a result from here.
    if (!GameCursor::Show(terrain->transform()->position(), showFightInfo))
        return;
    GameActor* onCell = GameCursor::NowActor.get();
    // On an empty cell the shape is Move only while one of our orders can still be a move. On an
    // occupied one it is Attack for an enemy in the three fight-info states, and Select otherwise.
    if (!onCell)
        GameCursor::SetMouseCursor(_gameOpType == GameOperateType::SelectedActor ? MouseCursorType::Move
                                                                                 : MouseCursorType::Default);
    else
        GameCursor::SetMouseCursor(showFightInfo && onCell->Camp() == ActorGroupType::Enemy
                                       ? MouseCursorType::Attack
                                       : MouseCursorType::Select);
    GameEngine* engine = Engine();
    GameActor* unit = engine ? engine->SelectedActor.get() : nullptr;
    // Everything below previews a move, so it needs one of our own units in the SelectedActor
    // state.
    if (_gameOpType != GameOperateType::SelectedActor || !unit || unit->Camp() != ActorGroupType::Our)
        return;
    // The old preview goes before the new one is worked out, because the early return below then
    // leaves a cell outside the marked area with nothing drawn on it.
    if (OperateHelper* markers = OperateHelper::Instance())
        markers->ClearPath();
    if (OperateHelper* markers = OperateHelper::Instance())
        markers->HideAtkLines();
    AreaManager* areas = Areas();
    if (areas) {
        areas->HideAttackArea();
        areas->HideAttackCells();
    }
    const GamePos cell = GameCursor::CurrMapPos;
    if (!onCell) {
        // A cell counts as reachable when an area marker lies on it, so the preview depends on the
        // areas drawn by OnSelectedActor.
        if (!Pick(cell, GameGloble::LayerMask_Area))
            return;
        // GetMovePath is given the destination alone; the start cell, move points, arm class and
        // camp come from the flags laid here, so this call has to run first.
        MapNodeManager::ReadyMoveFlag(unit->MapPos(), unit->GetMoveValue(true), unit->ArmClass(),
                                      unit->Camp(), nullptr, unit->OwnActorData()->IsAnyWayOnlyNeedOneMove());
        const MovePath<GamePos> path = MapNodeManager::GetMovePath(cell);
        if (OperateHelper* markers = OperateHelper::Instance())
            markers->ShowPath(path, static_cast<float>(MapItemManager::GetMaxY(cell)) + 1.1f);
        if (areas) {
            // The pointer handed on refers to this local optional, which outlives the call;
            // without a value null is passed.
            const auto cells = unit->GetAttackAreasByPos(cell, false);
            areas->ShowAttackCell(cells ? &*cells : nullptr);
        }
        if (OperateHelper* markers = OperateHelper::Instance())
            markers->ShowAtkLines(MapItemManager::ToWorldPos(cell),
                                  engine->FindMaybeAttackedActorsPos(unit, cell));
        return;
    }
    // An occupied cell has no move to preview, so the attack area hidden above is shown again.
    if (areas) {
        const auto attack = unit->GetAttackAreas(false);
        areas->ShowAttackArea(attack ? &*attack : nullptr, true);
    }
}

// ---- clicks ----

void GameFight::OnClick(engine::Vector2 inputPos) {
    // Stored before any test, so even a click refused because of the UI moves the point that
    // picking reads.
    pointerPos = inputPos;
    // The gate tests where the mouse is now, while this tests the click's own point; the two can
    // differ, for example with scripted input.
    if (IsPointerOverUIObject(inputPos))
        return;
    if (static_cast<int>(_gameOpType) >= 100) {
        ClickLeft_Ready();
        return;
    }
    ClickLeft_Fight();
}

void GameFight::ClickLeft_Fight() {
    // A click may arrive at a point that no move event reported, so the cell and unit under it are
    // refreshed before they are read below.
    UpdateGameCursor();
    if (!GameCursor::IsShowing)
        return;
    GameFight::PlaySound("UI-ShuBiaoDianJi");
    switch (_gameOpType) {
        case GameOperateType::Idle:
        case GameOperateType::SelectedOther:
            ClickSelectActor();
            return;
        case GameOperateType::SelectedActor:
            SelectedActorMove(GameCursor::CurrMapPos, GameCursor::NowActor.get());
            return;
        // With the operate menu open, a click on the map is already taken as an attack order; the
        // unit is null when the click found none.
        case GameOperateType::SelectOperate:
            SelectedActorAttack(PickAreaTarget(pointerPos).unit);
            return;
        case GameOperateType::SelectTarget:
            break;
        default:
            LogUtils::Warning(fmt::format("未处理的操作类型:{0}", StateName(_gameOpType)));
            break;
    }
    // Reached from SelectTarget and, after the warning, from states without a case of their own.
    TargetOrder();
}

void GameFight::TargetOrder() {
    GameEngine* engine = Engine();
    GameActor* unit = engine ? engine->SelectedActor.get() : nullptr;
    // Without a selected unit there is nobody to give the order to, so the click is treated as a
    // fresh selection and logged as unexpected.
    if (!unit) {
        ClickSelectActor();
        LogUtils::Warning(fmt::format("此处不应该执行到:{0}", StateName(_gameOpType)));
        return;
    }
    // SelectTarget does not say what the target is for; that is kept on the unit. Attack and shu
    // need only the unit found, while pluck and summon also get the marker, since their cell may
    // matter without a unit on it.
    switch (unit->ActorOPTypeInfo()) {
        case ActorOPType::OperateAttack:
            SelectedActorAttack(PickAreaTarget(pointerPos).unit);
            break;
        case ActorOPType::OperatePluck:
            SelectedActorDoPluck(PickAreaTarget(pointerPos));
            break;
        case ActorOPType::OperateSummon:
            SelectActorDoSummon(PickAreaTarget(pointerPos));
            break;
        case ActorOPType::OperateShu:
            SelectedActorDoShu(PickAreaTarget(pointerPos).unit);
            break;
        default:
            break;
    }
}

void GameFight::ClickSelectActor() {
    GameActor* unit = GameCursor::NowActor.get();
    GameEngine* engine = Engine();
    if (!unit || !engine)
        return;
    if (unit->Camp() != ActorGroupType::Our) {
        // The first click on a unit of another side selects it and a second click on the same one
        // opens its details.
        if (engine->SelectedActor.get() == unit) {
            CheckActorInfo(unit);
            return;
        }
    } else if (unit->ActorOPTypeInfo() == ActorOPType::FinishAll) {
        LogUtils::Log("角色:" + unit->OwnActorData()->ActorName() + " 已经完成本回合操作，请选择其他角色");
        return;
    }
    // Set only after the refusals above, so clicking one of our finished units keeps the former
    // selection.
    engine->SelectedActor = unit;
    OnSelectedActor(unit);
}

void GameFight::OnSelectedActor(GameActor* unit) {
    GameEngine* engine = Engine();
    if (!unit || !engine)
        return;
    ActorController* controller = unit->MyController();
    const engine::Vector3 position = controller ? controller->ActorPosition() : unit->transform()->position();
    if (OperateHelper* markers = OperateHelper::Instance())
        markers->ShowJianTou(position);
    const bool isOur = unit->Camp() == ActorGroupType::Our;
    if (isOur) {
        unit->SetActorOPTypeInfo(ActorOPType::Selected);
        GameOpType(GameOperateType::SelectedActor);
        // The pose before any move is kept for CancelSelectActor, which puts the unit back there.
        selectedActorStartPos = position;
        selectedActorStartDir = controller ? controller->OwnActorDir() : ActorDir::Up;
        // A unit that cannot act goes straight to the operate menu with its action flag off; no
        // areas are drawn and no selection sound is played.
        if (!unit->StateCanAction()) {
            ShowOperateUI(false);
            return;
        }
        if (controller)
            controller->PlayAnim("Run");
        if (const TbActorData* row = unit->OwnTbActorData(); row && !row->SelectedAudio.empty())
            GameFight::PlaySound(row->SelectedAudio);
    } else {
        GameOpType(GameOperateType::SelectedOther);
    }
    HideAllAreas();
    AreaManager* areas = Areas();
    if (areas) {
        if (isOur) {
            const auto attack = unit->GetAttackAreas(false);
            areas->ShowAttackArea(attack ? &*attack : nullptr, true);
            const GamePos cursor = GameCursor::CurrMapPos;
            if (OperateHelper* markers = OperateHelper::Instance())
                markers->ShowAtkLines(MapItemManager::ToWorldPos(cursor),
                                      engine->FindMaybeAttackedActorsPos(unit, cursor));
        } else {
            // For other sides the areas show the threat: cells the unit could strike after moving,
            // beyond those it can walk to. Our own unit shows its attack area from GetAttackAreas
            // instead.
            const std::vector<engine::Vector3> reach = GetMoveBorderAttackList(unit);
            areas->ShowAttackArea(&reach, false);
        }
        const std::vector<engine::Vector2Int> move = ToCells(MapNodeManager::GetMoveArea(unit, false));
        // Under a move limit the one permitted cell is passed along with the area.
        if (!engine->MoveLimit) {
            areas->ShowMoveArea(position, move, isOur);
        } else {
            areas->ShowMoveArea(position, move, isOur, engine->MoveLimitPos.GetVector2Int());
        }
    }
    // Matches CancelOperate, which refuses to cancel while a move limit is set; the menu must not
    // offer it either.
    if (engine->MoveLimit)
        UIFightOperate().RemoveOperateClick(OperateType::Cancel);
}

std::vector<engine::Vector3> GameFight::GetMoveBorderAttackList(GameActor* unit) const {
    std::vector<engine::Vector3> result;
    if (!unit)
        return result;
    std::optional<std::vector<GamePos>> moveArea;
    // The call returns the border cells and also fills moveArea, which the filter below relies on.
    // Only border cells are used as attack positions, which saves testing every cell in the
    // interior.
    const std::vector<GamePos> border = MapNodeManager::FindMoveBorderNode(unit, moveArea);
    const float y = unit->transform()->position().y;
    // A grid cell's Y is the world's z, hence the pairing. Without a move area nothing is filtered
    // out.
    auto inMove = [&](int x, int z) {
        return moveArea && std::any_of(moveArea->begin(), moveArea->end(),
                                       [&](const GamePos& c) { return c.X == x && c.Y == z; });
    };
    for (const GamePos& cell : border) {
        const auto range = unit->GetActorAttackRangeByPos(
            {static_cast<float>(cell.X), y, static_cast<float>(cell.Y)}, false);
        if (!range)
            continue;
        for (const engine::Vector3Int& p : *range) {
            const engine::Vector3 point{static_cast<float>(p.x), static_cast<float>(p.y),
                                        static_cast<float>(p.z)};
            // Keeps each point once and drops those inside the move area. If the unit can walk to
            // x 0 to 2 and strikes x 1 and 3 from the border cell x 2, only 3 is added. Duplicates
            // are compared with their height, the move area without it.
            if (std::find(result.begin(), result.end(), point) != result.end() || inMove(p.x, p.z))
                continue;
            result.push_back(point);
        }
    }
    return result;
}

// ---- cancel ----

void GameFight::OnCancel(InputType inputType) {
    if (static_cast<int>(_gameOpType) >= 100) {
        Ready_OnCancel(inputType);
        return;
    }
    CancelOperate();
}

void GameFight::CancelOperate() {
    GameEngine* engine = Engine();
    // A scripted limit on operations or moves also blocks backing out, so the player cannot leave
    // a step that is being forced.
    if (!engine || engine->GameState != ::GameState::Playing || engine->OpLimitType != GL_OpLimitType::None ||
        engine->MoveLimit)
        return;
    // A screen above the HUD (the system menu, its pages, a unit's details) closes first; the
    // operation under it stays as it was.
    if (UIFight().OnCancel())
        return;
    switch (_gameOpType) {
        // Nothing is selected that could be undone, so the cancel goes to the engine.
        case GameOperateType::Idle:
            engine->PlayFightSetting();
            break;
        // Both states undo the whole selection: from the operate menu, too, the unit returns to
        // where it stood when selected and not to the previous step.
        case GameOperateType::SelectedActor:
        case GameOperateType::SelectOperate:
            CancelSelectActor();
            break;
        case GameOperateType::SelectedOther:
            CancelSelectedOther();
            break;
        case GameOperateType::SelectTarget:
            // The check above let only None through. If lastOpLimit holds another limit, it
            // applies again from here and further cancels are refused while it stands.
            engine->OpLimitType = lastOpLimit;
            HideCanAttackAnim();
            HideArea();
            // Goes back one step to the operate menu; the unit stays selected and keeps its
            // position.
            ShowOperateUI(true);
            break;
        default:
            break;
    }
}

void GameFight::CancelSelectActor() {
    GameEngine* engine = Engine();
    GameActor* unit = engine ? engine->SelectedActor.get() : nullptr;
    // A unit that has finished its turn keeps its result and cannot be taken back.
    if (!unit || unit->ActorOPTypeInfo() == ActorOPType::FinishAll)
        return;
    GameOpType(GameOperateType::Idle);
    unit->SetMoveDis(0);
    // The zero vector is the field's initial value and is read as no recorded start.
    if (!(selectedActorStartPos == engine::Vector3{})) {
        unit->BackToOperateBeginState(selectedActorStartPos, selectedActorStartDir);
        // Has to follow the move back, since it records the unit under its current cell. Clicks
        // and hover find units through this map, so a stale entry would make them look in the
        // wrong place.
        MapNodeManager::RefreshMapNodeActorInfo(unit->MapPos(), unit->gameObject(), unit->Camp());
        unit->RefreshPosition();
    }
    if (ActorController* controller = unit->MyController())
        controller->PlayAnim("Stand");
    engine->SelectedActor = nullptr;
    // Forgets the pose last drawn. Otherwise selecting the same unit again on the same cell would
    // compare equal in RefreshSelectedEffect and the marker would stay hidden.
    selectedActorNowPos = {};
    selectedActorNowDir = ActorDir::Up;
    HideCanAttackAnim();
    HideArea();
    if (OperateHelper* markers = OperateHelper::Instance())
        markers->HideJianTou();
    if (OperateHelper* markers = OperateHelper::Instance())
        markers->HideAtkLines();
    GameCursor::SetMouseCursor(MouseCursorType::Default);
}

void GameFight::CancelSelectedOther() {
    GameEngine* engine = Engine();
    if (!engine || !engine->SelectedActor)
        return;
    // Unlike CancelSelectActor nothing is put back, because selecting a unit of another side
    // neither moves it nor changes its order type.
    GameOpType(GameOperateType::Idle);
    engine->SelectedActor = nullptr;
    HideArea();
    if (OperateHelper* markers = OperateHelper::Instance())
        markers->HideJianTou();
    GameCursor::SetMouseCursor(MouseCursorType::Default);
}

// ---- other handlers ----

void GameFight::OnMove(engine::Vector2 mousePos) {
    pointerPos = mousePos;
    const int t = static_cast<int>(_gameOpType);
    // ViewInfo is a ready-phase state but uses the battle hover, so units and terrain respond
    // there as they do in battle.
    if (t < 100 || _gameOpType == GameOperateType::ViewInfo) {
        UpdateGameCursor();
        return;
    }
    // The other ready states follow area markers and level objects only. When the ray hits
    // neither, the cursor stays on its last cell.
    if (engine::GameObject* hit = Pick(mousePos, GameGloble::LayerMask_Area | GameGloble::LayerMask_LevelObj))
        GameCursor::Show(hit->transform()->position(), false);
}

void GameFight::OnDrag(engine::Vector2 deltaPos) {
    if (CameraControler* camera = CameraControler::Instance())
        camera->Move(deltaPos);
}

void GameFight::OnScale(float value) {
    if (CameraControler* camera = CameraControler::Instance())
        camera->Scale(value);
}

void GameFight::OnRotate(float value) {
    if (CameraControler* camera = CameraControler::Instance())
        camera->RotateView(value);
}

void GameFight::OnChangeActor() {
    GameEngine* engine = Engine();
    if (!engine)
        return;
    // Before the battle there is no unit to step through, so the camera returns to the level's
    // starting view.
    if (static_cast<int>(_gameOpType) >= 100) {
        if (engine->NowLevel && engine->NowLevel->Init)
            LookAt(MapItemManager::GetLandPos(GamePos(engine->NowLevel->Init->CameraPos)));
        return;
    }
    // With a unit selected the camera returns to it, and the place in the cycle is left unchanged.
    if (GameActor* unit = engine->SelectedActor.get()) {
        LookAt(unit->transform()->position());
        return;
    }
    const int count = static_cast<int>(engine->OurActors.size());
    // Steps past the unit shown last before searching. With three units and index 0 the search
    // starts at 1; if that one has finished, it stops at 2, and the next press wraps to 0. With no
    // units the index becomes 0 and the loop does not run.
    ++_lookActorIndex;
    if (_lookActorIndex >= count)
        _lookActorIndex = 0;
    for (int i = _lookActorIndex; i < count; ++i) {
        GameActor* unit = engine->OurActors[i].get();
        // Only visible units that are still waiting for orders are worth a stop.
        if (!unit || unit->ActorOPTypeInfo() != ActorOPType::Waiting || unit->OwnActorData()->IsHide)
            continue;
        _lookActorIndex = i;
        LookAt(unit->transform()->position());
        return;
    }
}

void GameFight::OnChangeRound() {
    GameEngine* engine = Engine();
    // Requiring Idle keeps the turn from being ended while a unit is selected, moving or
    // attacking.
    if (engine && _gameOpType == GameOperateType::Idle && engine->NowOpGroup == ActorGroupType::Our)
        engine->ChangeOperateGroup();
}

// ---- selected-unit marker ----

void GameFight::RefreshSelectedEffect() {
    GameEngine* engine = Engine();
    GameActor* unit = engine ? engine->SelectedActor.get() : nullptr;
    if (!unit)
        return;
    const engine::Vector3 pos = unit->transform()->position();
    const ActorDir dir = unit->MyController() ? unit->MyController()->OwnActorDir() : ActorDir::Up;
    // Called every frame the gate is open, so the marker is redrawn only when the unit has moved
    // or turned.
    if (pos == selectedActorNowPos && dir == selectedActorNowDir)
        return;
    selectedActorNowPos = pos;
    selectedActorNowDir = dir;
    ShowSelectedEffect(unit);
}

void GameFight::ShowSelectedEffect(GameActor* unit) {
    if (!unit)
        return;
    const ActorDir dir = unit->MyController() ? unit->MyController()->OwnActorDir() : ActorDir::Up;
    float yaw = 0;
    // Up is the zero angle and also covers a unit without a controller.
    switch (dir) {
        case ActorDir::Right:
            yaw = 90;
            break;
        case ActorDir::Down:
            yaw = 180;
            break;
        case ActorDir::Left:
            yaw = -90;
            break;
        default:
            break;
    }
    // This green remains for a group without a colour of its own; the case is logged and the
    // marker is still shown.
    engine::ColorF color{0, 1, 0, 1};
    switch (unit->Camp()) {
        case ActorGroupType::Our:
            color = SelectedColor::ourColor;
            break;
        case ActorGroupType::Friend:
            color = SelectedColor::friendColor;
            break;
        case ActorGroupType::Enemy:
            color = SelectedColor::enemyColor;
            break;
        default:
            LogUtils::Error(
                fmt::format("[Error]ShowSelectedEffect actorGroupType:{0}", static_cast<int>(unit->Camp())));
            break;
    }
    // The facing turns the marker about the vertical axis on top of a fixed 90 degree tilt: a unit
    // facing Right gets the angles (90, 90, 0).
    if (OperateHelper* markers = OperateHelper::Instance())
        markers->ShowSelectedEffect(unit->transform()->position(), engine::Quaternion::Euler({90, yaw, 0}),
                                    color);
}

void GameFight::HideSelectedEffect() {
    if (OperateHelper* markers = OperateHelper::Instance())
        markers->HideSelectedEffect();
}
