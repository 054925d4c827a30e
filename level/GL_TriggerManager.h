// The battle's runtime table of level triggers, by Guid in the order they were added, with the mask
// of the event kinds its enabled triggers wait for. The engine's unit hooks test the mask, ask a
// matcher for the first trigger an event fires and run that trigger's chain; the table runs nothing
// itself. A fired trigger leaves the table through Remove, which closes the rest of its group. The
// nodes are the level's own objects (Enabled is changed in place). The engine owns one instance for
// the whole run and refills it at every level load and resume. Matchers take units as LevelUnit values
// and answer null when nothing matches. Main thread only.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "data/BattleRecordTypes.h"
#include "framework/BaseManager.h"
#include "level/GL_Nodes.h"
#include "level/LevelUnit.h"

class GL_TriggerManager : public BaseManager<std::shared_ptr<GL_Trigger>> {
  public:
    // ---- the base's operations ----
    void Init() override {}
    void Update() override { UpdateMonitorType(); }
    // Takes the trigger out; when its GroupId is above 0, first disables every other enabled trigger of
    // the group (they stay in the table).
    void Remove(int id, bool destroy) override;

    // ---- the mask ----
    int MonitorType() const { return monitorType_; }
    // Recomputes the mask from the enabled triggers; an enabled EnterRound trigger without a side gets
    // Our written into it.
    void UpdateMonitorType();

    // For the save record: one row per trigger, in table order.
    std::vector<TriggerRecordData> GetAllTriggerRecordData() const;

    // ---- matchers: the first enabled trigger of the kind, in table order, that the event fires ----
    // EnterMap and EnterArea.
    std::shared_ptr<GL_Trigger> OnActorMoveEnd(const LevelUnit& actor) const;
    // Meet; `neighbours` are the units within 1.1 of the moving one, itself included (FindNeighbours).
    // A missing or defeated moving unit, or a defeated neighbour met on the way, ends the search.
    std::shared_ptr<GL_Trigger> OnMoveEnd_Meet(const LevelUnit* actor,
                                               std::span<const LevelUnit> neighbours) const;
    std::shared_ptr<GL_Trigger> OnAttackEnd(const LevelUnit& attacker, const LevelUnit& target) const;
    // PeopleDie; `killer` may be null (a death without a killer).
    std::shared_ptr<GL_Trigger> OnActorDie(const LevelUnit& actor, const LevelUnit* killer) const;
    std::shared_ptr<GL_Trigger> OnRoundChange(int nowRound, ActorGroupType camp) const;
    std::shared_ptr<GL_Trigger> OnActorTalk(const LevelUnit& actor, const LevelUnit& target) const;
    std::shared_ptr<GL_Trigger> OnActorSearchPoint(const LevelUnit& actor, GamePos pos) const;
    // Without conditions (EnemyAllDie, OurAllDie, FriendAllDie).
    std::shared_ptr<GL_Trigger> GetTriggerByType(GL_TriggerType tType) const;

    // The units of `units` closer than 1.1 to `actor` (itself and the side-adjacent cells at the same
    // height), in the order given.
    static std::vector<LevelUnit> FindNeighbours(const LevelUnit& actor, std::span<const LevelUnit> units);

  protected:
    void DestroyItem(std::shared_ptr<GL_Trigger>) override {}

  private:
    // The first enabled trigger, in table order, for which pred holds.
    template <class Pred>
    std::shared_ptr<GL_Trigger> FirstEnabled(Pred&& pred) const;

    int monitorType_ = 0;
};
