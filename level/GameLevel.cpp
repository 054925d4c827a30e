/*
 * Turns level XML into a numbered, indexed node graph and answers lookups on it. Load adjusts the
 * name and fetches the text, LoadText reads it, UpdateGameInfo numbers the nodes and builds
 * AllObjList, and WarnUnresolvedLinks then tests links against that index, so the order matters.
 * GetLevelNode and GetNextNode read the same index, which does not follow edits of the lists until
 * UpdateGameInfo runs again.
 */
#include "level/GameLevel.h"

#include <fmt/format.h>

#include <climits>
#include <exception>

#include "engine/assets/Addressables.h"
#include "engine/core/Log.h"
#include "engine/serial/Xml.h"
#include "level/GL_Const.h"

namespace {

// Calls fn once per list, each time with another element type, so a generic lambda can branch on
// the type at compile time. Numbering, indexing and AllNodes share this order; changing it changes
// which Guids unnumbered nodes get.
template <class Fn>
void ForEachList(const GameLevel& level, Fn&& fn) {
    fn(level.Actors);
    fn(level.Triggers);
    fn(level.Traps);
    fn(level.CameraCtrs);
    fn(level.Storys);
    fn(level.Options);
    fn(level.Actions);
    fn(level.Logics);
    fn(level.Tasks);
    fn(level.Copys);
}

}  // namespace

GameLevel::GameLevel(std::string name, std::string map) : Name(std::move(name)), Map(std::move(map)) {}

std::string GameLevel::AdjustName(std::string name) {
    if (name.ends_with(".lv")) {
        // Replaces each ".lv", also one inside the name: "a.lv.lv" gives "a.xml.xml". The search
        // resumes at + 4, just past the inserted ".xml".
        for (std::size_t at = name.find(".lv"); at != std::string::npos; at = name.find(".lv", at + 4))
            name.replace(at, 3, ".xml");
    } else {
        AutoExt(name);
    }
    return name;
}

std::shared_ptr<GameLevel> GameLevel::Load(const std::string& /*path*/, std::string name) {
    name = AdjustName(std::move(name));
    const std::string key = "Data/Levels/" + name;
    std::optional<std::string> text = engine::Addressables::LoadTextSync(key);
    if (!text) {
        engine::Log::Error("GameLevel Load: no level " + key);
        return nullptr;
    }
    return LoadText(*text, name);
}

std::shared_ptr<GameLevel> GameLevel::LoadText(std::string_view text, const std::string& fileName) {
    auto level = std::make_shared<GameLevel>();
    {
        GL_ScriptSource source(fileName);
        try {
            engine::xml::ReadDocument(text, *level);
        } catch (const std::exception& e) {
            engine::Log::Error(fmt::format("GameLevel Load: {0}: {1}", fileName, e.what()));
            return nullptr;
        }
    }
    level->FileName = fileName;
    if (!level->UpdateGameInfo())
        return nullptr;
    level->WarnUnresolvedLinks();
    return level;
}

int GameLevel::GetMaxGuid() const {
    // Starting at 0 means empty lists or negative Guids still give 0, so the first number handed
    // out is at least 1. The four fixed nodes are not counted.
    int maxGuid = 0;
    ForEachList(*this, [&](const auto& list) {
        for (const auto& node : list)
            maxGuid = std::max(maxGuid, node->Guid);
    });
    return maxGuid;
}

bool GameLevel::UpdateGameInfo() {
    int maxGuid = GetMaxGuid();
    AllObjList.clear();
    bool ok = true;
    ForEachList(*this, [&](const auto& list) {
        for (const auto& node : list) {
            // A return leaves the walk of one list only; ok makes the lists after it stop at their
            // first node.
            if (!ok)
                return;
            if (node->Guid == 0) {
                // Tested before the increment, since going past INT_MAX is signed overflow. With a
                // largest Guid of 12, two unnumbered nodes get 13 and 14, which no listed node can
                // hold yet.
                if (maxGuid == INT_MAX) {
                    engine::Log::Error(
                        fmt::format("GameLevel UpdateGameInfo: {0} {1}: no Guid left after {2}", FileName,
                                    engine::reflect::EnumName(node->ItemType()), maxGuid));
                    ok = false;
                    return;
                }
                node->Guid = ++maxGuid;
            }
            if (!AllObjList.emplace(node->Guid, node).second) {
                engine::Log::Error(
                    fmt::format("GameLevel UpdateGameInfo: {0} {1} Guid={2}: the Guid is used twice",
                                FileName, engine::reflect::EnumName(node->ItemType()), node->Guid));
                ok = false;
                return;
            }
            // Runs once the node's own Guid is final, because the repair compares the items'
            // targets with it.
            if constexpr (std::is_same_v<std::decay_t<decltype(*node)>, GL_Logic>)
                node->CheckLogic();
        }
    });
    return ok;
}

int GameLevel::WarnUnresolvedLinks() const {
    int warnings = 0;
    auto check = [&](const GL_ObjectBase& node, std::string_view link, int guid) {
        if (GetLevelNode(guid))
            return;
        ++warnings;
        engine::Log::Warning(fmt::format("GameLevel Load: {0} {1} Guid={2}: {3} {4} names no node", FileName,
                                         engine::reflect::EnumName(node.ItemType()), node.Guid, link, guid));
    };
    auto checkNode = [&](const GL_ObjectBase& node) {
        for (int guid : node.LinkNext)
            check(node, "LinkNext", guid);
    };
    for (const auto* fixed :
         std::initializer_list<const GL_ObjectBase*>{Init.get(), Start.get(), Ready.get(), End.get()}) {
        if (fixed)
            checkNode(*fixed);
    }
    ForEachList(*this, [&](const auto& list) {
        for (const auto& node : list) {
            checkNode(*node);
            if constexpr (std::is_same_v<std::decay_t<decltype(*node)>, GL_Logic>) {
                for (const GL_Logic_Item& item : node->Items) {
                    // In an item 0 stands for no next node and is passed over; a 0 in LinkNext
                    // does get a warning.
                    if (item.NextNode != 0)
                        check(*node, "Item NextNode", item.NextNode);
                }
            }
        }
    });
    return warnings;
}

std::shared_ptr<GL_ObjectBase> GameLevel::GetLevelNode(int guid) const {
    if (guid == GL_Const::DefGuid_End)
        return End;
    if (guid == GL_Const::DefGuid_Ready)
        return Ready;
    auto it = AllObjList.find(guid);
    return it == AllObjList.end() ? nullptr : it->second;
}

std::shared_ptr<GL_ObjectBase> GameLevel::GetNextNode(const GL_ObjectBase& nowNode, int index) const {
    if (index < 0 || index >= static_cast<int>(nowNode.LinkNext.size()))
        return nullptr;
    return GetLevelNode(nowNode.LinkNext[static_cast<std::size_t>(index)]);
}

std::shared_ptr<GL_Actor> GameLevel::GetActor(int guid) const {
    // Walks Actors instead of the index, so it also works before UpdateGameInfo and gives null for
    // the Guid of another kind of node.
    for (const auto& actor : Actors) {
        if (actor->Guid == guid)
            return actor;
    }
    return nullptr;
}

bool GameLevel::ActorCanDoPlan(int guid, int planType) const {
    std::shared_ptr<GL_Actor> actor = GetActor(guid);
    if (!actor)
        return false;
    // A set bit in APL_Mask forbids that plan type: mask 5 refuses 0 and 2 and allows 1. Types
    // outside 0 to 30 are allowed without a look at the mask, which also keeps the shift in range.
    if (planType < 0 || planType >= 31)
        return true;
    return (actor->APL_Mask & (1 << planType)) == 0;
}

std::string GameLevel::GetActorName(int guid, bool includeGuid) const {
    std::shared_ptr<GL_Actor> actor = GetActor(guid);
    return actor ? actor->GetName(includeGuid) : "";
}

std::vector<std::shared_ptr<GL_ObjectBase>> GameLevel::AllNodes() const {
    std::vector<std::shared_ptr<GL_ObjectBase>> nodes;
    ForEachList(*this, [&](const auto& list) { nodes.insert(nodes.end(), list.begin(), list.end()); });
    return nodes;
}

// The fixed nodes, the attributes and AllObjList stay; the index keeps the removed nodes alive
// until UpdateGameInfo rebuilds it.
void GameLevel::Clear() {
    Actors.clear();
    Triggers.clear();
    Traps.clear();
    CameraCtrs.clear();
    Storys.clear();
    Options.clear();
    Actions.clear();
    Logics.clear();
    Tasks.clear();
    Copys.clear();
}

bool GameLevel::SaveToFile(std::string fileName) {
    // The links go from the level in memory too, not just from the saved file.
    if (Init)
        Init->LinkNext.clear();
    if (End)
        End->LinkNext.clear();
    return Save(std::move(fileName), *this);
}
