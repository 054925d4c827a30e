/*
 * Finds growth and experience rows by linear search and makes the random rolls of attribute
 * growth. CheckGrow decides from a unit's table row whether an attribute grows, and GetGrowValue
 * draws the amount from the ActorConfig row of a grow level. The two are independent, so the
 * caller combines them; both draw through RandomRange.
 */
#include "units/ActorConfig.h"

#include <fmt/format.h>

#include "data/UnitTables.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/ScriptableSingletonLoad.h"
#include "units/PassiveSkillManager.h"

// Instantiates the singleton's members here, where the loading code is included.
template class ScriptableSingleton<ActorConfig>;

std::string ActorGrow::GetGrowRange() const {
    return min == max ? fmt::format("{0}", min) : fmt::format("{0}-{1}", min, max);
}

// The pointer leads into the vector, so it is good only until actorGrowInfo changes.
const ActorGrow* ActorConfig::FindActorGrow(int level) const {
    for (const ActorGrow& grow : actorGrowInfo)
        if (grow.level == level)
            return &grow;
    return nullptr;
}

const ActorGrow* ActorConfig::FindArmyAdviserActorGrow(int level) const {
    for (const ActorGrow& grow : armyAdviserActorGrowInfo)
        if (grow.level == level)
            return &grow;
    return nullptr;
}

const ActorExpConfig* ActorConfig::FindActorExpConfigByDifficulty(GameDifficulty gameDifficulty) const {
    for (const ActorExpConfig& row : actorExpConfigInfo)
        if (row.gameDifficulty == gameDifficulty)
            return &row;
    return nullptr;
}

int ActorConfig::GetCriticalAdd(const ActorData& actorData) const {
    const float x =
        PassiveSkillManager::GetAttributeOffsetSum(actorData, SkillSpecialAttributeID::CritTimes, 0, false);
    // The cast drops the fraction: a bonus of 12.7 counts as 12.
    return x > 0 ? static_cast<int>(x) : criticalAdd;
}

int ActorInfo::RandomRange(int min, int maxExclusive) {
    return engine::Random::Range(min, maxExclusive);
}

bool ActorInfo::CheckGrow(const TbActorData& row, HeroPoint growType) {
    int chance = 0;
    switch (growType) {
        case HeroPoint::HP:
            chance = row.growHPPer;
            break;
        case HeroPoint::CE:
            chance = row.growCEPer;
            break;
        case HeroPoint::MP:
            chance = row.growMPPer;
            break;
        case HeroPoint::INT:
            chance = row.growINTPer;
            break;
        case HeroPoint::AGI:
            chance = row.growAGIPer;
            break;
        case HeroPoint::TE:
            chance = row.growTEPer;
            break;
        case HeroPoint::Luck:
            chance = row.growLuckPer;
            break;
        case HeroPoint::DEF:
            chance = row.growDEFPer;
            break;
        case HeroPoint::Spirit:
            chance = row.growSpiritPer;
            break;
        case HeroPoint::Leadership:
            chance = row.growLeadershipPer;
            break;
        case HeroPoint::Move:
            chance = row.growMovePer;
            break;
        // Points without a growth column never grow.
        default:
            return false;
    }
    // Leaves before the draw, so a hopeless roll does not advance the random sequence.
    if (chance < 1)
        return false;
    // Draws 1 to 100: a chance of 30 succeeds on 1 to 30, and 100 or more always succeeds.
    return RandomRange(1, 101) <= chance;
}

int ActorInfo::GetGrowValue(int growLevel) {
    const ActorGrow* grow = ActorConfig::Instance()->FindActorGrow(growLevel);
    if (grow == nullptr) {
        engine::Log::Info(fmt::format("GetGrowValue grow null,growType:{0}", growLevel));
        return 0;
    }
    // The upper bound is exclusive, hence the + 1: a row of 3 to 6 calls RandomRange(3, 7), and
    // one of 5 to 5 always gives 5.
    return RandomRange(grow->min, grow->max + 1);
}
