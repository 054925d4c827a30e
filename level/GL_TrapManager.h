// The battle's runtime table of traps on the map, by Guid in insertion order, and the catalogue of
// trap prototypes (one per kind and level) built from the map-cell rows of types 11 to 19. Level trap
// nodes, the adviser's traps and traps rebuilt from a save share the table; when a unit ends a move on
// the cell of an enabled trap of a side hostile to it, the first such trap fires once through the
// battle engine (ILevelBattle) and leaves the table. The engine owns one instance for the whole run.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "data/BattleRecordTypes.h"
#include "data/MapTables.h"
#include "framework/BaseManager.h"
#include "level/GL_Nodes.h"
#include "level/LevelUnit.h"

class GL_TrapManager : public BaseManager<std::shared_ptr<GL_Trap>> {
  public:
    // ---- the base's operations ----
    // Builds the prototypes from GameGloble::mapCells and enters each, disabled, under its row id.
    void Init() override;
    void Update() override {}
    using BaseManager::Add;
    // Under the trap's Guid; false, nothing added, when the Guid is present.
    bool Add(std::shared_ptr<GL_Trap> trap);

    // The same from a given map-cell table.
    void InitFrom(const TbMapCells& mapCells);

    // ---- prototypes ----
    // Null when the kind or the level has none. Callers copy it (GL_Trap::Copy) before placing it.
    std::shared_ptr<GL_Trap> GetTrap(GL_TrapType type, int level) const;

    // ---- moves ----
    // Fires the first enabled hostile trap on the unit's cell; true when one fired.
    bool OnActorMoveEnd(const LevelUnit& actor);
    // The same search; removes and returns the trap without firing it.
    std::shared_ptr<GL_Trap> CheckTriggerTrap(const LevelUnit& actor);
    // Whether a trap laid by `trapCamp` hurts a unit of `unitCamp`.
    static bool IsHostile(ActorGroupType trapCamp, ActorGroupType unitCamp);

    // Removes every adviser trap (AdviserPlotId above 0), destroying its marker.
    void ClearAdviserTraps();
    // For the save record: one row per trap, in table order.
    std::vector<TrapRecordData> GetAllTrapRecordData() const;

    std::map<GL_TrapType, std::map<int, std::shared_ptr<GL_Trap>>> defTraps;

  protected:
    // Destroys the adviser trap's scene marker.
    void DestroyItem(std::shared_ptr<GL_Trap> item) override;

  private:
    std::shared_ptr<GL_Trap> TrapUnder(const LevelUnit& actor) const;
};
