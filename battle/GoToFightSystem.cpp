/*
 * Pairs heroes with deployment slots by position: entry i of the roster belongs to entry i of the
 * slot list, so the order of both lists decides who stands where. The map view makes this pairing
 * as often as it likes, while the battle start makes it once and consumes both lists. Story
 * entries stand outside the pairing: they tie a hero id to a later slot's guid, and TakeActor
 * consults them for heroes still in the roster.
 */
#include "battle/GoToFightSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/LogUtils.h"
#include "framework/RunReset.h"
#include "level/GL_Nodes.h"

namespace {

struct Lists {
    std::vector<std::shared_ptr<GoToFightPos>> pos;
    std::vector<int> actors;
    std::vector<std::shared_ptr<StoryFightPos>> story;
};

// The lists are built on first use, so they exist even when another file's static initialisation
// gets here first.
Lists& L() {
    static Lists lists;
    return lists;
}

// A new run starts with no slots, sortie or later places: the last run's would raise the sortie
// limit and stand heroes on slots the new level never registered.
[[maybe_unused]] const bool kResetRegistered = RunReset::Add(&GoToFightSystem::Clear);

bool InRoster(int actorId) {
    const std::vector<int>& actors = L().actors;
    return std::find(actors.begin(), actors.end(), actorId) != actors.end();
}

}  // namespace

GoToFightPos::GoToFightPos(const GL_Actor& node, engine::GameObject* obj)
    : Guid(node.Guid), Pos(node.Pos), Dir(node.Dir), Obj(obj) {}

GoToFightPos::GoToFightPos(int guid, engine::Vector2Int pos, ActorDir dir, engine::GameObject* obj)
    : Guid(guid), Pos(pos), Dir(dir), Obj(obj) {}

int GoToFightSystem::PosCount() {
    return static_cast<int>(L().pos.size());
}

std::vector<std::shared_ptr<GoToFightPos>>& GoToFightSystem::PosList() {
    return L().pos;
}

int GoToFightSystem::ActorCount() {
    return static_cast<int>(L().actors.size());
}

// This is the live list, not a copy: a caller that edits or reorders it changes which slot each
// hero gets.
std::vector<int>& GoToFightSystem::ActorList() {
    return L().actors;
}

std::vector<std::shared_ptr<StoryFightPos>>& GoToFightSystem::StoryPosList() {
    return L().story;
}

bool GoToFightSystem::IsFight(int actorId) {
    return InRoster(actorId);
}

// A hero is in the roster at most once, and a new one joins at the end. Removing one moves the
// later heroes up: with {3, 5, 8}, dropping 3 puts 5 first, so the next assignment gives it slot
// 0.
void GoToFightSystem::SetFight(int actorId, bool fight) {
    std::vector<int>& actors = L().actors;
    auto found = std::find(actors.begin(), actors.end(), actorId);
    if (fight) {
        if (found != actors.end()) {
            LogUtils::Warning(fmt::format("角色已经出战。ID:{0}", actorId));
            return;
        }
        actors.push_back(actorId);
        return;
    }
    if (found == actors.end()) {
        LogUtils::Warning(fmt::format("角色未曾出战。ID:{0}", actorId));
        return;
    }
    actors.erase(found);
}

// With roster {3, 5, 8} and a story entry fixing this guid to 8, the result is 8 and {3, 5}
// remains; without an entry it is 3 and {5, 8} remains.
int GoToFightSystem::TakeActor(int guid) {
    std::vector<int>& actors = L().actors;
    if (actors.empty()) {
        LogUtils::Warning(fmt::format("TakeActor Guid:{0}: the roster is empty", guid));
        return 0;
    }
    int actorId = actors.front();
    // A story entry counts only while its hero is still to be placed: a hero dropped from the roster or
    // already standing elsewhere must not be taken twice.
    for (const std::shared_ptr<StoryFightPos>& entry : L().story) {
        if (entry->Guid == guid) {
            if (InRoster(entry->ActorId))
                actorId = entry->ActorId;
            break;
        }
    }
    // The search cannot fail: actorId is either the front entry or a hero InRoster has just
    // confirmed.
    actors.erase(std::find(actors.begin(), actors.end(), actorId));
    return actorId;
}

void GoToFightSystem::AddFightPos(const GL_Actor& node, engine::GameObject* obj) {
    L().pos.push_back(std::make_shared<GoToFightPos>(node, obj));
}

void GoToFightSystem::AddFightPos(int tempGuid, engine::Vector2Int tempPos, ActorDir tempDir,
                                  engine::GameObject* obj) {
    L().pos.push_back(std::make_shared<GoToFightPos>(tempGuid, tempPos, tempDir, obj));
}

bool GoToFightSystem::HaveFightPos(int guid) {
    return std::any_of(L().pos.begin(), L().pos.end(), [guid](const auto& pos) { return pos->Guid == guid; });
}

// The index is a place in the roster, not a hero id: with {3, 5, 8}, index 2 fixes hero 8. The
// entry stores the id, so later roster changes do not alter whom it names.
int GoToFightSystem::AddStoryFightPos(int guid, int actorIndex) {
    if (actorIndex < 0 || actorIndex >= ActorCount()) {
        LogUtils::Warning(
            fmt::format("AddStoryFightPos Guid:{0}: index {1} outside the roster", guid, actorIndex));
        return 0;
    }
    const int actorId = L().actors[actorIndex];
    // Each map view fills the later slots afresh, so its entry replaces the one an earlier view made.
    for (const std::shared_ptr<StoryFightPos>& entry : L().story) {
        if (entry->Guid == guid) {
            entry->ActorId = actorId;
            return actorId;
        }
    }
    auto entry = std::make_shared<StoryFightPos>();
    entry->Guid = guid;
    entry->ActorId = actorId;
    L().story.push_back(std::move(entry));
    return actorId;
}

void GoToFightSystem::Clear() {
    for (const std::shared_ptr<GoToFightPos>& pos : L().pos)
        if (pos->Obj)
            engine::DestroyImmediate(pos->Obj.get());
    L().pos.clear();
    L().actors.clear();
    L().story.clear();
}

// With 3 slots and 5 heroes, the first three heroes are placed and the last two stay for
// TakeActor. With 5 slots and 2 heroes, the last three slots get no callback, but their markers
// are destroyed too and the roster ends empty. Story entries are kept.
void GoToFightSystem::AddAllActors(const std::function<void(GoToFightPos&)>& callback) {
    std::vector<int>& actors = L().actors;
    // The slots are dropped at the end; a callback must not register new ones meanwhile.
    std::vector<std::shared_ptr<GoToFightPos>> slots = L().pos;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        GoToFightPos& slot = *slots[i];
        if (i < actors.size()) {
            slot.ActorId = actors[i];
            if (callback)
                callback(slot);
        }
        if (slot.Obj)
            engine::DestroyImmediate(slot.Obj.get());
    }
    if (slots.size() < actors.size())
        actors.erase(actors.begin(), actors.begin() + static_cast<std::ptrdiff_t>(slots.size()));
    else
        actors.clear();
    L().pos.clear();
}

// The shorter list sets the count: 4 slots and 2 heroes fill 2. Markers, slots and roster stay, so
// this can run again after the roster changes.
int GoToFightSystem::AddActorsToView(const std::function<void(GoToFightPos&)>& callback) {
    const std::size_t n = std::min(L().pos.size(), L().actors.size());
    for (std::size_t i = 0; i < n; ++i) {
        GoToFightPos& slot = *L().pos[i];
        slot.ActorId = L().actors[i];
        if (callback)
            callback(slot);
    }
    return static_cast<int>(n);
}

// The roster entries are swapped first, so that a later assignment by position repeats the
// exchange. Then the places are swapped: if slot 0 holds 3 and a story entry holds 8, swapping 3
// and 8 leaves 8 in the slot and 3 in the entry.
void GoToFightSystem::ChangeFightPos(int sourceActorId, int targetActorId) {
    std::vector<int>& actors = L().actors;
    auto source = std::find(actors.begin(), actors.end(), sourceActorId);
    auto target = std::find(actors.begin(), actors.end(), targetActorId);
    if (source == actors.end() || target == actors.end()) {
        LogUtils::Warning(fmt::format("ChangeFightPos {0} {1}: both heroes must be in the roster",
                                      sourceActorId, targetActorId));
        return;
    }
    std::iter_swap(source, target);
    // Both lookups still find the heroes by their former places, because the roster swap touches
    // neither slots nor story entries.
    auto slotOf = [](int actorId) -> GoToFightPos* {
        for (const std::shared_ptr<GoToFightPos>& pos : L().pos)
            if (pos->ActorId == actorId)
                return pos.get();
        return nullptr;
    };
    auto storyOf = [](int actorId) -> StoryFightPos* {
        for (const std::shared_ptr<StoryFightPos>& entry : L().story)
            if (entry->ActorId == actorId)
                return entry.get();
        return nullptr;
    };
    GoToFightPos* sourceSlot = slotOf(sourceActorId);
    GoToFightPos* targetSlot = slotOf(targetActorId);
    if (sourceSlot && targetSlot) {
        std::swap(sourceSlot->ActorId, targetSlot->ActorId);
        return;
    }
    // Reached only when at least one hero has no slot. If either hero has no place at all, only
    // the roster order changes.
    StoryFightPos* sourceStory = storyOf(sourceActorId);
    StoryFightPos* targetStory = storyOf(targetActorId);
    if (sourceStory && targetStory)
        std::swap(sourceStory->ActorId, targetStory->ActorId);
    else if (sourceSlot && targetStory)
        std::swap(sourceSlot->ActorId, targetStory->ActorId);
    else if (sourceStory && targetSlot)
        std::swap(sourceStory->ActorId, targetSlot->ActorId);
}
