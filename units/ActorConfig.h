// ActorConfig: the unit rules configuration asset: level limits, growth rows, element, weapon and
// profession bonuses, experience amounts and the experience factor per difficulty. ActorInfo: the
// fixed per-level values and the two growth rolls.
//
// A configuration asset (ScriptableSingleton): Instance() reads the data file "ActorConfig.json" under
// the content's config folder through the type description (framework/ConfigAsset.h) on first use and
// keeps the object for the run; a field the file leaves out or gets wrong keeps its constructed value
// (0, empty lists), and without a usable file it warns once and keeps the defaults. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/reflect/Describe.h"
#include "framework/GameTypes.h"
#include "framework/ScriptableSingleton.h"

class ActorData;
struct TbActorData;

// A growth row: the gain rolled for a grow level lies in [min, max].
struct ActorGrow {
    int level = 0;
    int min = 0;
    int max = 0;
    // "5" when min equals max, else "3-6".
    std::string GetGrowRange() const;
};
TAVREL_DESCRIBE(ActorGrow, "Game.ActorGrow", level, min, max)

struct ActorExpConfig {
    GameDifficulty gameDifficulty = GameDifficulty::Simple;
    float expOffset = 1.0f;
};
TAVREL_DESCRIBE(ActorExpConfig, "Game.ActorExpConfig", gameDifficulty, expOffset)

class ActorConfig : public ScriptableSingleton<ActorConfig> {
  public:
    int actorLevelMin = 0;
    int actorLevelMax = 0;
    int actorRealLevelMin = 0;
    int actorRealLevelMax = 0;
    int actorChangeProfessionLevelMin = 0;
    std::vector<ActorGrow> actorGrowInfo;
    int actorRestrainATKAdd = 0;
    int actorBeRestrainedATKAdd = 0;
    int actorRestrainDEFOrSpiritAdd = 0;
    int actorBeRestrainedDEFOrSpiritAdd = 0;
    int actorRestrainExpAdd = 0;
    int actorBeRestrainedExpAdd = 0;
    int weaponRestrainATKAdd = 0;
    int weaponBeRestrainedATKAdd = 0;
    int weaponRestrainHitRateAdd = 0;
    int weaponBeRestrainedHitRateAdd = 0;
    int KZSCriticalAdd = 0;
    int LNBHitRateAdd = 0;
    int LNBCriticalAdd = 0;
    int CKHitRateAdd = 0;
    int CKCriticalAdd = 0;
    int DZTreasureChestATKAdd = 0;
    int MJXWTreasureChestATKAdd = 0;
    int WeaponProficiencyHitRateAdd = 0;
    int WeaponProficiencyCriticalAdd = 0;
    int attackAgainValue = 0;
    int attackMissOrNoExp = 0;
    int attackDamageExpAdd = 0;
    int attackKillXiaoBingExpAdd = 0;
    int attackKillJiangLingExpAdd = 0;
    int attackKillBossExpAdd = 0;
    int beAttackedMissOrNoDamageExp = 0;
    int beAttackedExp = 0;
    int fuZhuExp = 0;
    int criticalAdd = 0;
    int ATRByLevelHighProfessionLevelAdd = 0;
    int armyAdviserLevelMax = 0;
    std::vector<ActorGrow> armyAdviserActorGrowInfo;
    std::vector<ActorExpConfig> actorExpConfigInfo;

    // The first matching row, or null.
    const ActorGrow* FindActorGrow(int level) const;
    const ActorGrow* FindArmyAdviserActorGrow(int level) const;
    const ActorExpConfig* FindActorExpConfigByDifficulty(GameDifficulty gameDifficulty) const;
    // The passive critical-times bonus when above 0, else criticalAdd.
    int GetCriticalAdd(const ActorData& actorData) const;
};

TAVREL_DESCRIBE(ActorConfig, "Game.ActorConfig", actorLevelMin, actorLevelMax, actorRealLevelMin,
                actorRealLevelMax, actorChangeProfessionLevelMin, actorGrowInfo, actorRestrainATKAdd,
                actorBeRestrainedATKAdd, actorRestrainDEFOrSpiritAdd, actorBeRestrainedDEFOrSpiritAdd,
                actorRestrainExpAdd, actorBeRestrainedExpAdd, weaponRestrainATKAdd, weaponBeRestrainedATKAdd,
                weaponRestrainHitRateAdd, weaponBeRestrainedHitRateAdd, KZSCriticalAdd, LNBHitRateAdd,
                LNBCriticalAdd, CKHitRateAdd, CKCriticalAdd, DZTreasureChestATKAdd, MJXWTreasureChestATKAdd,
                WeaponProficiencyHitRateAdd, WeaponProficiencyCriticalAdd, attackAgainValue,
                attackMissOrNoExp, attackDamageExpAdd, attackKillXiaoBingExpAdd, attackKillJiangLingExpAdd,
                attackKillBossExpAdd, beAttackedMissOrNoDamageExp, beAttackedExp, fuZhuExp, criticalAdd,
                ATRByLevelHighProfessionLevelAdd, armyAdviserLevelMax, armyAdviserActorGrowInfo,
                actorExpConfigInfo)

class ActorInfo {
  public:
    static constexpr int EXPMin = 0;
    static constexpr int EXPMax = 100;
    static constexpr int equipmentMaxCount = 2;
    static constexpr int propMaxCount = 1;
    static constexpr int treasureMaxCount = 1;

    // The engine's integer range draw (engine::Random): an integer in [min, maxExclusive).
    static int RandomRange(int min, int maxExclusive);

    // The chance roll of one attribute's growth.
    static bool CheckGrow(const TbActorData& tbActorData, HeroPoint growType);
    // The gain of a grow level; 0 (with a log line) when ActorConfig has no row for it.
    static int GetGrowValue(int growLevel);
};
