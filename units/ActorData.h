// ActorData: the record of one hero or unit: identity (hero row, profession, name), side, level and
// experience, base attributes and hit points, status effects, computer-control orders, items (weapon,
// armour, treasure), weapon proficiency, summon links and a few per-round battle flags.
//
// One and the same object (std::shared_ptr) is held by the save record (owned heroes, camp lists),
// the battle unit and the hero screens, so every change made in battle is a change of the saved hero.
// The 47 members below are the save format: names, types and order. Members named like a property
// with more than a plain read and write (ActorName, ActorLevel, ActorHP, ...) are read and written
// through the accessors further down, which clamp.
//
// Attribute values come as display values (base plus status, weapon, armour and treasure offsets) and
// fight values (the same plus the passive-skill bonus). Rows come from the registry's tables; a missing
// row gives none and the lookups log it. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/GameGloble.h"
#include "data/TableTypes.h"
#include "engine/reflect/Describe.h"
#include "units/ActorTypes.h"
#include "units/EquipmentData.h"
#include "units/WeaponBase.h"
#include "units/WeaponProficiency.h"

class ActorData {
  public:
    bool InitFlag = false;
    int ActorGuid = 0;
    int actorID = 0;
    int professionID = 0;
    bool isLeave = false;
    std::string actorName;
    ActorDir Dir = ActorDir::Up;
    int OperationCurEXP = 0;
    int OperationAddEXP = 0;
    int actorEXP = 0;
    int ActorEXPSum = 0;
    int actorLevel = 1;
    int actorRealLevel = 1;
    int actorHP = 0;
    int actorBaseHP = 0;
    int actorMaxHP = 0;
    int actorBaseCE = 0;
    int actorBaseMP = 0;
    int actorBaseINT = 0;
    int actorBaseAGI = 0;
    int actorBaseTE = 0;
    int actorBaseLuck = 0;
    int actorBaseDEF = 0;
    int actorBaseSpirit = 0;
    int actorBaseLeadership = 0;
    int actorBaseMove = 0;
    ActorATR CurActorATR = ActorATR::None;
    std::map<ActorState, std::shared_ptr<ActorStateInfo>> actorStates;
    ActorAIActionType AIType = ActorAIActionType::None;
    GamePos AITargetPos;
    int AITargetActor = 0;
    GameItem WuZi;
    ActorAttribute CurActorAttribute = ActorAttribute::None;
    std::shared_ptr<WeaponBase> Weapon;
    std::shared_ptr<EquipmentData> Equipment;
    int TreasureID = 0;
    GamePos ActorPosition;
    ActorGroupType actorGroupType = ActorGroupType::None;
    ActorOPType actorOPType = ActorOPType::None;
    bool IsHide = false;
    std::shared_ptr<WeaponProficiency> weaponProficiency = std::make_shared<WeaponProficiency>();
    int summonChildActorID = 0;
    int summonFatherActorID = 0;
    int lastTriggerSkillActionAgainRound = 0;
    int nowRoundActionAgainTriggerSum = 0;
    int moveDis = 0;
    bool nowRoundHasKillEnemy = false;

    // ---- lookups ----
    const ::TbActorData* TbActorData() const;
    const TbProfessionData* ProfessionData() const;
    const TbProfessionData* LowProfessionData() const;
    int HPMax() const;
    int CEBaseMax() const;
    int MPBaseMax() const;
    int INTBaseMax() const;
    int AGIBaseMax() const;
    int TEBaseMax() const;
    int LuckBaseMax() const;
    int DEFBaseMax() const;
    int SpiritBaseMax() const;
    int LeadershipBaseMax() const;
    int MoveBaseMax() const;
    const TbTreasureData* Treasure() const;
    bool IsChest() const { return professionID == 18; }
    bool IsAnyWayOnlyNeedOneMove() const;

    // ---- accessors ----
    const std::string& ActorName() const { return actorName; }
    void SetActorName(const std::string& value);
    int ActorEXP() const { return actorEXP; }
    void SetActorEXP(int value) { actorEXP = value; }
    int ActorLevel() const { return actorLevel; }
    void SetActorLevel(int value);
    int ActorRealLevel() const { return actorRealLevel; }
    void SetActorRealLevel(int value);
    int ActorHP() const { return actorHP; }
    void SetActorHP(int value);
    int ActorMaxHP() const { return actorMaxHP; }
    void SetActorMaxHP(int value);
    void SetActorBaseCE(int value);
    void SetActorBaseMP(int value);
    void SetActorBaseINT(int value);
    void SetActorBaseAGI(int value);
    void SetActorBaseTE(int value);
    void SetActorBaseLuck(int value);
    void SetActorBaseDEF(int value);
    void SetActorBaseSpirit(int value);
    void SetActorBaseLeadership(int value);
    void SetActorBaseMove(int value);
    const std::map<ActorState, std::shared_ptr<ActorStateInfo>>& CurActorStates() const {
        return actorStates;
    }
    bool ActorDieFlag() const { return actorHP <= 0; }
    float HPRemainRatio() const;
    int Weapon_CE() const { return Weapon ? Weapon->WeaponCE : 0; }

    // ---- hit points ----
    void ChangeHP(int value);
    void ChangeBaseHP(int value);
    void RecoverToMaxHP() { actorHP = actorMaxHP; }
    void ChangeHPToTargetValue(int value);
    int LosingHP() const { return actorMaxHP - actorHP; }
    bool HPIsFull() const { return actorHP == actorMaxHP; }
    void InitHP();
    void RefreshHP();

    // ---- base attributes: base = clamp(base + value, 0, that attribute's maximum) ----
    void ChangeBaseCE(int value);
    void ChangeBaseMP(int value);
    void ChangeBaseAGI(int value);
    void ChangeBaseLuck(int value);
    void ChangeBaseTE(int value);
    void ChangeBaseDEF(int value);
    void ChangeBaseSpirit(int value);
    void ChangeBaseINT(int value);
    void ChangeBaseLeadership(int value);
    void ChangeBaseMove(int value);

    // ---- attribute values ----
    int GetATROffset(ActorATRPoint pointType, int& stateOffset, int& otherOffsetSum) const;
    int GetATROffset(ActorATRPoint pointType) const;
    int GetCE() const;
    int GetMP() const;
    int GetINT() const;
    int GetAGI() const;
    int GetTE() const;
    int GetLuck() const;
    int GetDEF() const;
    int GetSpirit() const;
    int GetLeadership() const;
    int GetMove() const;
    int GetCEForFight(bool activeAttackFlag) const;
    int GetMPForFight(bool activeAttackFlag) const;
    int GetAGIForFight(bool activeAttackFlag) const;
    int GetLuckForFight(bool activeAttackFlag) const;
    int GetDEFForFight(bool activeAttackFlag) const;
    int GetSpiritForFight(bool activeAttackFlag) const;
    int GetLeadershipForFight(bool activeAttackFlag) const;
    int GetMoveForFight(bool activeAttackFlag) const;
    int GetPhysicalDEF(bool isFight) const;
    int GetMagicDEF(bool isFight) const;
    int GetPhysicalATKForShow() const;
    int GetMagicATKForShow() const;
    int GetTacticATKForShow() const;
    int ATK() const;
    float GetHitRate(bool fightFlag) const;
    float Critical() const;
    float GetCriticalFlee(bool isFight) const;
    float GetFlee(bool fightFlag) const;
    float GeDangRate(const ActorData& attackorActorData) const;

    // ---- set-up and reset ----
    bool Init(int actorID, int level, ActorGroupType groupType, bool highProfession);
    void SetLevel(int level, bool isHighProfession);
    void SetBasicATR();
    void InitActorState();
    void ResetData();
    void CheckOurActorWuXing();
    void CheckOurActorName();
    void SetWuXing(ActorATR WuXing);
    void ResetOperationExp();

    // ---- growth, level-up, profession ----
    void SetAllATRByLevel(int level, bool isHighProfession);
    int GetLevelUpAddPoint(HeroPoint point);
    void AddEXP(int expValue);
    void LevelUp();
    bool IsHighProfession() const;
    bool CanChangeProfession() const;
    bool ChangeProfession();
    void ChangeProfessionGrow();
    int GetChangeProfessionAddPoint(HeroPoint point) const;
    std::optional<ChangeProfessionNeedPropInfo> GetChangeProfessionNeedPropInfo() const;
    void FixProfession();
    // callBack(name, gains): an empty name and no gains when the medicine is not owned.
    using MedicineCallback = std::function<void(const std::string&, const std::map<HeroPoint, int>*)>;
    // Applies an attribute medicine's gains (base HP, then each attribute column above 0) and reports
    // each gain with the table's amount, also where a cap took part of it.
    void ApplyAttributeGains(const TbMedicineData& row, const std::function<void(HeroPoint, int)>& onGain);
    void EatMedicineOnlyNengLi(int id, const MedicineCallback& callBack);

    // ---- items ----
    std::vector<WeaponType> CanUseWeaponTypes() const;
    bool CanUseWeapon(int weaponID) const;
    EquipmentType CanUseEquipmentType() const;
    void RefreshWeaponProficiency();
    bool WeaponIsJiOrShu() const;
    bool CanChangeEquipWeaponTreasure() const;
    bool SetWeapon(int weaponID, int level);
    bool SetWeapon(std::shared_ptr<WeaponBase> weaponBase);
    bool SetEquipment(int id, int level);
    // Taken by value: the caller may pass an element of the bag that equipping removes.
    bool SetEquipment(std::shared_ptr<EquipmentData> equipData);
    void UnloadEquipment();
    void SetTreasure(int id);
    void UnloadTreasure();
    bool HasPassiveSkill() const;
    bool IsTreasureRecoverHPRoundBegin() const;
    int GetTreasureRecoverHPRoundBeginValue() const;

    // ---- summon links ----
    void SetSummonInfo(int fatherActorID, int childActorID);
    bool IsSummonChild() const { return summonChildActorID > 0 && summonChildActorID == actorID; }
    bool IsSummonFather() const { return summonFatherActorID > 0 && summonFatherActorID == actorID; }
    bool OwnSummonChild() const;
    void ResetSummonInfo();
    void ResetSummonWhenChildDead();
    void ActorDead() { CheckSummon(); }

  private:
    int MaxHPFromItems() const;
    int NeedPointToMax(HeroPoint growType) const;
    int GetGrowLevel(HeroPoint point) const;
    int FightValue(int base, ActorATRPoint point, SkillSpecialAttributeID id, bool activeAttackFlag) const;
    int ProficiencyLevel() const;
    void CheckSummon();
};

TAVREL_DESCRIBE(ActorData, "Game.ActorData", InitFlag, ActorGuid, actorID, professionID, isLeave, actorName,
                Dir, OperationCurEXP, OperationAddEXP, actorEXP, ActorEXPSum, actorLevel, actorRealLevel,
                actorHP, actorBaseHP, actorMaxHP, actorBaseCE, actorBaseMP, actorBaseINT, actorBaseAGI,
                actorBaseTE, actorBaseLuck, actorBaseDEF, actorBaseSpirit, actorBaseLeadership, actorBaseMove,
                CurActorATR, actorStates, AIType, AITargetPos, AITargetActor, WuZi, CurActorAttribute, Weapon,
                Equipment, TreasureID, ActorPosition, actorGroupType, actorOPType, IsHide, weaponProficiency,
                summonChildActorID, summonFatherActorID, lastTriggerSkillActionAgainRound,
                nowRoundActionAgainTriggerSum, moveDis, nowRoundHasKillEnemy)
