// What the record manager reads of the running battle when it refreshes the current record before a
// save: the round, the side whose turn it is, the engine's state and level node, the camps' units,
// the battle's record lists, the adviser, the area markers and the deployment lists. The battle lies
// above the model, so it implements this Installable; the battle engine installs it in Init and takes
// it away when it goes. Installed() answers whether a battle runs: with none, those fields of the
// record stay as they are, the round is the one the record's summary last held, and the default logs
// once that it writes nothing. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "data/BattleRecordTypes.h"
#include "framework/Installable.h"
#include "units/ActorData.h"

class GameRecordData;

class BattleStateSource : public Installable<BattleStateSource> {
  public:
    virtual ~BattleStateSource() = default;
    static BattleStateSource& Default();

    virtual int NowRounds() const = 0;
    virtual ActorGroupType NowOpGroup() const = 0;
    virtual GameState NowGameState() const = 0;
    // Guid of the running level node, 0 when none runs.
    virtual int NowLevelNodeGuid() const = 0;
    // The camp's units in list order, each with its live cell and facing written into its record (the
    // same objects, not copies).
    virtual std::vector<std::shared_ptr<ActorData>> CampActorDatas(ActorGroupType group) = 0;
    // The trigger, trap, adviser-plan and task lists, the adviser's data, the area markers and the
    // deployment lists written into record.
    virtual void RefreshRecordLists(GameRecordData& record) = 0;
    // A new game's adviser starts over.
    virtual void ResetAdviser() = 0;
};
