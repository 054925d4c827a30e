/*
 * Keeps the adviser's points, plots and level in one shared record, which every method reads or
 * changes in place. SPMaxBasic is the lasting part of the ceiling and grows with levels; SPMax is
 * derived from it plus the hero's treasure when an adviser is appointed or refreshed. Spending and
 * refunding then move SP below that ceiling and raise an event. Experience leads through AddEXP to
 * LevelUp, whose roll comes from the hero's growth row.
 */
#include "battle/ArmyAdviserSystem.h"

#include <fmt/format.h>

#include <algorithm>

#include "battle/BattleEvents.h"
#include "battle/MyEventSystem.h"
#include "data/GameGloble.h"
#include "data/GameRecordManager.h"
#include "data/NoticeMsg.h"
#include "engine/core/Random.h"
#include "framework/LogUtils.h"
#include "units/ActorConfig.h"
#include "units/ActorData.h"
#include "units/IActorFeedback.h"
#include "units/PassiveSkillManager.h"

namespace {

int TreasureSP(const ActorData& hero) {
    const TbTreasureData* treasure = hero.Treasure();
    return treasure ? treasure->addArmyAdviserSP : 0;
}

// The event carries no value, so it is raised after SP is written; a handler that reads SP then
// sees the new amount.
void RaiseSpChange() {
    Event_AdviserSpChange event;
    MyEventSystem::DoEvent(event);
}

}  // namespace

ArmyAdviserSystem::ArmyAdviserSystem() : NowArmyAdviserData(std::make_shared<ArmyAdviserData>()) {}

void ArmyAdviserSystem::InitFromRecord(std::shared_ptr<ArmyAdviserData> data) {
    if (!data)
        return;
    NowArmyAdviserData = std::move(data);
    // Refresh rebuilds SPMax from SPMaxBasic, so a zero here would wipe out the saved ceiling: a
    // record with SPMax 30 and SPMaxBasic 0 becomes 30 and 30.
    if (NowArmyAdviserData->SPMaxBasic == 0)
        NowArmyAdviserData->SPMaxBasic = NowArmyAdviserData->SPMax;
}

void ArmyAdviserSystem::Reset() {
    NowArmyAdviserData = std::make_shared<ArmyAdviserData>();
}

void ArmyAdviserSystem::Refresh() {
    ArmyAdviserData& data = *NowArmyAdviserData;
    if (data.actorID <= 0)
        return;
    // Starting again from SPMaxBasic keeps repeated calls from adding the treasure twice: 30 with
    // a treasure of 5 gives 35 every time.
    data.SPMax = data.SPMaxBasic;
    GameRecordManager* records = GameRecordManager::Instance();
    // Without a record manager or a record of the hero, the treasure bonus is left out and SP
    // still fills to the basic ceiling.
    if (std::shared_ptr<ActorData> hero = records ? records->FindOwnActorData(data.actorID) : nullptr)
        data.SPMax += TreasureSP(*hero);
    data.SP = data.SPMax;
}

bool ArmyAdviserSystem::HasArmyAdviser() const {
    return NowArmyAdviserData->actorID > 0;
}

int ArmyAdviserSystem::GetActorID() const {
    return NowArmyAdviserData->actorID;
}

void ArmyAdviserSystem::SetActorID(const ActorData& actorData) {
    ArmyAdviserData& data = *NowArmyAdviserData;
    data.actorID = actorData.actorID;
    const TbArmyAdviserActorData* row = FindActorData(actorData.actorID);
    if (!row) {
        LogUtils::Error(
            fmt::format("[Error]ArmyAdviserSystem SetActorID ID:{0},Can't Find In TbArmyAdviserActorData",
                        actorData.actorID));
        return;
    }
    data.canUsePlots = row->plots;
    data.SPMax = data.SPMaxBasic + TreasureSP(actorData);
    data.SP = data.SPMax;
}

const TbArmyAdviserActorData* ArmyAdviserSystem::FindActorData(int actorID) {
    return GameGloble::armyAdviserActor.Find(actorID);
}

const TbArmyAdviserPlotData* ArmyAdviserSystem::FindPlotData(int plotID) {
    return GameGloble::armyAdviserPlot.Find(plotID);
}

// Two lookups: the hero's adviser row names a growLevel, and that level selects the growth row.
// The second may also find nothing, so callers check for null.
const ActorGrow* ArmyAdviserSystem::FindArmyAdviserActorGrow(int actorID) {
    const TbArmyAdviserActorData* row = FindActorData(actorID);
    if (!row) {
        LogUtils::Error(fmt::format(
            "[Error]ArmyAdviserSystem FindArmyAdviserActorGrow ActorID:{0},actorData is null", actorID));
        return nullptr;
    }
    return ActorConfig::Instance()->FindArmyAdviserActorGrow(row->growLevel);
}

bool ArmyAdviserSystem::CanUsePlot(const TbArmyAdviserPlotData* plotData) const {
    if (!plotData || !NowArmyAdviserData)
        return false;
    const std::vector<int>& plots = NowArmyAdviserData->canUsePlots;
    // The plot must be listed and affordable; SP equal to the cost is enough. Nothing is spent
    // here.
    return std::find(plots.begin(), plots.end(), plotData->plotID) != plots.end() &&
           NowArmyAdviserData->SP >= plotData->SP;
}

void ArmyAdviserSystem::UsePlot(const TbArmyAdviserPlotData* plotData) {
    if (!plotData)
        return;
    ArmyAdviserData& data = *NowArmyAdviserData;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    // Affordability is not tested here, so CanUsePlot comes first: a cost of 8 against SP 5 would
    // simply end at 0.
    data.SP = std::clamp(data.SP - plotData->SP, 0, std::max(data.SPMax, 0));
    RaiseSpChange();
}

void ArmyAdviserSystem::CancelUsePlot(const TbArmyAdviserPlotData* plotData) {
    if (!plotData)
        return;
    ArmyAdviserData& data = *NowArmyAdviserData;
    // A refund stops at the ceiling: SP 28 plus 5 with SPMax 30 gives 30.
    data.SP = std::clamp(data.SP + plotData->SP, 0, std::max(data.SPMax, 0));
    RaiseSpChange();
}

bool ArmyAdviserSystem::IsHit(const ActorData* target, bool isTrap) const {
    if (!target)
        return false;
    // Base and offset are summed before the whole-number division: 85 + 7 gives 9, so draws 10 to
    // 100 hit. A threshold of 100 or more can't be hit.
    int threshold = (target->actorBaseINT + target->GetATROffset(ActorATRPoint::INT)) / 10;
    if (isTrap) {
        const float avoid = PassiveSkillManager::GetAttributeOffsetSum(
            *target, SkillSpecialAttributeID::TrapAvoidRate, static_cast<float>(threshold), false);
        if (avoid > 0)
            threshold += static_cast<int>(avoid);
    }
    return engine::Random::Range(1, 101) > threshold;
}

void ArmyAdviserSystem::AddEXP(int exp) {
    ArmyAdviserData& data = *NowArmyAdviserData;
    const int levelMax = ActorConfig::Instance()->armyAdviserLevelMax;
    if (data.level < levelMax) {
        data.exp += exp;
        // With 90 points, a gain of 30 makes 120, which raises one level and keeps 20.
        if (data.exp >= 100) {
            data.exp -= 100;
            LevelUp();
        }
    }
    // Tested again after the level-up, so reaching the last level also discards the remainder.
    if (data.level >= levelMax)
        data.exp = 0;
}

void ArmyAdviserSystem::LevelUp() {
    ArmyAdviserData& data = *NowArmyAdviserData;
    const int levelMax = ActorConfig::Instance()->armyAdviserLevelMax;
    data.level += 1;
    // At the cap the level is put back and the method leaves before the roll, so there is no
    // notice, no draw and no SP.
    if (data.level > levelMax) {
        data.level = levelMax;
        return;
    }
    const int add = LevelUpSPAdd();
    // The text is known only at run time, hence fmt::runtime; a placeholder that doesn't fit
    // throws before SPMaxBasic is raised.
    IActorFeedback::Msg(fmt::format(fmt::runtime(NoticeMsg::MsgActorArmyAdviserLevelUp), data.level, add));
    data.SPMaxBasic += add;
}

int ArmyAdviserSystem::LevelUpSPAdd() const {
    const ActorGrow* grow = FindArmyAdviserActorGrow(NowArmyAdviserData->actorID);
    if (!grow) {
        LogUtils::Error(fmt::format("[Error]ArmyAdviserSystem LevelUpSPAdd ActorID:{0},actorGrow is null",
                                    NowArmyAdviserData->actorID));
        return 0;
    }
    // The upper bound is exclusive, so the 1 makes max reachable: min 2 and max 4 draw 2, 3 or 4.
    // Each call draws anew.
    return engine::Random::Range(grow->min, grow->max + 1);
}

bool ArmyAdviserSystem::CanUsePlan(AdviserPlanType type, ActorGroupType camp) {
    switch (type) {
        case AdviserPlanType::ChaoFeng:
        case AdviserPlanType::LiJian:
        case AdviserPlanType::GongXin:
        case AdviserPlanType::CeFan:
            return camp == ActorGroupType::Enemy;
        case AdviserPlanType::JiJiang:
            return camp == ActorGroupType::Our;
        case AdviserPlanType::HuanBing:
            return camp == ActorGroupType::Friend || camp == ActorGroupType::Enemy;
        default:
            // A kind without a case, FuBing included, is refused for every camp, so a new kind
            // must be added above to be usable.
            return false;
    }
}

bool ArmyAdviserSystem::NeedShowJiCeMarker(AdviserPlanType type) {
    const int value = static_cast<int>(type);
    // This test relies on the enum's numbering; reordering or inserting kinds can change which of
    // them show a marker.
    if (value > 5)
        return true;
    return type == AdviserPlanType::FuBing || type == AdviserPlanType::ChaoFeng ||
           type == AdviserPlanType::LiJian;
}
