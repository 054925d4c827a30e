/*
 * Routes each event to the handlers registered under its class, using one map from class to an
 * ordered list that all operations share. Registration creates the class's entry, and DoEvent
 * looks it up by the event object's own type, so both sides must name the same class.
 */
#include "battle/MyEventSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/TypeName.h"
#include "framework/LogUtils.h"

namespace {

std::string OwnerName(const EventHandle& handle) {
    return handle.ownerType ? engine::ShortTypeName(*handle.ownerType) : std::string("?");
}

}  // namespace

std::map<std::type_index, std::vector<EventHandle>>& MyEventSystem::Handles() {
    static std::map<std::type_index, std::vector<EventHandle>> handles;
    return handles;
}

void MyEventSystem::RegisterEventHandle(std::type_index eventType, EventHandle handle) {
    if (IsDebug)
        LogUtils::Warning(fmt::format("RegisterEventHandle. Type:{0}, Handle:{1}",
                                      engine::ShortTypeName(eventType), OwnerName(handle)));
    std::vector<EventHandle>& list = Handles()[eventType];
    // A second handler with the same owner and key is dropped and the first callable stays; to
    // replace it, remove the old one first.
    if (std::find(list.begin(), list.end(), handle) == list.end())
        list.push_back(std::move(handle));
}

void MyEventSystem::RemoveEventHandle(std::type_index eventType) {
    if (IsDebug)
        LogUtils::Warning(fmt::format("RemoveEventHandle. Type:{0}", engine::ShortTypeName(eventType)));
    Handles().erase(eventType);
}

// Matching uses owner and key only, so the handle passed in needs no callable.
void MyEventSystem::RemoveEventHandle(std::type_index eventType, const EventHandle& handle) {
    if (IsDebug)
        LogUtils::Warning(fmt::format("RemoveEventHandle. Type:{0}, Handle:{1}",
                                      engine::ShortTypeName(eventType), OwnerName(handle)));
    auto entry = Handles().find(eventType);
    if (entry == Handles().end())
        return;
    auto found = std::find(entry->second.begin(), entry->second.end(), handle);
    if (found != entry->second.end())
        entry->second.erase(found);
}

void MyEventSystem::Clear() {
    if (IsDebug)
        LogUtils::Warning("ClearEventHandle.");
    for (auto& [type, list] : Handles())
        list.clear();
    Handles().clear();
}

void MyEventSystem::DoEvent(const EventBase& aEvent) {
    const std::type_index type(typeid(aEvent));
    if (IsDebug)
        LogUtils::Warning(fmt::format("DoEventHandle. Event:{0}", engine::ShortTypeName(type)));
    auto entry = Handles().find(type);
    if (entry == Handles().end())
        return;
    // Iterating a copy means a handler added during the pass waits for the next event, and one
    // removed during it is still called this time.
    const std::vector<EventHandle> snapshot = entry->second;
    for (const EventHandle& handle : snapshot)
        if (handle.call)
            handle.call(&aEvent);
}

int MyEventSystem::HandleCount(std::type_index eventType) {
    auto entry = Handles().find(eventType);
    // Removing the last handler singly leaves 0; removing the whole class gives -1.
    return entry == Handles().end() ? -1 : static_cast<int>(entry->second.size());
}
