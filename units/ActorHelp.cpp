/*
 * Answers the battle rules by reading a unit's record, its weapon and the map nodes, and keeps no
 * state of its own. The fight checks lean on the small guards at the top, and the order of their
 * steps matters: a null test must come before the step that dereferences the same pointer. The 3×3
 * queries build on one another, from cells to units, then to the units of one side, and last to a
 * count. The number and tip functions only format text and hand it to the feedback interface.
 */
#include "units/ActorHelp.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "data/GameConst.h"
#include "data/NoticeMsg.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "units/ActorConfig.h"
#include "units/GameActor.h"
#include "units/IActorFeedback.h"
#include "units/MapNodeManager.h"
#include "units/PassiveSkillManager.h"

namespace {

// A null unit or one without a record counts as not alive, so callers that pass this test may
// dereference OwnActorData().
bool Alive(const GameActor* actor) {
    return actor && actor->OwnActorData() && !actor->ActorDieFlag();
}

bool HasWeapon(const GameActor* actor) {
    return actor && actor->OwnActorData() && actor->OwnActorData()->Weapon;
}

// Dereferences the record and the weapon unchecked. Callers must test HasWeapon first, as the
// short-circuiting || does in both attack checks.
bool IsShu(const GameActor* actor) {
    return actor->OwnActorData()->Weapon->Type() == WeaponType::Shu;
}

engine::Vector2 Normalized(engine::Vector2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // Avoids dividing by almost zero. GetShuangTiOtherPoint relies on the zero result for the
    // centre cell of its scan.
    if (length < 1e-5f)
        return {0, 0};
    return {v.x / length, v.y / length};
}

GameActor* ActorOn(GamePos cell) {
    // Gives null for a cell without a node as well as for an empty one, so cells beyond the map
    // need no bounds check by the caller.
    const MapNode* node = MapNodeManager::GetNode(cell);
    if (!node || !node->Actor)
        return nullptr;
    return node->Actor->GetComponent<GameActor>();
}

}  // namespace

// ---- range, counter and follow-up ----

bool ActorHelp::TargetInAttackRange(const GameActor* gameActor, const engine::GameObject* targetObj) {
    if (!gameActor || !targetObj)
        return false;
    const auto cells = gameActor->GetActorAttackRangeByPos(gameActor->transform()->position(), false);
    if (!cells)
        return false;
    for (const engine::Vector3Int& cell : *cells) {
        // The range cells are world positions, so their z becomes the grid's y.
        const MapNode* node = MapNodeManager::GetNode({cell.x, cell.z});
        if (node && node->Actor.get() == targetObj)
            return true;
    }
    return false;
}

bool ActorHelp::CanAttackBack(const GameActor* attackor, const GameActor* targetActor) {
    if (!Alive(attackor) || !Alive(targetActor))
        return false;
    // The roles are swapped on purpose: the defender's own range must reach the attacker. A unit
    // struck from further away than its weapon reaches cannot counter.
    if (!TargetInAttackRange(targetActor, attackor->gameObject()))
        return false;
    if (!HasWeapon(targetActor) || IsShu(targetActor))
        return false;
    if (!GameGloble::IsEnemy(attackor->Camp(), targetActor->Camp()))
        return false;
    // A unit without a table row passes this test. With a row, country 11 is refused, while 10
    // passes unless it is the NPC value itself.
    if (const TbActorData* row = targetActor->OwnTbActorData();
        row && (row->country == static_cast<int>(ActorCountry::NPC) || row->country > 10))
        return false;
    if (!targetActor->StateCanAttackBack())
        return false;
    // The skill is looked up on the attacker, and having it cancels the defender's counter, hence
    // the negation.
    return !PassiveSkillManager::CanUseOtherTypeSkill(*attackor->OwnActorData(),
                                                      SkillOtherType::ActiveAttackDoNotBeBack, true, false);
}

bool ActorHelp::CanDoubleAttack(const GameActor* attacker, bool activeAttackFlag) {
    if (!attacker || !attacker->OwnActorData())
        return false;
    // The weapon route needs a living unit that can attack and a row with more than one strike. It
    // returns before the skill is asked, so no chance is rolled when the weapon already decides. A
    // unit that fails here still goes on to the skill, for which only the record is required.
    if (HasWeapon(attacker) && Alive(attacker) && attacker->StateCanAttack()) {
        const TbWeaponData* row = attacker->OwnActorData()->Weapon->WeaponDataInfo();
        if (row && row->attackNumOfTimes > 1)
            return true;
    }
    return PassiveSkillManager::CanUseOtherTypeSkill(
        *attacker->OwnActorData(), SkillOtherType::ActiveAttackTwice, activeAttackFlag, false);
}

bool ActorHelp::CanAttackAgain(const GameActor* attackor, const GameActor* targetActor, bool isFight,
                               bool activeAttackFlag) {
    if (!Alive(attackor) || !Alive(targetActor))
        return false;
    // The pursuer's own range counts here, the reverse of CanAttackBack.
    if (!TargetInAttackRange(attackor, targetActor->gameObject()))
        return false;
    if (!HasWeapon(attackor) || IsShu(attackor))
        return false;
    if (!GameGloble::IsEnemy(attackor->Camp(), targetActor->Camp()) || !attackor->StateCanAttack())
        return false;
    const ActorData& own = *attackor->OwnActorData();
    const ActorData& other = *targetActor->OwnActorData();
    int lead = 0;
    if (isFight) {
        // The two sides get opposite flags, because when one of them is the active attacker the
        // other is not.
        lead = own.GetAGIForFight(activeAttackFlag) - other.GetAGIForFight(!activeAttackFlag);
    } else {
        lead = (own.actorBaseAGI + own.GetATROffset(ActorATRPoint::AGI)) -
               (other.actorBaseAGI + other.GetATROffset(ActorATRPoint::AGI));
    }
    // The threshold is inclusive. If it were 5, AGI 20 against 15 gives a lead of 5 and passes,
    // while 19 against 15 gives 4 and stops.
    if (lead < ActorConfig::Instance()->attackAgainValue)
        return false;
    // Here the skill belongs to the target, which can forbid being struck again.
    return !PassiveSkillManager::CanUseOtherTypeSkill(other, SkillOtherType::BeAttackedDoNotAgain, false,
                                                      false);
}

// ---- splash cells ----

void ActorHelp::CheckWeaponAttackRange(const GameActor* gameActor, GamePos startPos, GamePos targetPos,
                                       std::vector<GamePos>& tempPosList) {
    // Cells are appended and the list is never cleared, so the caller decides what it holds
    // beforehand. Without a weapon it stays as it was.
    if (!HasWeapon(gameActor))
        return;
    const WeaponBase& weapon = *gameActor->OwnActorData()->Weapon;
    const WeaponAttackRange range = weapon.CurWeaponAttackRange();
    const GamePos s = startPos;
    const GamePos t = targetPos;
    switch (range) {
        // Both values mean that no further cell is hit, so the call is only logged.
        case WeaponAttackRange::None:
        case WeaponAttackRange::DanTi:
            engine::Log::Info(
                fmt::format("武器:{0},没有范围伤害,range:{1}", weapon.WeaponName(), static_cast<int>(range)));
            return;
        case WeaponAttackRange::ShuangTi:
            if (auto cell = GetShuangTiOtherPoint({static_cast<float>(s.X), static_cast<float>(s.Y)},
                                                  {static_cast<float>(t.X), static_cast<float>(t.Y)}))
                tempPosList.push_back(*cell);
            return;
        case WeaponAttackRange::HengLian:
            // The two cells lie across the blow. From (2,5) on (3,5) x differs, so (3,4) and (3,6)
            // are added; from (3,4) on (3,5) it is (2,5) and (4,5). A diagonal blow takes the
            // first branch.
            if (s.X != t.X) {
                tempPosList.push_back({t.X, t.Y - 1});
                tempPosList.push_back({t.X, t.Y + 1});
            } else {
                tempPosList.push_back({t.X - 1, t.Y});
                tempPosList.push_back({t.X + 1, t.Y});
            }
            return;
        case WeaponAttackRange::ShuLian:
            // A diagonal blow goes on along x, like every blow whose x differs.
            if (s.X != t.X) {
                // The two cells beyond the target, away from the attacker: from (5,2) on (4,2) the
                // step is -1, which adds (3,2) and (2,2).
                const int step = s.X < t.X ? 1 : -1;
                tempPosList.push_back({t.X + step, t.Y});
                tempPosList.push_back({t.X + 2 * step, t.Y});
            } else {
                // Equal start and target cells also end up here, with a step of -1.
                const int step = s.Y < t.Y ? 1 : -1;
                tempPosList.push_back({t.X, t.Y + step});
                tempPosList.push_back({t.X, t.Y + 2 * step});
            }
            return;
        case WeaponAttackRange::ShiZi:
            tempPosList.push_back({t.X - 1, t.Y});
            tempPosList.push_back({t.X, t.Y - 1});
            tempPosList.push_back({t.X + 1, t.Y});
            tempPosList.push_back({t.X, t.Y + 1});
            return;
        case WeaponAttackRange::JiuGong:
            for (int i = -1; i <= 1; ++i) {
                for (int j = -1; j <= 1; ++j) {
                    // Leaves out the centre, which is the target's own cell, so eight cells are
                    // added.
                    if (i != 0 || j != 0)
                        tempPosList.push_back({t.X + i, t.Y + j});
                }
            }
            return;
        default:
            engine::Log::Info(
                fmt::format("武器:{0},范围伤害错误,range:{1}", weapon.WeaponName(), static_cast<int>(range)));
            return;
    }
}

// Compares directions instead of distances, so the attacker may stand several cells away. From
// (1,5) on (3,5) d is (-1,0), and the neighbour (4,5) gives the same direction towards the target,
// so it is returned. From (1,4) on (3,5) d is about (-0.89,-0.45), which no neighbour matches.
// Equal start and target make d zero, and the centre cell, the target itself, matches.
std::optional<GamePos> ActorHelp::GetShuangTiOtherPoint(engine::Vector2 startPos, engine::Vector2 targetPos) {
    const engine::Vector2 d = Normalized(startPos - targetPos);
    // The casts drop any fraction, so the target is expected at whole coordinates, as
    // CheckWeaponAttackRange passes it.
    const int tx = static_cast<int>(targetPos.x);
    const int ty = static_cast<int>(targetPos.y);
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            const engine::Vector2 c{static_cast<float>(tx + i), static_cast<float>(ty + j)};
            const engine::Vector2 diff = Normalized(targetPos - c) - d;
            // Compares squared lengths, so 1e-10 allows a difference of 1e-5 for rounding. The
            // eight directions lie 45 degrees apart, so no two neighbours can match.
            if (diff.x * diff.x + diff.y * diff.y < 1e-10f)
                return GamePos{tx + i, ty + j};
        }
    }
    return std::nullopt;
}

// ---- the 3×3 block ----

std::vector<GamePos> ActorHelp::GetNear9Range(GamePos beginPos, bool ignoreSelf) {
    std::vector<GamePos> cells;
    // x is the outer loop: around (4,4) the list begins (3,3), (3,4), (3,5). The unit queries
    // below inherit this order.
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            if (ignoreSelf && i == 0 && j == 0)
                continue;
            cells.push_back({beginPos.X + i, beginPos.Y + j});
        }
    }
    return cells;
}

std::vector<GameActor*> ActorHelp::GetNear9RangeActors(GamePos beginPos, bool ignoreSelf) {
    std::vector<GameActor*> actors;
    for (GamePos cell : GetNear9Range(beginPos, ignoreSelf)) {
        GameActor* actor = ActorOn(cell);
        // A unit met on more than one cell is kept once, at its first cell, so the count in
        // SurroundedByEnemy is one of distinct units.
        if (actor && std::find(actors.begin(), actors.end(), actor) == actors.end())
            actors.push_back(actor);
    }
    return actors;
}

std::vector<GameActor*> ActorHelp::GetNear9RangeActorsByGroup(GamePos beginPos, ActorGroupType actorGroupType,
                                                              bool isFriend, bool ignoreSelf) {
    std::vector<GameActor*> actors;
    for (GameActor* actor : GetNear9RangeActors(beginPos, ignoreSelf)) {
        // The inequality serves both cases: with isFriend false it keeps enemies, with true it
        // keeps those who are not.
        if (GameGloble::IsEnemy(actorGroupType, actor->Camp()) != isFriend)
            actors.push_back(actor);
    }
    return actors;
}

bool ActorHelp::SurroundedByEnemy(GamePos actorPos, ActorGroupType actorGroupType) {
    return GetNear9RangeActorsByGroup(actorPos, actorGroupType, false, true).size() > 2;
}

// ---- numbers and tips ----

void ActorHelp::ShowAddHPNumAnim(int HPOffset, engine::Vector3 pos, float delayTime) {
    // The plus sign is fixed text, so HPOffset is expected to be non-negative. The number appears
    // one unit above the given position.
    IActorFeedback::Number(fmt::format("+{0}", HPOffset), NumberType::Health, pos + engine::Vector3{0, 1, 0},
                           delayTime);
}

void ActorHelp::ShowReduceHPNumAnim(int HPOffset, bool critical, engine::Vector3 pos, float delayTime,
                                    bool isPoisoning) {
    // The absolute value lets callers pass a loss with either sign: 12 and -12 both read "-12".
    std::string text = fmt::format("-{0}", std::abs(HPOffset));
    if (critical)
        text = "暴击" + text;
    IActorFeedback::Number(text, isPoisoning ? NumberType::Poisoning : NumberType::Hit,
                           pos + engine::Vector3{0, 1, 0}, delayTime);
}

void ActorHelp::ShowATRAddMsg(const std::string& actorName, HeroPoint point, int addValue) {
    // The pattern is not a compile-time constant, so fmt needs runtime() to accept it. Its
    // placeholders must fit name, attribute and value in that order; a mismatch throws only when
    // the tip is shown.
    IActorFeedback::Msg(
        fmt::format(fmt::runtime(NoticeMsg::MsgActorATRAdd), actorName, GetHeroPointStr(point), addValue));
}

void ActorHelp::ShowATRAddMsg(const std::string& actorName, const std::map<HeroPoint, int>* addPoints) {
    if (!addPoints || addPoints->empty())
        return;
    std::string text = actorName;
    // Each gain is added behind the name, so two gains of 2 and 1 read "name,first +2,second +1".
    for (const auto& [point, value] : *addPoints)
        text += fmt::format(",{0} +{1}", GetHeroPointStr(point), value);
    IActorFeedback::Msg(text);
}

std::string ActorHelp::GetHeroPointStr(HeroPoint point) {
    const auto& names = GameConst::HeroPointNames;
    // A negative value becomes a huge unsigned index, so the single comparison below catches both
    // ends of the range.
    const auto index = static_cast<std::size_t>(point);
    return index < names.size() ? names[index] : std::string();
}
