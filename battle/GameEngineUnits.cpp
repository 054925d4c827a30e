/*
 * Builds units and their bodies. A unit can come from the player's roster, from a level node or
 * from a saved record. Each way looks up the hero row and the model, has the actor manager make
 * the object, fills in a GameActor and ends in AddActorCallBack, which lists the unit and normally
 * puts it on the map and gives it a health bar. A missing row or model returns null before any
 * object is made. Changing a model loads the new body in the background and swaps it in when it
 * arrives.
 */
#include <fmt/format.h>

#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "data/GameGloble.h"
#include "data/GameRecordManager.h"
#include "engine/assets/Addressables.h"
#include "engine/async/Scheduler.h"
#include "framework/LogUtils.h"
#include "level/GL_Nodes.h"
#include "units/ActorController.h"
#include "units/ActorManager.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"
#include "units/WeaponBase.h"
#include "units/WeaponManager.h"

namespace {

// The weapon template of a weapon: its row's model, or empty (the model row's default weapon).
std::string WeaponAsset(const std::shared_ptr<WeaponBase>& weapon) {
    if (!weapon)
        return {};
    const TbWeaponData* row = GameGloble::weapons.Find(weapon->WeaponID);
    // A weapon whose id has no row counts as having no template, the same as no weapon at all.
    return row ? row->modelID : std::string();
}

// Loads the body template and hands it to the unit's controller; a unit gone before the template
// arrives, or a key that does not load, changes nothing (the latter logged). The template stays
// loaded while the new body lives.
engine::Task<void> SwapBody(engine::Ref<GameActor> unit, std::string key, int modelID) {
    // The handle is kept outside the try block so that the failure path below can still release
    // it.
    engine::AsyncOperationHandle handle = engine::Addressables::LoadAssetAsync<engine::ObjectTemplate>(key);
    engine::ObjectTemplate* body = nullptr;
    try {
        body = co_await handle.As<engine::ObjectTemplate>();
    } catch (const std::exception& e) {
        LogUtils::Warning(
            fmt::format("ChangeActorModel: model {0} body {1} did not load: {2}", modelID, key, e.what()));
    }
    // Looked up after the wait, since the unit or its controller may have gone while the template
    // was loading.
    ActorController* controller = unit ? unit->MyController() : nullptr;
    if (!body || !controller) {
        engine::Addressables::Release(handle);
        co_return;
    }
    controller->ChangeBody(body);
}

// Looks up modelID but logs shownModelID; the two can differ, as when a roster hero's message
// names the row's base model.
const TbActorModelData* ModelRow(int actorId, int modelID, int shownModelID) {
    const TbActorModelData* model = GameGloble::tbActorsModel.Find(modelID);
    if (!model)
        LogUtils::Warning(fmt::format("Not found actor(id={0},modelID{1}).", actorId, shownModelID));
    return model;
}

}  // namespace

// A null unit or an unknown model is ignored without a message. The call returns before the new
// body has loaded, so the old one can still be showing.
void GameEngine::ChangeActorModel(GameActor* ac, int modelID) {
    const TbActorModelData* model = GameGloble::tbActorsModel.Find(modelID);
    if (!ac || !model)
        return;
    engine::Start(SwapBody(ac, model->ActorAsset, modelID), "GameEngine.ChangeActorModel");
}

void GameEngine::ChangeActorModel(GameActor* ac, const TbActorData& data, ActorGroupType camp,
                                  bool isHighLvJob) {
    ChangeActorModel(ac, FindActorModelID(data, camp, isHighLvJob));
}

// Places a hero the player already owns; one missing from the roster is logged and not created.
GameActor* GameEngine::AddOurActor(int actorId, int guid, engine::Vector3 pos, ActorDir dir) {
    const TbActorData* row = GameGloble::actors.Find(actorId);
    if (!row)
        return nullptr;
    GameRecordManager* records = GameRecordManager::Instance();
    std::shared_ptr<ActorData> data = records ? records->FindOwnActorData(actorId) : nullptr;
    if (!data) {
        LogUtils::Warning(fmt::format("Not found our actor data. id={0})", actorId));
        return nullptr;
    }
    // The reset comes before the guid and facing are set below, so it cannot wipe them.
    data->ResetData();
    const TbActorModelData* model = ModelRow(
        actorId, FindActorModelID(*row, data->actorGroupType, data->IsHighProfession()), row->modelID);
    if (!model)
        return nullptr;
    data->ActorGuid = guid;
    data->Dir = dir;
    // A hero without a weapon gets the row's default one at level 1, and since it is stored in the
    // data the hero keeps it.
    if (!data->Weapon)
        data->Weapon = WeaponManager::CreateWeapon(row->defWeaponId, 1);
    engine::GameObject* obj = actorManager->AddActor(guid, *model, WeaponAsset(data->Weapon), pos);
    if (!obj)
        return nullptr;
    GameActor* actor = obj->AddComponent<GameActor>();
    actor->InitActorInfoFromRecord(data);
    if (DebugLogic)
        LogUtils::Log("AddOurActor name:" + data->actorName);
    AddActorCallBack(actor, false);
    return actor;
}

// Places a unit described by a level node. Null can be a normal result here and not just an error,
// so callers have to expect it.
GameActor* GameEngine::AddActor(GL_Actor* glActor) {
    if (!glActor) {
        LogUtils::Warning("AddActor: no level actor node");
        return nullptr;
    }
    // The node names the lowest difficulty at which its unit appears: with 2 it is left out at
    // difficulty 1 and placed at 2 or 3.
    if (GameGloble::gameDifficulty < glActor->Difficulty)
        return nullptr;
    const TbActorData* row = GameGloble::actors.Find(glActor->ActorId);
    if (!row)
        return nullptr;
    const bool high = glActor->JobLevel == GL_ActorJobLevel::High;
    const int modelID = FindActorModelID(*row, glActor->Camp, high);
    const TbActorModelData* model = ModelRow(glActor->ActorId, modelID, modelID);
    if (!model)
        return nullptr;
    // Id 0 asks for the hero's default weapon. The choice is written back into the node, so later
    // readers of the node see the real id.
    if (glActor->Weapon.Id == 0)
        glActor->Weapon.Id = row->defWeaponId;
    std::shared_ptr<WeaponBase> weapon =
        WeaponManager::CreateWeapon(glActor->Weapon.Id, glActor->Weapon.Level);
    // The node's position is a wish: the unit stands on the cell returned here, which may be
    // another one, and the world position is taken from that cell.
    const GamePos cell = MapNodeManager::TryGetAroundIdlePos(GamePos(glActor->Pos));
    engine::GameObject* obj =
        actorManager->AddActor(glActor->Guid, *model, WeaponAsset(weapon), MapItemManager::GetLandPos(cell));
    if (!obj)
        return nullptr;
    GameActor* actor = obj->AddComponent<GameActor>();
    actor->InitActorInfo(glActor->ActorId, glActor->GetLevel(GameGloble::gameDifficulty), weapon,
                         glActor->Camp, high);
    if (ActorController* controller = actor->MyController())
        controller->SetDir(glActor->Dir);
    // Our units are moved by the player, so they get no AI rule from the node.
    if (glActor->Camp != ActorGroupType::Our)
        actor->ChangeAIType(glActor->AiRule, GamePos(0, 0), glActor->FirstTarget);
    ActorData& data = *actor->OwnActorData();
    // The node's values are written after InitActorInfo, so that it cannot overwrite them, and
    // before AddActorCallBack, which reads the unit's data.
    data.ActorGuid = glActor->Guid;
    data.WuZi = glActor->WuZi;
    // For our camp, equipment, treasure and WuXing set on the node are ignored.
    if (glActor->Camp != ActorGroupType::Our) {
        data.SetEquipment(glActor->Equipment.Id, glActor->Equipment.Level);
        data.SetTreasure(glActor->Treasure.Id);
        data.SetWuXing(glActor->WuXing);
    }
    if (!glActor->Name.empty())
        data.SetActorName(glActor->Name);
    if (DebugLogic)
        LogUtils::Log("AddActor name:" + data.actorName);
    AddActorCallBack(actor, false);
    return actor;
}

GameActor* GameEngine::AddActorFromRecord(std::shared_ptr<ActorData> actorData) {
    if (!actorData)
        return nullptr;
    const TbActorData* row = GameGloble::actors.Find(actorData->actorID);
    if (!row) {
        LogUtils::Warning(fmt::format("AddActorFromRecord: no hero row. id={0}", actorData->actorID));
        return nullptr;
    }
    // Comes before the model lookup, because the profession decides between the normal and the
    // high model.
    actorData->FixProfession();
    const TbActorModelData* model = ModelRow(
        actorData->actorID, FindActorModelID(*row, actorData->actorGroupType, actorData->IsHighProfession()),
        row->modelID);
    if (!model)
        return nullptr;
    // The saved cell is used as it stands, with no search for a free one as in AddActor.
    const engine::Vector3 pos = MapItemManager::GetLandPos(actorData->ActorPosition);
    engine::GameObject* obj =
        actorManager->AddActor(actorData->ActorGuid, *model, WeaponAsset(actorData->Weapon), pos);
    if (!obj)
        return nullptr;
    GameActor* actor = obj->AddComponent<GameActor>();
    actor->InitActorInfoFromRecord(actorData);
    AddActorCallBack(actor, false);
    if (DebugLogic)
        LogUtils::Log(fmt::format("AddActorFromRecord name:{0},Guid:{1}，Exp:{2},", actorData->actorName,
                                  actorData->ActorGuid, actorData->actorEXP) +
                      fmt::format("ActorPosition:{0},{1},pos:{2},{3},{4} Hide:{5}",
                                  actorData->ActorPosition.X, actorData->ActorPosition.Y, pos.x, pos.y, pos.z,
                                  actorData->IsHide));
    return actor;
}

// Shared last step for new units. With hideToShow set, the unit is already in the lists, so it is
// not added again and just the map entry and health bar follow.
void GameEngine::AddActorCallBack(GameActor* actor, bool hideToShow) {
    if (!actor || !actor->gameObject())
        return;
    ActorData& data = *actor->OwnActorData();
    if (!hideToShow) {
        AllActors.emplace_back(actor);
        // A unit whose camp has no list stays in AllActors and is logged, so it can be found by
        // guid but belongs to no side's turn.
        if (ActorList* list = ListOf(data.actorGroupType))
            list->emplace_back(actor);
        else
            LogUtils::Error(fmt::format("[Error]AddActorCallBack ActorName:{0},actorGroupType:{1}",
                                        data.actorName, static_cast<int>(data.actorGroupType)));
    }
    // A hidden unit is revealed while the round is still 0. From round 1 on it stays listed but
    // gets no map cell and no bar, so whoever reveals it later must clear IsHide before calling
    // this.
    if (data.IsHide) {
        if (NowRounds != 0)
            return;
        data.IsHide = false;
        actor->gameObject()->SetActive(true);
    }
    MapNodeManager::RefreshMapNodeActorInfo(actor->MapPos(), actor->gameObject(), data.actorGroupType);
    AddHelthbar(actor);
    if (DebugLogic)
        LogUtils::Log("AddActorCallBack name:" + data.actorName);
}

// Shows a bar with the unit's present values and then keeps it current through the unit's change
// events.
void GameEngine::AddHelthbar(GameActor* actor) {
    ActorData& data = *actor->OwnActorData();
    if (!levelFacts.IsFightOrCopy || actor->IsSceneObj())
        return;
    // The handlers below outlive this call, so they capture this reference and not a raw pointer
    // that could go stale.
    const engine::Ref<engine::GameObject> obj = actor->gameObject();
    // 30 of 120 HP gives 0.25; a maximum of 0 gives 0 and avoids the division.
    const float hpRate = data.actorMaxHP > 0 ? static_cast<float>(data.actorHP) / data.actorMaxHP : 0.0f;
    IUIHelthbarManager& bars = UIHelthbarManager();
    // If no bar was added, no handlers are attached either.
    if (!bars.Add(obj.get(), data.actorGroupType, data.actorLevel, hpRate))
        return;
    if (data.actorGroupType == ActorGroupType::Our) {
        if (data.Weapon)
            bars.SetWeaponDurable(obj.get(), data.Weapon->WeaponDurability);
        // The stored experience is in hundredths of a bar, so 45 fills 0.45. The change event
        // already delivers such a fraction and is passed on unscaled.
        bars.SetExp(obj.get(), static_cast<float>(data.actorEXP) / 100.0f);
        actor->OnWeaponDurableChange.Add(
            [obj](int value) { UIHelthbarManager().SetWeaponDurable(obj.get(), value); });
        actor->OnExpChange.Add([obj](float rate) { UIHelthbarManager().SetExp(obj.get(), rate); });
    } else if (const TbActorData* row = actor->OwnTbActorData(); row && row->country <= 4) {
        bars.SetEnemyAttackPower(obj.get(), data.ATK());
    }
    // HP and level handlers are attached for each camp, unlike the weapon and experience ones
    // above.
    actor->OnHpChange.Add([obj](float rate) { UIHelthbarManager().SetHp(obj.get(), rate); });
    actor->OnLevelChange.Add([obj](int level) { UIHelthbarManager().SetLevel(obj.get(), level); });
}

// Makes just the object: it gets no guid and no GameActor here and enters neither the lists nor
// the map, so the turn logic does not know of it.
engine::GameObject* GameEngine::MakeActor(int actorID, int weaponID, ActorGroupType camp, bool isHighLvJob) {
    const TbActorData* row = GameGloble::actors.Find(actorID);
    if (!row) {
        LogUtils::Warning(fmt::format("Not found actor(id={0}) data.", actorID));
        return nullptr;
    }
    const int modelID = FindActorModelID(*row, camp, isHighLvJob);
    const TbActorModelData* model = ModelRow(actorID, modelID, modelID);
    if (!model)
        return nullptr;
    // An unknown weapon id is not an error; it passes an empty template name, as WeaponAsset does.
    const TbWeaponData* weapon = GameGloble::weapons.Find(weaponID);
    return actorManager->MakeActor(*model, weapon ? weapon->modelID : std::string());
}
