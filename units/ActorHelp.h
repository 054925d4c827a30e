// ActorHelp: the static rules the attack exchange and the attack forecast ask about battle units
// (is a target in range, may the defender counter, does the attacker strike twice or pursue, which
// cells a weapon's splash covers, who stands in the 3×3 block around a cell) and the floating HP
// numbers and attribute tips they show. Each check stops at its first failing condition; the
// passive-skill rule comes last, because asking it rolls a chance and announces a trigger.
//
// Cells are grid cells (x, y = world z). Splash cells may lie outside the map; callers ignore those.
// Numbers and tips go to the installed IActorFeedback; without one they are skipped. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/GameGloble.h"
#include "engine/core/Math.h"

class GameActor;
namespace engine {
class GameObject;
}

class ActorHelp {
  public:
    // ---- range, counter and follow-up ----
    // The target object stands on a cell of the unit's weapon range from its own position.
    static bool TargetInAttackRange(const GameActor* gameActor, const engine::GameObject* targetObj);
    // May targetActor counter-attack attackor.
    static bool CanAttackBack(const GameActor* attackor, const GameActor* targetActor);
    static bool CanDoubleAttack(const GameActor* attacker, bool activeAttackFlag);
    // May attackor pursue targetActor.
    static bool CanAttackAgain(const GameActor* attackor, const GameActor* targetActor, bool isFight,
                               bool activeAttackFlag);

    // ---- splash cells ----
    // Appends the splash cells of the unit's weapon for a blow from startPos on targetPos.
    static void CheckWeaponAttackRange(const GameActor* gameActor, GamePos startPos, GamePos targetPos,
                                       std::vector<GamePos>& tempPosList);
    // The cell behind the target as seen from the attacker; none unless the attacker stands on the
    // target's row, column or an exact diagonal.
    static std::optional<GamePos> GetShuangTiOtherPoint(engine::Vector2 startPos, engine::Vector2 targetPos);

    // ---- the 3×3 block ----
    static std::vector<GamePos> GetNear9Range(GamePos beginPos, bool ignoreSelf);
    static std::vector<GameActor*> GetNear9RangeActors(GamePos beginPos, bool ignoreSelf);
    // isFriend: the units that are not enemies of the side (its own side included); else the enemies.
    static std::vector<GameActor*> GetNear9RangeActorsByGroup(GamePos beginPos, ActorGroupType actorGroupType,
                                                              bool isFriend, bool ignoreSelf);
    // Three or more enemies of the side on the eight cells around.
    static bool SurroundedByEnemy(GamePos actorPos, ActorGroupType actorGroupType);

    // ---- numbers and tips ----
    static void ShowAddHPNumAnim(int HPOffset, engine::Vector3 pos, float delayTime);
    static void ShowReduceHPNumAnim(int HPOffset, bool critical, engine::Vector3 pos, float delayTime,
                                    bool isPoisoning);
    static void ShowATRAddMsg(const std::string& actorName, HeroPoint point, int addValue);
    // One tip for all gains, in the map's order; nothing for none.
    static void ShowATRAddMsg(const std::string& actorName, const std::map<HeroPoint, int>* addPoints);
    static std::string GetHeroPointStr(HeroPoint point);
};
