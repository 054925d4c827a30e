// GoToFightSystem: the deployment bookkeeping of the ready phase. It keeps the registered deployment
// slots (GoToFightPos, each with its marker), the sortie roster (hero ids in the order they were
// chosen) and the heroes the map view fixed to later slots (StoryFightPos). The level load and the
// resume register slots, the hero selection edits the roster, the map view and the battle start
// assign roster heroes to slots, the level runner takes heroes for later slots, the engine's Clear
// empties everything. A static service whose lists live for the whole run; refused operations log one
// line and change nothing. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "data/BattleRecordTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "units/ActorTypes.h"

class GL_Actor;

// One registered deployment slot; ActorId is 0 until a hero is assigned.
class GoToFightPos {
  public:
    GoToFightPos(const GL_Actor& node, engine::GameObject* obj);
    GoToFightPos(int guid, engine::Vector2Int pos, ActorDir dir, engine::GameObject* obj);

    int Guid = 0;
    engine::Vector2Int Pos;
    ActorDir Dir = ActorDir::Up;
    engine::Ref<engine::GameObject> Obj;
    int ActorId = 0;
};

class GoToFightSystem {
  public:
    // ---- the lists ----
    static int PosCount();
    static std::vector<std::shared_ptr<GoToFightPos>>& PosList();
    static int ActorCount();
    static std::vector<int>& ActorList();
    static std::vector<std::shared_ptr<StoryFightPos>>& StoryPosList();

    // ---- the roster ----
    static bool IsFight(int actorId);
    static void SetFight(int actorId, bool fight);
    // The hero for the later slot `guid`: its story entry's hero while that hero is still in the
    // roster, else the first roster entry; removed from the roster. 0 with a warning when the roster
    // is empty.
    static int TakeActor(int guid);

    // ---- slots ----
    static void AddFightPos(const GL_Actor& node, engine::GameObject* obj);
    static void AddFightPos(int tempGuid, engine::Vector2Int tempPos, ActorDir tempDir,
                            engine::GameObject* obj);
    static bool HaveFightPos(int guid);
    // Fixes roster entry actorIndex to the later slot guid, replacing an earlier entry of that slot;
    // the hero id, or 0 with a warning when the index is outside the roster.
    static int AddStoryFightPos(int guid, int actorIndex);
    // Destroys every registered slot's marker, then empties the three lists.
    static void Clear();

    // ---- assignment ----
    // Battle start: slot i gets roster entry i (callback for each filled slot), every marker is
    // destroyed, the used heroes leave the roster and the slots are dropped.
    static void AddAllActors(const std::function<void(GoToFightPos&)>& callback);
    // Map view: the same assignment without consuming anything; the number of slots filled.
    static int AddActorsToView(const std::function<void(GoToFightPos&)>& callback);
    // Swaps two heroes' roster entries and the slots or story entries that hold them; nothing when one
    // of them is not in the roster.
    static void ChangeFightPos(int sourceActorId, int targetActorId);
};
