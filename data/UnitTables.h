// The tables of heroes and units: heroes "tb_actors", unit models "tb_actors_model", unit states
// "tb_actor_state", attack effects "tb_actors_attack_effect" and professions "tb_professions". Each
// reads its columns by position through the row loop of GameTable; the registry GameGloble owns one
// instance of each for the whole run.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/GameTable.h"
#include "engine/core/MathTypes.h"
#include "framework/FlatMap.h"
#include "framework/GameTypes.h"

// A hero: identity, models by side before and after the profession change, weapons, attributes.
struct TbActorData {
    int ID = 0;
    TableString name;
    TableString nameEx;
    int modelID = 0;
    int modelIDFriend = 0;
    int modelIDEnemy = 0;
    int modelIDHigh = 0;
    int modelIDHighFriend = 0;
    int modelIDHighEnemy = 0;
    int country = 0;
    int professionID = 0;
    int professionIDHigh = 0;
    int armClass = 0;
    int worth = 0;
    TableString iconName;
    TableString SelectedAudio;
    TableString DeadAudio;
    int defWeaponId = 0;
    TableList<int> canUseWeaponTypes;
    TableList<int> canUseWeaponHighTypes;
    int initialHP = 0, initialCE = 0, initialMP = 0, initialINT = 0, initialAGI = 0, initialTE = 0,
        initialLuck = 0, initialDEF = 0, initialSpirit = 0, initialLeadership = 0, initialMove = 0;
    int growHP = 0, growCE = 0, growMP = 0, growINT = 0, growAGI = 0, growTE = 0, growLuck = 0, growDEF = 0,
        growSpirit = 0, growLeadership = 0, growMove = 0;
    int growHPPer = 0, growCEPer = 0, growMPPer = 0, growINTPer = 0, growAGIPer = 0, growTEPer = 0,
        growLuckPer = 0, growDEFPer = 0, growSpiritPer = 0, growLeadershipPer = 0, growMovePer = 0;
    int initialATR = 0;
    TableList<int> passiveSkillIDs;
    WeaponProficiencyLevel initProficiencyLevel = WeaponProficiencyLevel::Level_B;

    std::string EditorName() const { return name + nameEx; }
};

struct TbActorModelData {
    int ModelID = 0;
    TableString Name;
    TableString ActorAsset;
    TableString HorseAsset;  // empty on foot
    TableString WeaponAsset;
    TableString WeaponBone;
    int WeaponType = 0;
    int WeaponJob = 0;
    float MoveSpeed = 0;
};

// The row of an ActorState number; each offset is (mode, value) of an attribute change.
struct TbActorStateData {
    int ID = 0;
    TableString name;
    int roundCount = 0;
    engine::Vector2Int offsetHP, offsetCE, offsetMP, offsetSpirit, offsetINT, offsetDEF, offsetAGI,
        offsetLeadership, offsetLuck;
    TableString dec;
};

struct TbActorsAttackEffectByWeaponData {
    int waponType = 0;
    int weaponID = 0;
    TableString effectName;
    TableString audioName;
};

struct TbActorsAttackEffectData {
    int ID = 0;
    TableString name;
    int delayTime = 0;
    int rotationOffsetY = 0;
    float posOffsetY = 0;
    int scaleOffset = 0;
    int weaponCount = 0;
    // weapon type -> weapon id -> effect
    FlatMap<int, FlatMap<int, TbActorsAttackEffectByWeaponData>> effectDic;
};

// The item a profession change consumes.
struct ChangeProfessionNeedPropInfo {
    int propID = 0;
    int count = 0;
};

struct TbProfessionData {
    int ID = 0;
    TableString name;
    int attribute = 0;
    int skillCount = 0;
    int skillID1 = 0;
    int skillID2 = 0;
    int maxHP = 0, maxCE = 0, maxMP = 0, maxINT = 0, maxAGI = 0, maxTE = 0, maxLuck = 0, maxDEF = 0,
        maxSpirit = 0, maxLeadership = 0, maxMove = 0;
    int transferHP = 0, transferCE = 0, transferMP = 0, transferINT = 0, transferAGI = 0, transferTE = 0,
        transferLuck = 0, transferDEF = 0, transferSpirit = 0, transferLeadership = 0, transferMove = 0;
    TableList<int> passiveSkillIDs;
    // None when the change needs no item.
    std::optional<ChangeProfessionNeedPropInfo> changeProfessionNeedInfo;
};

class TbActors : public GameTable<TbActorData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};

class TbActorsModel : public GameTable<TbActorModelData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};

class TbActorState : public GameTable<TbActorStateData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};

class TbActorsAttackEffect : public GameTable<TbActorsAttackEffectData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};

class TbProfessions : public GameTable<TbProfessionData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};
