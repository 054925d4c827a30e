// GameActor: one unit on the battle map (hero, soldier, allied or enemy unit, fixed scene object or
// treasure chest), an engine Behaviour on the unit's scene object beside its ActorController. It wraps
// the unit record ActorData, which holds everything saved; the unit adds what exists only in battle:
// the model link, the last target, talk permissions, change events and the shown status objects.
// The battle engine creates units, keeps them in its side lists and drives them; the combat rules
// (ActorHelp, GameGloble's target tests, the attack exchange) ask them for ranges and values.
//
// OwnActorData is the shared record it was given (the save record holds the same object), never a
// copy. The weapon's durability listener is bound while the unit is enabled and unbound by its id,
// so it comes off even after SetWeapon moved it to another weapon. A unit without a weapon (chest,
// scene object, NPC) has no range, is never "special", restrains nothing and is restrained by
// nothing, and counts a weapon attack of 0. Main thread only.
//
// Files: GameActor.cpp (record, set-up, ranges, states), GameActorValues.cpp (attack and defence).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "framework/Multicast.h"
#include "units/ActorData.h"

class ActorController;
struct TbMapCellData;

enum class RestrainState { None = 0, Restrain = 1, BeRestrained = 2 };

class GameActor : public engine::Behaviour {
  public:
    float attackPerOffset = 1.0f;
    engine::Ref<GameActor> LastAttackTarget;
    bool CanTalk = false;
    int CanTalkActor = 0;
    Multicast<float> OnHpChange;
    Multicast<float> OnExpChange;
    Multicast<int> OnLevelChange;
    Multicast<int> OnWeaponDurableChange;
    std::map<ActorState, engine::Ref<engine::GameObject>> stateEffectObjs;

    // ---- record and properties ----
    const std::shared_ptr<ActorData>& OwnActorData() const { return ownActorData_; }
    ActorController* MyController() const { return myController_.get(); }
    int Guid() const;
    void SetGuid(int guid);
    int ActorId() const;
    const TbActorData* OwnTbActorData() const;
    bool ActorDieFlag() const;
    ActorGroupType Camp() const;
    ActorArmClass ArmClass() const;
    // Fixed objects and chests (hero row country above 10).
    bool IsSceneObj() const;
    // The cell of the unit's world position, x and z truncated toward zero.
    GamePos MapPos() const;
    ActorOPType ActorOPTypeInfo() const;
    // FinishAll also greys the model; no other value restores its colour.
    void SetActorOPTypeInfo(ActorOPType type);
    bool CanOperate() const;
    ActorAIActionType AIType() const;
    void SetAIType(ActorAIActionType type);
    GamePos AITargetPos() const;
    void SetAITargetPos(GamePos pos);
    int AITargetActor() const;
    void SetAITargetActor(int guid);
    GameItem WuZi() const;
    void SetWuZi(GameItem item);

    // ---- set-up ----
    // A new record for the hero row; false (after the record's log line) when the row is missing.
    bool InitActorInfo(int actorID, int level, std::shared_ptr<WeaponBase> weapon, ActorGroupType groupType,
                       bool higProfession);
    // Takes the saved record itself; false for none.
    bool InitActorInfoFromRecord(std::shared_ptr<ActorData> actorData);
    int GetMoveValue(bool isFight) const;
    void RefreshPosition();
    void RefreshAllRecordInfo();
    bool SetWeaponInfo(std::shared_ptr<WeaponBase> weapon);
    bool SetEquipment(int id, int level);
    void SetTreasure(int id);
    // Puts the current weapon's model on the unit; stops without a model asset.
    engine::Task<void> OnChangeWeapon();
    void OnChangeTreasure() {}
    // The weapon's durability listener: the broken-weapon tip for our side, then OnWeaponDurableChange.
    void OnWeaponDurabilityChanged(int durability);

    // ---- ranges ----
    // The weapon's diamond of offsets; empty without a weapon.
    std::vector<GamePos> GetAttackRange() const;
    std::optional<std::vector<engine::Vector3>> GetAttackAreas(bool containMySelf) const;
    // World points of the range's cells inside the map (own cell last with containMySelf); none
    // without a weapon.
    std::optional<std::vector<engine::Vector3>> GetAttackAreasByPos(GamePos pos, bool containMySelf) const;
    // Integer cells (x, height, z) of the range from a world point; none without a weapon.
    std::optional<std::vector<engine::Vector3Int>> GetActorAttackRangeByPos(engine::Vector3 pos,
                                                                            bool containMySelf) const;

    // ---- operation state and computer control ----
    void BackToOperateBeginState(engine::Vector3 pos, ActorDir dir);
    void ChangeAIType(ActorAIActionType aiType, GamePos targetPos, int targetActor);
    void BeAttackedChangeAI();
    bool UseProp();
    bool CanAttackTarget(const GameActor& other) const;

    // ---- status queries ----
    bool InTargetState(ActorState state) const;
    bool StateIsShuiMian() const { return InTargetState(ActorState::ShuiMian); }
    // Asleep, YiXin, paralysed, confused or frozen: no move, no action.
    bool StateCanAction() const;
    bool StateCanAttack() const { return StateCanAction(); }
    // YiXin may still counter.
    bool StateCanAttackBack() const;
    bool StateCanUseJiOrShu() const { return !InTargetState(ActorState::ChenMo); }
    // A status other than ZhengChang with no rounds left goes at the next round begin.
    bool StateWillChange() const;
    // not yet complete: the status effect objects come with the status changes; until then nothing
    // is shown.
    void ShowStateEffect() {}

    // ---- attack and defence values (GameActorValues.cpp) ----
    int GetOwnATK(const GameActor* target, bool isFight, bool activeAttackFlag) const;
    int GetPhysicalATK(const GameActor* target, bool isFight, bool activeAttackFlag) const;
    int GetPhysicalATKSpecial(const GameActor* target, bool isFight, bool activeAttackFlag) const;
    int GetMagicATK(const GameActor* target, bool isFight, bool activeAttackFlag) const;
    int GetMagicATKSpecial(const GameActor* target, bool isFight, bool activeAttackFlag) const;
    int GetTacticATK(const GameActor* target, bool isFight, bool activeAttackFlag) const;
    int GetTacticATKSpecial(const GameActor* target, bool isFight, bool activeAttackFlag) const;
    bool IsTargetInSpecialProfession(const GameActor* target) const;
    int GetATKWeaponRestrain(const GameActor* target, int basic) const;
    int GetATKActorRestrain(const GameActor* target, int basic) const;
    int GetDEFBeAttacked(const GameActor* attacker, bool isFight) const;
    int GetPhysicalDEF(const GameActor* attacker, bool isFight) const;
    int GetMagicDEF(const GameActor* attacker, bool isFight) const;
    int GetDEFActorRestrain(const GameActor* attacker, int basic) const;
    int GetDEFMapCellOffset(int basic) const;
    const TbMapCellData* GetNowMapInfo(engine::Vector3 pos) const;
    float GetOwnHitRate(const GameActor* target, bool isFight) const;
    float GetOwnFlee(bool isFight) const;
    RestrainState CheckActorRestrainInfo(const GameActor* other) const;
    RestrainState CheckWeaponRestrainInfo(const GameActor* other) const;
    // A status-table pair: mode 1 the value, mode 2 value percent of basic (integers), else 0.
    static int GetOffsetValue(engine::Vector2Int pair, int basic);

  protected:
    void Awake() override;
    void OnEnable() override { BindAction(); }
    void OnDisable() override { RemoveAction(); }
    void OnDestroy() override;

  private:
    void BindAction();
    void RemoveAction();
    // Basic attribute B and leadership L of an attack kind.
    enum class Kind { Physical, Magic, Tactic };
    int KindATK(Kind kind, bool special, const GameActor* target, bool isFight, bool activeAttackFlag) const;

    std::shared_ptr<ActorData> ownActorData_;
    engine::Ref<ActorController> myController_;
    int durabilityListener_ = 0;  // 0: not bound
};
