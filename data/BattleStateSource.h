// What the record manager reads of the running battle when it refreshes the current record before a
// save: the round, the side whose turn it is, the engine's state and level node, the camps' units,
// the battle's record lists, the adviser, the area markers and the deployment lists. The battle lies
// above the model, so it implements this interface and installs it; with none installed those fields
// of the record stay as they are and the round is the one the record's summary last held.
// The battle engine installs it in Init. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "data/BattleRecordTypes.h"
#include "units/ActorData.h"

class GameRecordData;

class BattleStateSource {
  public:
    virtual ~BattleStateSource() = default;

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

    // The installed source, or null. The battle installs it and removes it before it goes away.
    static BattleStateSource* Installed() { return installed_; }
    static void Install(BattleStateSource* source) { installed_ = source; }

  private:
    static inline BattleStateSource* installed_ = nullptr;
};
