/*
 * Fills the trap table and the prototype catalogue from map-cell rows, then finds the trap under a
 * unit that has finished a move. OnActorMoveEnd and CheckTriggerTrap share the TrapUnder search
 * and both take the trap out without destroying its marker; only the first fires it. Prototypes
 * stay in the same table as placed traps, so it is their cleared Enabled flag that keeps units
 * from setting them off.
 */
#include "level/GL_TrapManager.h"

#include "data/GameGloble.h"
#include "engine/core/GameObject.h"
#include "level/LevelBattle.h"

void GL_TrapManager::Init() {
    InitFrom(GameGloble::mapCells);
}

void GL_TrapManager::InitFrom(const TbMapCells& mapCells) {
    for (const auto& row : mapCells.Items) {
        if (row->Type < 11 || row->Type > 19)
            continue;
        auto trap = std::make_shared<GL_Trap>();
        trap->Enabled = false;
        trap->Camp = ActorGroupType::None;
        trap->Id = row->ID;
        // The range test above leaves a remainder of 1 to 9: row type 13 becomes kind 3, and 0
        // cannot occur.
        trap->Type = static_cast<GL_TrapType>(row->Type % 10);
        trap->Level = row->level;
        trap->Damage = row->HPOffset;
        trap->Effect = row->AssetName;
        // Catalogue and table hold the same object, so a change through one shows in the other. A
        // later row of the same kind and level replaces the earlier one here.
        defTraps[trap->Type][trap->Level] = trap;
        Add(trap->Id, trap);
    }
}

bool GL_TrapManager::Add(std::shared_ptr<GL_Trap> trap) {
    // Read before the move: argument evaluation order is unspecified, so a combined call could
    // read Guid from an emptied pointer.
    const int guid = trap->Guid;
    return Add(guid, std::move(trap));
}

std::shared_ptr<GL_Trap> GL_TrapManager::GetTrap(GL_TrapType type, int level) const {
    auto kind = defTraps.find(type);
    if (kind == defTraps.end())
        return nullptr;
    auto found = kind->second.find(level);
    return found == kind->second.end() ? nullptr : found->second;
}

bool GL_TrapManager::IsHostile(ActorGroupType trapCamp, ActorGroupType unitCamp) {
    // Our and Friend act as one side. A trap of any other camp, None included, is hostile to
    // nobody.
    if (trapCamp == ActorGroupType::Our || trapCamp == ActorGroupType::Friend)
        return unitCamp == ActorGroupType::Enemy;
    if (trapCamp == ActorGroupType::Enemy)
        return unitCamp == ActorGroupType::Our || unitCamp == ActorGroupType::Friend;
    return false;
}

std::shared_ptr<GL_Trap> GL_TrapManager::TrapUnder(const LevelUnit& actor) const {
    const GamePos cell = actor.Cell();
    std::shared_ptr<GL_Trap> found;
    Items.ForEach([&](int, const std::shared_ptr<GL_Trap>& trap) {
        // The walk does not stop at a match, so the !found test is what keeps the first trap from
        // being overwritten.
        if (!found && trap->Enabled && GamePos(trap->Pos) == cell && IsHostile(trap->Camp, actor.Camp))
            found = trap;
    });
    return found;
}

bool GL_TrapManager::OnActorMoveEnd(const LevelUnit& actor) {
    std::shared_ptr<GL_Trap> trap = TrapUnder(actor);
    if (!trap)
        return false;
    ILevelBattle::Get().DoTrap(trap, actor);
    // The hit's follow-up takes care of an adviser trap's marker, so it is not destroyed here.
    Remove(trap->Guid, false);
    return true;
}

std::shared_ptr<GL_Trap> GL_TrapManager::CheckTriggerTrap(const LevelUnit& actor) {
    std::shared_ptr<GL_Trap> trap = TrapUnder(actor);
    if (trap)
        Remove(trap->Guid, false);
    return trap;
}

void GL_TrapManager::ClearAdviserTraps() {
    for (const std::shared_ptr<GL_Trap>& trap : FindAll()) {
        if (trap->AdviserPlotId > 0)
            Remove(trap->Guid, true);
    }
}

std::vector<TrapRecordData> GL_TrapManager::GetAllTrapRecordData() const {
    std::vector<TrapRecordData> rows;
    Items.ForEach([&](int, const std::shared_ptr<GL_Trap>& t) {
        TrapRecordData row;
        row.Guid = t->Guid;
        row.Id = t->Id;
        row.Enabled = t->Enabled;
        row.Camp = t->Camp;
        row.Effect = t->Effect;
        row.PosX = t->Pos.x;
        row.PosY = t->Pos.y;
        row.AdviserPlotId = t->AdviserPlotId;
        row.Level = t->Level;
        row.Damage = t->Damage;
        rows.push_back(std::move(row));
    });
    return rows;
}

void GL_TrapManager::DestroyItem(std::shared_ptr<GL_Trap> item) {
    // Clearing the pointer after the destroy makes a second call on the same trap do nothing.
    if (item && item->AdviserObj) {
        engine::Destroy(item->AdviserObj.get());
        item->AdviserObj = nullptr;
    }
}
