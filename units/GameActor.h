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
// Blows, heals and status effects are tasks started through the unit's StartTask, so they stop at
// their next wait once the unit is destroyed; they hold Refs across their waits. Every random draw
// goes through engine::Random. A unit dies once: damage and poison on a unit at 0 HP change nothing.
// The status map holds exactly one entry after every status operation.
//
// Files: GameActor.cpp (record, set-up, ranges, status queries), GameActorValues.cpp (attack and
// defence), GameActorAttack.cpp (blows, splash, heals, weapon wear), GameActorExp.cpp (experience,
// weapon and armour growth, level-up, base attributes), GameActorState.cpp (status changes, round
// logic, medicines), GameActorHP.cpp (HP changes, death, passive-skill hooks after a blow).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/reflect/Describe.h"
#include "framework/Multicast.h"
#include "units/ActorData.h"

class ActorController;
struct TbMapCellData;

enum class RestrainState { None = 0, Restrain = 1, BeRestrained = 2 };

// How a blow lands on its defender.
enum class ActorBeAttackedState { Miss = 0, GeDang = 1, NoDamage = 2, Damaged = 3, DamagedWithCritical = 4 };
TAVREL_ENUM(ActorBeAttackedState, "Game.ActorBeAttackedState", Miss, GeDang, NoDamage, Damaged,
            DamagedWithCritical)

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

    // ---- blows (GameActorAttack.cpp) ----
    using ResultCallback = std::function<void(bool)>;
    // One blow of an exchange: turn, "Attack", 0.6 s (scaled), the resolved blow and its splash, 1 s,
    // then callBack. A blow on or by a dead unit calls back at once without a draw.
    engine::Task<void> AttackLogicAsync(GameActor* targetActor, std::function<void()> callBack,
                                        bool activeAttackFlag);
    // A scripted blow of given damage, no rolls: 0 misses, below 0 is blocked, above 0 lands.
    engine::Task<void> Attack(GameActor* targetActor, int fixedDamage, std::function<void()> callBack);
    // offset: the damage factor, 1 for the main blow and 0.5 for a splash blow.
    void DoAttack(GameActor* targetActor, float offset, bool activeAttackFlag);
    // The weapon's splash on the cells around the target, sparing the target's enemies.
    void CheckRangeAttack(GameActor* targetActor, bool activeAttackFlag);
    bool CheckAttackHit(const GameActor* targetActor) const;
    float GetAttackHitRate(const GameActor* targetActor, bool isFight) const;
    // Asked of the defender, given the attacker's record.
    bool CanGeDang(const ActorData& attackerData) const;
    int GetAttackDamage(const GameActor* targetActor, bool isFight, bool activeAttackFlag) const;
    float GetAttackCritical(const GameActor* targetActor, bool isFight) const;
    // The defender's side of a blow; true when the defender is dead afterwards.
    bool BeAttacked(ActorBeAttackedState state, GameActor* attacker, int damage);
    // A support weapon's blow on its own side: heal or status, then the support experience.
    void AttackToOurOrFriend(GameActor* targetActor);
    // The HP change of the weapon's way on the target; callBack(false) for none or a dead target.
    void ChangeActorHPByShu(GameActor* targetActor, ResultCallback callBack);
    void ChangeActorHPToTargetValue(GameActor* targetActor, int HPValue, ResultCallback callBack);
    // A heal of HPValue plus the healer's bonuses; 9999 or more heals to full.
    engine::Task<void> RecoverActorHPAsync(GameActor* targetActor, int HPValue, ResultCallback callBack);
    // Our side's own weapons wear by one a blow (not a summoned unit's).
    void UseWeaponDurability();
    void AttackUseWeaponDurability();
    // The broken-weapon tip for our side at 5 or less, then OnWeaponDurableChange. Synchronous.
    void CheckWeaponDurabilityAsync();
    // After waitTime seconds (scaled; 0 at once) the model looks at the target.
    engine::Task<void> TurnToTargetAsync(engine::Transform* targetTran, float waitTime);

    // ---- experience and growth (GameActorExp.cpp) ----
    // Pending experience of the current action, 0..100; on Hard only kills and fixed amounts count.
    void TempAddEXP(int EXPValue, bool targetActorDie, bool fixAddExp);
    void ValidAttackGetExp(const GameActor* targetActor, bool targetDieFlag);
    void FuZhuAddExp();
    // The level-up popup's steps, in this order: scale, bonus, apply, level up.
    void RefreshExpByDifficulty();
    void RefreshExpByPassiveSkill();
    void CheckOperationAddEXPWhenToMax();
    // True when a level was reached.
    bool DoAddEXP();
    void DoLevelUp();
    int GetLevelUpAddPoint(HeroPoint point);
    void AttackAddWeaponProficiency();
    void AddWeaponProficiencyCallBack(bool isLevelUp, WeaponProficiencyLevel level);
    void AttackAddWeaponExp(bool activeAttackFlag);
    void CheckWeaponExp();
    void BeAttackedAddEquipmentExp();
    // Base attributes: value added, clamped to 0..the profession's maximum. ChangeBaseHP moves max HP
    // and HP with it and fires OnHpChange.
    void ChangeBaseHP(int value);
    void ChangeBaseCE(int value);
    void ChangeBaseMP(int value);
    void ChangeBaseINT(int value);
    void ChangeBaseAGI(int value);
    void ChangeBaseTE(int value);
    void ChangeBaseLuck(int value);
    void ChangeBaseDEF(int value);
    void ChangeBaseSpirit(int value);
    void ChangeBaseLeadership(int value);
    void ChangeBaseMove(int value);

    // ---- status changes, rounds and medicines (GameActorState.cpp) ----
    // A status replaces any other; callBack(true) once it is on. Scene objects and ids without a row
    // are refused with callBack(false).
    void SetActorState(ActorState targetState, int giverGuid, ResultCallback callBack);
    void AddActorState(ActorState state, std::shared_ptr<ActorStateInfo> info);
    void RemoveActorState(ActorState state);
    // As RemoveActorState; a map left empty gets ZhengChang back and the recovery tip.
    void RemoveAndCheckActorState(ActorState state);
    void DoOnlyRetainState(ActorState state);
    void StateActorAwake() { RemoveAndCheckActorState(ActorState::ShuiMian); }
    // The round-begin tick: poison hurts, rounds count down, spent statuses go.
    void CheckActorStateRoundBegin();
    void StateZhongDuLogic(const TbActorStateData& stateData, int stateGiverGuid);
    void CheckStateChangeForNotice(ActorState newState);
    void ShowZhengChengNotice();
    // Shows the effect object of the current status over the unit, once per status.
    engine::Task<void> ShowStateEffect();
    void RecoverEffect(ActorState state);
    void ActorRoundBeginLogic();
    void ActorRoundEndLogic();
    void ActorRoundAgainLogic();
    void SetMoveDis(int dis);
    void EatMedicine(int id);

    // ---- HP, death and passive hooks (GameActorHP.cpp) ----
    void ChangeHP(int value);
    void ChangeHPToTargetValue(int value);
    void RecoverToMaxHP();
    void ShowChangeHPAnim(bool addFlag, int value, bool critical, bool poisoning);
    // Takes the damage and dies at 0; nothing on a unit that is already dead.
    void HitDamage(int damage, GameActor* attacker, bool critical);
    void ActorDead(GameActor* attacker);
    void PassiveSkillAddHPWhenAttack(int damage, bool activeAttackFlag);
    void PassiveSkillChangeActorState(GameActor* targetActor, bool activeAttackFlag);
    void PassiveSkillGetGold(GameActor* targetActor, int damage, bool activeAttackFlag);
    void ShowChangeGoldMsg(int gold);
    // At most two extra actions a round from kills.
    void CheckSkillWhenKillEnemy(bool activeAttackFlag);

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
    // The blow's start shared by both kinds of blow: target, facing, animation, shot and swing.
    void BeginBlow(GameActor* targetActor);
    static engine::Task<void> AttackLogicTask(engine::Ref<GameActor> self, engine::Ref<GameActor> target,
                                              std::function<void()> callBack, bool activeAttackFlag);
    static engine::Task<void> AttackTask(engine::Ref<GameActor> self, engine::Ref<GameActor> target,
                                         int fixedDamage, std::function<void()> callBack);
    static engine::Task<void> RecoverActorHPTask(engine::Ref<GameActor> self, engine::Ref<GameActor> target,
                                                 int HPValue, ResultCallback callBack);
    static engine::Task<void> TurnToTargetTask(engine::Ref<GameActor> self,
                                               engine::Ref<engine::Transform> target, float waitTime);
    static engine::Task<void> ShowStateEffectTask(engine::Ref<GameActor> self);

    std::shared_ptr<ActorData> ownActorData_;
    engine::Ref<ActorController> myController_;
    int durabilityListener_ = 0;  // 0: not bound
};
