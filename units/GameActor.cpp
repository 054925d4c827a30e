/*
 * Gives a unit one face over its shared ActorData record and the ActorController on the same
 * object. Getters read through to the record and fall back to a neutral value without one. Awake
 * finds the controller, so it should run before InitActorInfo or InitActorInfoFromRecord installs
 * a record, or the controller gets none of the record's facing and weapon type. Attack ranges are
 * then worked out from the record's weapon, and the status queries from its state map.
 */
#include "units/GameActor.h"

#include <exception>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/AALoader.h"
#include "units/ActorController.h"
#include "units/IActorEngine.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

// ---- record and properties ----

int GameActor::Guid() const {
    return ownActorData_ ? ownActorData_->ActorGuid : 0;
}
void GameActor::SetGuid(int guid) {
    if (ownActorData_)
        ownActorData_->ActorGuid = guid;
}
int GameActor::ActorId() const {
    return ownActorData_ ? ownActorData_->actorID : 0;
}
const TbActorData* GameActor::OwnTbActorData() const {
    return ownActorData_ ? ownActorData_->TbActorData() : nullptr;
}
bool GameActor::ActorDieFlag() const {
    // No record counts as dead, which also makes CanOperate false.
    return !ownActorData_ || ownActorData_->ActorDieFlag();
}
ActorGroupType GameActor::Camp() const {
    return ownActorData_ ? ownActorData_->actorGroupType : ActorGroupType::None;
}
ActorArmClass GameActor::ArmClass() const {
    const TbActorData* row = OwnTbActorData();
    return row ? static_cast<ActorArmClass>(row->armClass) : ActorArmClass::None;
}
bool GameActor::IsSceneObj() const {
    const TbActorData* row = OwnTbActorData();
    // InitActorInfo holds the same limit of 10 when it decides who may carry a weapon, so change
    // both together.
    return row && row->country > 10;
}
GamePos GameActor::MapPos() const {
    // Taken from the transform at each call, so it can run ahead of the record's ActorPosition
    // until RefreshPosition copies it over.
    return GamePos(transform()->position());
}
ActorOPType GameActor::ActorOPTypeInfo() const {
    return ownActorData_ ? ownActorData_->actorOPType : ActorOPType::None;
}
void GameActor::SetActorOPTypeInfo(ActorOPType type) {
    if (!ownActorData_)
        return;
    ownActorData_->actorOPType = type;
    if (type == ActorOPType::FinishAll && myController_)
        myController_->Gray();
}
bool GameActor::CanOperate() const {
    // All four have to hold; a hidden unit is ruled out by activeSelf even if it's alive and not
    // finished.
    return !ActorDieFlag() && gameObject()->activeSelf() && ActorOPTypeInfo() != ActorOPType::FinishAll &&
           StateCanAction();
}
ActorAIActionType GameActor::AIType() const {
    return ownActorData_ ? ownActorData_->AIType : ActorAIActionType::None;
}
void GameActor::SetAIType(ActorAIActionType type) {
    if (ownActorData_)
        ownActorData_->AIType = type;
}
GamePos GameActor::AITargetPos() const {
    return ownActorData_ ? ownActorData_->AITargetPos : GamePos{};
}
void GameActor::SetAITargetPos(GamePos pos) {
    if (ownActorData_)
        ownActorData_->AITargetPos = pos;
}
int GameActor::AITargetActor() const {
    return ownActorData_ ? ownActorData_->AITargetActor : 0;
}
void GameActor::SetAITargetActor(int guid) {
    if (ownActorData_)
        ownActorData_->AITargetActor = guid;
}
GameItem GameActor::WuZi() const {
    // A copy: changing its Count doesn't reach the record, which UseProp or SetWuZi does.
    return ownActorData_ ? ownActorData_->WuZi : GameItem{};
}
void GameActor::SetWuZi(GameItem item) {
    if (ownActorData_)
        ownActorData_->WuZi = item;
}

// ---- set-up ----

void GameActor::Awake() {
    myController_ = gameObject()->GetComponent<ActorController>();
    if (myController_)
        myController_->BindPosChangeAction([this] { RefreshPosition(); });
}

void GameActor::OnDestroy() {
    // The bound callback holds a bare this, so it's taken off before the actor goes; otherwise a
    // later move would call into a dead object.
    if (myController_)
        myController_->BindPosChangeAction(nullptr);
}

bool GameActor::InitActorInfo(int actorID, int level, std::shared_ptr<WeaponBase> weapon,
                              ActorGroupType groupType, bool higProfession) {
    // Comes before the record is replaced, since RemoveAction reaches the old weapon through
    // ownActorData_.
    RemoveAction();
    ownActorData_ = std::make_shared<ActorData>();
    if (!ownActorData_->Init(actorID, level, groupType, higProfession))
        return false;
    const TbActorData* row = ownActorData_->TbActorData();
    // NPC units and countries above 10 get no weapon: the one passed is dropped and the call still
    // returns true.
    const bool armed = row && row->country != static_cast<int>(ActorCountry::NPC) && row->country <= 10;
    if (armed && weapon)
        ownActorData_->SetWeapon(std::move(weapon));
    BindAction();
    return true;
}

bool GameActor::InitActorInfoFromRecord(std::shared_ptr<ActorData> actorData) {
    if (!actorData) {
        engine::Log::Error("[Error]InitActorInfoFromRecord actorData null");
        return false;
    }
    RemoveAction();
    // Deactivating comes before BindAction, which does nothing on an inactive object, so a hidden
    // unit gets no durability listener here.
    if (actorData->IsHide)
        gameObject()->SetActive(false);
    ownActorData_ = std::move(actorData);
    if (myController_)
        myController_->SetDir(ownActorData_->Dir);
    ShowStateEffect();
    if (const std::shared_ptr<WeaponBase>& weapon = ownActorData_->Weapon) {
        if (myController_)
            myController_->SetWeaponType(weapon->Type());
        // No hit has changed the durability; this passes the loaded value to listeners that would
        // otherwise wait for the next change.
        OnWeaponDurableChange.Invoke(weapon->WeaponDurability);
    }
    if (!ownActorData_->InitFlag)
        engine::Log::Error("[Error]InitActorInfoFromRecord actorData doesn't init");
    BindAction();
    if (ownActorData_->actorGroupType == ActorGroupType::Our) {
        ownActorData_->CheckOurActorWuXing();
        ownActorData_->CheckOurActorName();
    }
    return true;
}

int GameActor::GetMoveValue(bool isFight) const {
    if (!ownActorData_)
        return 0;
    return isFight ? ownActorData_->GetMoveForFight(true) : ownActorData_->GetMove();
}

void GameActor::RefreshPosition() {
    if (ownActorData_)
        ownActorData_->ActorPosition = MapPos();
}

void GameActor::RefreshAllRecordInfo() {
    RefreshPosition();
    if (ownActorData_ && myController_)
        ownActorData_->Dir = myController_->OwnActorDir();
}

bool GameActor::SetWeaponInfo(std::shared_ptr<WeaponBase> weapon) {
    if (!ownActorData_) {
        engine::Log::Error("[Error]SetWeaponInfo actor has no record");
        return false;
    }
    return ownActorData_->SetWeapon(std::move(weapon));
}

bool GameActor::SetEquipment(int id, int level) {
    return ownActorData_ && ownActorData_->SetEquipment(id, level);
}

void GameActor::SetTreasure(int id) {
    if (ownActorData_)
        ownActorData_->SetTreasure(id);
}

engine::Task<void> GameActor::OnChangeWeapon() {
    // The load below can suspend this coroutine, and the actor may be destroyed meanwhile; the Ref
    // then reads null, where a bare this would dangle. data keeps the record alive over the same
    // wait.
    const engine::Ref<GameActor> self(this);
    const std::shared_ptr<ActorData> data = ownActorData_;
    if (!data || !data->Weapon)
        co_return;
    const WeaponType type = data->Weapon->Type();
    std::string key;
    // The weapon row's own model wins; without one the hero's model row supplies the asset, chosen
    // by camp and high profession.
    if (const TbWeaponData* row = GameGloble::weapons.Find(data->Weapon->WeaponID))
        key = row->modelID;
    if (key.empty()) {
        const TbActorData* heroRow = data->TbActorData();
        if (!heroRow)
            co_return;
        const int modelID = IActorEngine::ModelID(*heroRow, data->actorGroupType, data->IsHighProfession());
        const TbActorModelData* model = GameGloble::tbActorsModel.Find(modelID);
        if (!model || model->WeaponAsset.empty())
            co_return;
        key = model->WeaponAsset;
    }
    engine::ObjectTemplate* weaponTemplate = nullptr;
    try {
        weaponTemplate = co_await AALoader::LoadAsset<engine::ObjectTemplate>(key);
    } catch (const std::exception& e) {
        engine::Log::Error(fmt::format("[Exception]OnChangeWeapon ex:{0}", e.what()));
        co_return;
    }
    if (self && self->myController_)
        self->myController_->ChangeWeapon(weaponTemplate, type);
}

void GameActor::OnWeaponDurabilityChanged(int) {
    CheckWeaponDurabilityAsync();
}

void GameActor::BindAction() {
    if (!ownActorData_ || !ownActorData_->Weapon || !isActiveAndEnabled())
        return;
    // Drops an earlier subscription so that one durability change isn't reported twice.
    RemoveAction();
    durabilityListener_ = ownActorData_->Weapon->OnDurabilityChanged.Add(
        [this](int value) { OnWeaponDurabilityChanged(value); });
}

void GameActor::RemoveAction() {
    // 0 means nothing is subscribed, so a second call does nothing.
    if (durabilityListener_ == 0)
        return;
    if (ownActorData_ && ownActorData_->Weapon)
        ownActorData_->Weapon->OnDurabilityChanged.Remove(durabilityListener_);
    durabilityListener_ = 0;
}

// ---- ranges ----

std::vector<GamePos> GameActor::GetAttackRange() const {
    std::vector<GamePos> offsets;
    if (!ownActorData_ || !ownActorData_->Weapon)
        return offsets;
    for (const auto& [dx, dy] : ownActorData_->Weapon->GetWeaponAttackRange())
        offsets.emplace_back(dx, dy);
    return offsets;
}

std::optional<std::vector<engine::Vector3>> GameActor::GetAttackAreas(bool containMySelf) const {
    return GetAttackAreasByPos(MapPos(), containMySelf);
}

std::optional<std::vector<engine::Vector3>> GameActor::GetAttackAreasByPos(GamePos pos,
                                                                           bool containMySelf) const {
    // No value means no weapon, which differs from an empty list: there the weapon exists but none
    // of its cells lies on the map.
    if (!ownActorData_ || !ownActorData_->Weapon)
        return std::nullopt;
    std::vector<engine::Vector3> areas;
    for (GamePos offset : GetAttackRange()) {
        const GamePos cell = pos + offset;
        // Offsets past the edge are dropped: from cell (0, 4), an offset of (-1, 0) gives (-1, 4)
        // and no area.
        if (MapNodeManager::CheckPointInMap(cell))
            areas.push_back(MapItemManager::ToWorldPos(cell));
    }
    if (containMySelf)
        areas.push_back(MapItemManager::ToWorldPos(MapPos()));
    return areas;
}

std::optional<std::vector<engine::Vector3Int>> GameActor::GetActorAttackRangeByPos(engine::Vector3 pos,
                                                                                   bool containMySelf) const {
    if (!ownActorData_ || !ownActorData_->Weapon)
        return std::nullopt;
    // The casts cut towards zero, so x 3.9 becomes 3. The height passes through unchecked and an
    // offset's Y goes to z: (4, 1, 7) with offset (0, 1) gives (4, 1, 8).
    const int x = static_cast<int>(pos.x);
    const int height = static_cast<int>(pos.y);
    const int z = static_cast<int>(pos.z);
    std::vector<engine::Vector3Int> cells;
    for (GamePos offset : GetAttackRange()) {
        if (MapNodeManager::CheckPointInMap({x + offset.X, z + offset.Y}))
            cells.push_back({x + offset.X, height, z + offset.Y});
    }
    if (containMySelf)
        cells.push_back({x, height, z});
    return cells;
}

// ---- operation state and computer control ----

void GameActor::BackToOperateBeginState(engine::Vector3 pos, ActorDir dir) {
    // Waiting lifts a FinishAll that would block CanOperate; the caller supplies the old place and
    // facing, as neither is kept here.
    if (ownActorData_)
        ownActorData_->actorOPType = ActorOPType::Waiting;
    if (myController_) {
        myController_->SetActorPosition(pos);
        myController_->SetDir(dir);
    }
}

void GameActor::ChangeAIType(ActorAIActionType aiType, GamePos targetPos, int targetActor) {
    SetAIType(aiType);
    SetAITargetPos(targetPos);
    SetAITargetActor(targetActor);
}

void GameActor::BeAttackedChangeAI() {
    // Just BDCJ turns into ZDCJ; a unit under another AI type keeps it when hit.
    if (AIType() == ActorAIActionType::BDCJ)
        SetAIType(ActorAIActionType::ZDCJ);
}

bool GameActor::UseProp() {
    // With Count 1 the call succeeds and leaves 0; the next returns false, so Count isn't taken
    // below 0 here.
    if (!ownActorData_ || ownActorData_->WuZi.Count <= 0)
        return false;
    --ownActorData_->WuZi.Count;
    return true;
}

bool GameActor::CanAttackTarget(const GameActor& other) const {
    // Compares camps and nothing else; range, weapon and death are for the caller to check.
    return GameGloble::IsEnemy(Camp(), other.Camp());
}

// ---- status queries ----

bool GameActor::InTargetState(ActorState state) const {
    return ownActorData_ && ownActorData_->actorStates.contains(state);
}

bool GameActor::StateCanAction() const {
    for (ActorState s : {ActorState::ShuiMian, ActorState::YiXin, ActorState::MaBi, ActorState::HunLuan,
                         ActorState::BingDong}) {
        if (InTargetState(s))
            return false;
    }
    return true;
}

bool GameActor::StateCanAttackBack() const {
    // YiXin is absent from this list though StateCanAction has it, so a unit in that state can't
    // act but still passes here.
    for (ActorState s : {ActorState::ShuiMian, ActorState::MaBi, ActorState::HunLuan, ActorState::BingDong}) {
        if (InTargetState(s))
            return false;
    }
    return true;
}

bool GameActor::StateWillChange() const {
    if (!ownActorData_)
        return false;
    for (const auto& [state, info] : ownActorData_->actorStates) {
        // One state that has run out is enough: round counts of 2 and 0 give true. ZhengChang is
        // passed over whatever its count, as are entries without info.
        if (state != ActorState::ZhengChang && info && info->stateRoundCount <= 0)
            return true;
    }
    return false;
}
