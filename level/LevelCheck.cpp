/*
 * Checks a level without playing it and collects what it finds as a list of findings. CheckFile
 * loads the level and turns the load's log lines into a finding, then Check hands the level to a
 * Checker, which tests each node against the battle map, the data tables and the files. After the
 * single nodes come the tests of the whole graph: whether ready phase, victory and defeat can be
 * reached, and whether some nodes go round for ever. These all rest on ChainNext, the one model of
 * which node follows which. The data tables must be filled beforehand, or valid ids are reported
 * as unknown.
 */
#include "level/LevelCheck.h"

#include <fmt/format.h>

#include <charconv>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "data/DbMapData.h"
#include "data/GameGloble.h"
#include "engine/assets/Addressables.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Log.h"
#include "level/GameStory.h"

namespace {

using NodePtr = std::shared_ptr<GL_ObjectBase>;

// Gives the element name as it stands in the level XML, so that a finding can be searched for in
// the file. "Stroy" and "Option" repeat the item names in GameLevel's description and must change
// together with them.
std::string ElementName(const GL_ObjectBase& node) {
    switch (node.ItemType()) {
        case GL_ItemType::Story:
            return "Stroy";
        case GL_ItemType::Options:
            return "Option";
        default:
            return std::string(engine::reflect::EnumName(node.ItemType()));
    }
}

// The error_code overload turns a file system fault into false instead of an exception; a
// directory is false as well.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Goes through AdjustName so that it looks for the same file GameLevel::Load would read. It tells
// that the file is there, not that it reads as a level.
bool LevelFileExists(const std::string& name) {
    std::optional<std::string> path =
        engine::Addressables::FilePath("Data/Levels/" + GameLevel::AdjustName(name));
    return path && FileExists(*path);
}

// A list the catalog does not have counts as one without the key, so the caller reports the asset
// in both cases.
bool InCatalogList(std::string_view list, const std::string& key) {
    if (!engine::Catalog::HasList(list))
        return false;
    for (const engine::CatalogEntry& entry : engine::Catalog::List(list)) {
        if (entry.key == key)
            return true;
    }
    return false;
}

// These kinds end the level or the game, so ChainNext follows none of their links.
bool IsTerminalAction(const GL_Action& action) {
    return action.ActionType == GL_ActionType::GameOver || action.ActionType == GL_ActionType::GameEnd ||
           action.ActionType == GL_ActionType::LevelEnd;
}

// The nodes a chain can run after `node`, as the runner picks them.
std::vector<NodePtr> ChainNext(const GameLevel& level, const GL_ObjectBase& node) {
    // Stays empty where the chain ends. Links that name no node are left out here, since
    // CheckLinks and CheckLogic report them.
    std::vector<NodePtr> next;
    switch (node.ItemType()) {
        // A trigger hands nothing on by itself: its own chain begins when it fires, which
        // Reachable models by arming it.
        case GL_ItemType::End:
        case GL_ItemType::Trigger:
            return next;
        case GL_ItemType::Logic:
            // Which item wins depends on play, so each one counts as a possible way on. An item
            // with NextNode 0 finds no node and adds nothing.
            for (const GL_Logic_Item& item : static_cast<const GL_Logic&>(node).Items) {
                if (NodePtr n = level.GetLevelNode(item.NextNode))
                    next.push_back(n);
            }
            return next;
        case GL_ItemType::Options:
            // Each link is one answer the player may pick, so all of them are followed, not just
            // the last as for other nodes.
            for (int guid : node.LinkNext) {
                if (NodePtr n = level.GetLevelNode(guid))
                    next.push_back(n);
            }
            return next;
        case GL_ItemType::Action:
            if (IsTerminalAction(static_cast<const GL_Action&>(node)))
                return next;
            break;
        default:
            break;
    }
    // Other nodes go on to a single node, the last link that is no trigger. With links to a
    // trigger 5, a story 7 and an action 9, only 9 is returned; the trigger is armed in Reachable
    // instead.
    NodePtr last;
    for (int guid : node.LinkNext) {
        NodePtr n = level.GetLevelNode(guid);
        if (n && n->ItemType() != GL_ItemType::Trigger)
            last = n;
    }
    if (last)
        next.push_back(last);
    return next;
}

// Nodes that hand the chain on in the same call, so that a ring of them never ends.
bool ContinuesAtOnce(const GL_ObjectBase& node) {
    switch (node.ItemType()) {
        case GL_ItemType::Actor:
        case GL_ItemType::Trap:
        case GL_ItemType::Copy:
            return true;
        case GL_ItemType::Story:
            // Of the story kinds only the hint lets the chain run on; the others hold it up, so a
            // ring through them is not endless within one call.
            return static_cast<const GL_Story&>(node).Type == GL_Story::StoryType::HintInfo;
        case GL_ItemType::Logic:
            // A question waits for its answer, while the other logic kinds choose an item at once.
            return static_cast<const GL_Logic&>(node).LogicType != GL_LogicType::Options;
        case GL_ItemType::CameraCtr: {
            const auto& camera = static_cast<const GL_CameraCtr&>(node);
            // Either a positive speed or a positive sleep time makes the camera node take time,
            // which is enough to break a ring.
            return camera.Speed <= 0 && camera.SleepTime <= 0;
        }
        case GL_ItemType::Action: {
            const auto& action = static_cast<const GL_Action&>(node);
            switch (action.ActionType) {
                case GL_ActionType::Sleep:
                    // A sleep of zero or less does not pause, so it counts like the instant
                    // actions below.
                    return action.SleepTime <= 0;
                case GL_ActionType::PlayAudio:
                case GL_ActionType::PlayEffect:
                case GL_ActionType::HeroChange:
                case GL_ActionType::Award:
                case GL_ActionType::AllEnemiesChangeAI:
                case GL_ActionType::AllFriendsChangeAI:
                case GL_ActionType::CloseTrigger:
                case GL_ActionType::OpLimit:
                case GL_ActionType::MoveLimit:
                case GL_ActionType::ShowLeaveArea:
                case GL_ActionType::HideLeaveArea:
                case GL_ActionType::ShowFightArea:
                case GL_ActionType::HideFightArea:
                case GL_ActionType::DecGold:
                case GL_ActionType::TaskChange:
                case GL_ActionType::GetAchievement:
                case GL_ActionType::NumberSet:
                    return true;
                default:
                    // Action kinds not named above are taken to need time. A new kind that
                    // finishes within the call has to be added to the list, or CheckCycles will
                    // miss rings through it.
                    return false;
            }
        }
        default:
            return false;
    }
}

// Every node the runner can reach, with the triggers armed on the way.
std::set<const GL_ObjectBase*> Reachable(const GameLevel& level) {
    // Walks the graph with a work list and returns an upper bound: each branch counts as possible
    // and each armed trigger as able to fire, whatever its conditions are.
    std::set<const GL_ObjectBase*> seen;
    std::vector<NodePtr> todo;
    // Kept apart from seen because a trigger taken from the work list is already in seen when arm
    // gets it; testing seen there would drop its chain.
    std::set<const GL_ObjectBase*> armed;
    // Marks the trigger as reached and queues the node behind its first link. The insert makes a
    // second arming do nothing, so triggers that arm each other do not loop.
    auto arm = [&](const NodePtr& trigger) {
        if (armed.insert(trigger.get()).second) {
            seen.insert(trigger.get());
            if (NodePtr first = level.GetNextNode(*trigger, 0))
                todo.push_back(first);
        }
    };
    if (level.Start) {
        seen.insert(level.Start.get());
        // The chain from Start begins with its first link alone, as the runner asks for index 0.
        if (NodePtr first = level.GetNextNode(*level.Start, 0))
            todo.push_back(first);
    }
    // Triggers with Init set are live from the beginning, so their chains count even when no node
    // links to them.
    for (const auto& trigger : level.Triggers) {
        if (trigger->Init)
            arm(trigger);
    }
    while (!todo.empty()) {
        NodePtr node = todo.back();
        todo.pop_back();
        // A node is expanded once, which is what ends the walk on graphs with rings.
        if (!seen.insert(node.get()).second)
            continue;
        if (node->ItemType() == GL_ItemType::Trigger) {
            arm(node);
            continue;
        }
        // All links are searched for triggers, not just the one ChainNext would follow, because a
        // node arms its linked triggers and goes on along its chain as well.
        for (int guid : node->LinkNext) {
            NodePtr link = level.GetLevelNode(guid);
            if (link && link->ItemType() == GL_ItemType::Trigger)
                arm(link);
        }
        for (const NodePtr& next : ChainNext(level, *node))
            todo.push_back(next);
    }
    return seen;
}

// Holds the level by reference, so the level must outlive the checker. It is meant for one Run,
// which moves the findings out and leaves the list empty.
class Checker {
  public:
    explicit Checker(const GameLevel& level) : level_(level) {}

    // LoadMap has to come first because CheckCell reads the map. A fault does not stop the run: a
    // level without Init or Start still gets its other nodes checked, so one pass lists as much as
    // possible.
    std::vector<LevelCheck::Finding> Run() {
        LoadMap();
        if (!level_.Init)
            Error(nullptr, "no Init node: the level cannot start");
        if (!level_.Start)
            Error(nullptr, "no Start node: the script has no entry");
        if (level_.Init)
            CheckInit(*level_.Init);
        if (level_.Ready && !level_.Ready->BGM.empty())
            CheckMusic(level_.Ready.get(), level_.Ready->BGM);
        if (level_.End && !level_.End->NextLevel.empty() && !LevelFileExists(level_.End->NextLevel))
            Error(level_.End.get(), fmt::format("next level {0} has no file", level_.End->NextLevel));
        // The fixed nodes are not part of AllNodes, so their links are checked here. The casts
        // give the braced list one common element type.
        for (const GL_ObjectBase* fixed : {static_cast<const GL_ObjectBase*>(level_.Init.get()),
                                           static_cast<const GL_ObjectBase*>(level_.Start.get()),
                                           static_cast<const GL_ObjectBase*>(level_.Ready.get()),
                                           static_cast<const GL_ObjectBase*>(level_.End.get())}) {
            if (fixed)
                CheckLinks(*fixed);
        }
        // Follows the list order, so findings come out grouped by node kind. Kinds without a case
        // of their own have just their links checked.
        for (const NodePtr& node : level_.AllNodes()) {
            CheckLinks(*node);
            switch (node->ItemType()) {
                case GL_ItemType::Actor:
                    CheckActor(static_cast<const GL_Actor&>(*node));
                    break;
                case GL_ItemType::Story:
                    CheckStory(static_cast<const GL_Story&>(*node));
                    break;
                case GL_ItemType::Trigger:
                    CheckTrigger(static_cast<const GL_Trigger&>(*node));
                    break;
                case GL_ItemType::Trap:
                    CheckTrap(static_cast<const GL_Trap&>(*node));
                    break;
                case GL_ItemType::CameraCtr:
                    CheckCamera(static_cast<const GL_CameraCtr&>(*node));
                    break;
                case GL_ItemType::Action:
                    CheckAction(static_cast<const GL_Action&>(*node));
                    break;
                case GL_ItemType::Logic:
                    CheckLogic(static_cast<const GL_Logic&>(*node));
                    break;
                case GL_ItemType::Copy:
                    CheckCopy(static_cast<const GL_Copy&>(*node));
                    break;
                default:
                    break;
            }
        }
        CheckFlow();
        CheckCycles();
        // The move is needed because a returned member is otherwise copied.
        return std::move(findings_);
    }

  private:
    // A null node means the fault belongs to the level as a whole; it is then filed under
    // "GameLevel" with Guid 0.
    void Add(const GL_ObjectBase* node, std::string reason, bool warning) {
        findings_.push_back({level_.FileName, node ? ElementName(*node) : "GameLevel", node ? node->Guid : 0,
                             std::move(reason), warning});
    }
    void Error(const GL_ObjectBase* node, std::string reason) { Add(node, std::move(reason), false); }
    void Warn(const GL_ObjectBase* node, std::string reason) { Add(node, std::move(reason), true); }

    void LoadMap() {
        map_.Init();
        // Collects what the map logs while loading; those lines are not read, as the finding below
        // stands for them.
        engine::LogCapture quiet;
        if (level_.Map.empty() || !map_.Load("", level_.Map)) {
            Error(nullptr, fmt::format("map '{0}' does not load", level_.Map));
            // With no map CheckCell stays silent, so a bad map name gives one finding instead of
            // another for each position in the level.
            mapLoaded_ = false;
            return;
        }
        mapLoaded_ = true;
    }

    // Reports a position outside the map or on an empty cell. Cells lie row by row: on a map 20
    // wide, cell (3,2) is entry 3 + 2 * 20 = 43, and the value 0 there means no cell.
    void CheckCell(const GL_ObjectBase& node, std::string_view what, engine::Vector2Int cell) {
        if (!mapLoaded_)
            return;
        const int w = map_.SizeWidth, h = map_.SizeHeight;
        const auto& cells = map_.CellsData();
        const bool inside = cell.x >= 0 && cell.y >= 0 && cell.x < w && cell.y < h;
        // For a negative coordinate this wraps to a meaningless index, which does no harm because
        // inside is tested before at is used. The size test covers cell data shorter than width
        // times height.
        const std::size_t at =
            static_cast<std::size_t>(cell.x) + static_cast<std::size_t>(cell.y) * static_cast<std::size_t>(w);
        if (!inside || at >= cells.size() || cells[at] == 0)
            Error(&node,
                  fmt::format("{0} ({1},{2}) is no cell of map {3}", what, cell.x, cell.y, level_.Map));
    }

    // Casting a null pointer gives null, so one test covers both a missing node and one of the
    // wrong kind; the wording tells them apart as "existing" or "fitting". A Guid of 0 is reported
    // too, so callers with an optional field test it first.
    template <class NodeT>
    void CheckGuid(const GL_ObjectBase& node, std::string_view what, int guid) {
        NodePtr target = level_.GetLevelNode(guid);
        if (!std::dynamic_pointer_cast<NodeT>(target)) {
            Error(&node,
                  fmt::format("{0} {1} names no {2} node", what, guid, target ? "fitting" : "existing"));
        }
    }
    // For optional fields: values of 0 and below are not treated as actor Guids and pass.
    void CheckActorGuid(const GL_ObjectBase& node, std::string_view what, int guid) {
        if (guid > 0)
            CheckGuid<GL_Actor>(node, what, guid);
    }

    // Looks up a table id, not a node Guid. An id of 0 gets no exemption here; callers that allow
    // it must filter it out.
    void CheckHero(const GL_ObjectBase& node, std::string_view what, int heroId) {
        if (!GameGloble::actors.Find(heroId))
            Error(&node, fmt::format("{0} {1} is not in tb_actors", what, heroId));
    }

    void CheckItem(const GL_ObjectBase& node, GameAwardType type, int id) {
        // Starts as true so that an award type without a case gives no finding. The table name
        // serves the message alone.
        bool found = true;
        const char* table = "";
        switch (type) {
            case GameAwardType::Gold:
                // Gold is an amount, so there is no row to look for.
                return;
            case GameAwardType::Weapon:
                found = GameGloble::weapons.Find(id) != nullptr, table = "tb_weapons";
                break;
            case GameAwardType::Equipment:
                found = GameGloble::equipments.Find(id) != nullptr, table = "tb_equipments";
                break;
            case GameAwardType::Material:
                found = GameGloble::materials.Find(id) != nullptr, table = "tb_materials";
                break;
            case GameAwardType::Medicine:
                found = GameGloble::medicines.Find(id) != nullptr, table = "tb_medicines";
                break;
            case GameAwardType::Prop:
                found = GameGloble::props.Find(id) != nullptr, table = "tb_props";
                break;
            case GameAwardType::Treasure:
                found = GameGloble::treasures.Find(id) != nullptr, table = "tb_treasures";
                break;
        }
        if (!found)
            Error(&node, fmt::format("{0} {1} is not in {2}", engine::reflect::EnumName(type), id, table));
    }

    // A missing track is a warning, not an error, as are missing sounds and effects in
    // CheckAction.
    void CheckMusic(const GL_ObjectBase* node, const std::string& name) {
        if (!FileExists(GameGloble::BgmPath() + name + ".mp3"))
            Warn(node, fmt::format("music {0} is not shipped yet", name));
    }

    // Files each broken link under its own node, with element and Guid, where CheckFile's load
    // finding lumps the log lines together. Logic items are tested separately in CheckLogic, since
    // 0 is allowed there.
    void CheckLinks(const GL_ObjectBase& node) {
        for (int guid : node.LinkNext) {
            if (!level_.GetLevelNode(guid))
                Error(&node, fmt::format("link {0} names no node", guid));
        }
    }

    void CheckInit(const GL_Init& init) {
        if (init.OurMainActorGuid > 0)
            CheckGuid<GL_Actor>(init, "OurMainActorGuid", init.OurMainActorGuid);
        if (init.EnemyMainActorGuid > 0)
            CheckGuid<GL_Actor>(init, "EnemyMainActorGuid", init.EnemyMainActorGuid);
        // (0,0) is taken as no position set, so a camera meant for that very cell is not checked.
        if (init.CameraPos != engine::Vector2Int{0, 0})
            CheckCell(init, "CameraPos", init.CameraPos);
        if (!init.BGM_File.empty())
            CheckMusic(&init, init.BGM_File);
    }

    void CheckActor(const GL_Actor& actor) {
        // Ids above 0 are heroes and need a row. 0, -1 and -2 pass without a lookup, and anything
        // lower is an error.
        if (actor.ActorId > 0) {
            CheckHero(actor, "hero", actor.ActorId);
            // The board shows the level's name and the details page the table's: one unit, one name.
            const TbActorData* row = GameGloble::actors.Find(actor.ActorId);
            // A hero without a row was already reported by CheckHero, so the name is compared just
            // when there is a row. An empty name in the level is accepted.
            if (row && !actor.Name.empty() && actor.Name != row->name.view())
                Error(&actor, fmt::format("name '{0}' is not hero {1}'s name '{2}' in tb_actors", actor.Name,
                                          actor.ActorId, row->name.view()));
        } else if (actor.ActorId < -2)
            Error(&actor, fmt::format("hero id {0} is neither a hero nor a slot or cell", actor.ActorId));
        CheckCell(actor, "Pos", actor.Pos);
        CheckActorGuid(actor, "FirstTarget", actor.FirstTarget);
        if (actor.Weapon.Id > 0)
            CheckItem(actor, GameAwardType::Weapon, actor.Weapon.Id);
        if (actor.Equipment.Id > 0)
            CheckItem(actor, GameAwardType::Equipment, actor.Equipment.Id);
        if (actor.Treasure.Id > 0)
            CheckItem(actor, GameAwardType::Treasure, actor.Treasure.Id);
        // One field may name a row of either table, so CheckItem, which looks in a single one,
        // does not fit.
        if (actor.WuZi.Id > 0 && !GameGloble::medicines.Find(actor.WuZi.Id) &&
            !GameGloble::props.Find(actor.WuZi.Id))
            Error(&actor, fmt::format("WuZi {0} is in neither tb_medicines nor tb_props", actor.WuZi.Id));
    }

    void CheckStory(const GL_Story& story) {
        // The speaker is a hero id from the table, so he need not be an actor node of this level.
        if (story.Type == GL_Story::StoryType::ActorTalk)
            CheckHero(story, "speaker", story.ActorId);
        if (story.Type != GL_Story::StoryType::FromFile)
            return;
        if (story.FileName.empty()) {
            Error(&story, "a story from a file names no file");
            return;
        }
        // GameStory::Load joins the name to "Data/Storys/", so a separator or ".." could make it
        // point to another folder. The test therefore comes before the load; it also refuses
        // harmless names such as "a..b".
        if (story.FileName.find_first_of("/\\") != std::string::npos ||
            story.FileName.find("..") != std::string::npos) {
            Error(&story, fmt::format("story name {0} is not a bare name", story.FileName));
            return;
        }
        std::shared_ptr<GameStory> file = GameStory::Load("", story.FileName);
        if (!file) {
            Error(&story, fmt::format("story {0} does not load", story.FileName));
            return;
        }
        for (const auto& item : file->storyItems) {
            // Portrait items are the ones that carry a hero id; the cast gives null for the other
            // kinds and the item is passed over.
            if (const auto* show = dynamic_cast<const StoryHeadShow*>(item.get());
                show && !GameGloble::actors.Find(show->HeroId))
                Error(&story, fmt::format("story {0} shows hero {1}, which is not in tb_actors",
                                          story.FileName, show->HeroId));
        }
    }

    void CheckTrigger(const GL_Trigger& t) {
        switch (t.Type) {
            // These kinds depend on a place. For other kinds Pos is not looked at, so a leftover
            // value there gives no finding.
            case GL_TriggerType::EnterMap:
            case GL_TriggerType::EnterArea:
            case GL_TriggerType::SearchPoint:
                CheckCell(t, "Pos", t.Pos);
                break;
            // The target must be a copy node, and 0 is not allowed, since the trigger would then
            // have no copy to wait for.
            case GL_TriggerType::SelectCopy:
                CheckGuid<GL_Copy>(t, "TargetGuid", t.TargetGuid);
                break;
            case GL_TriggerType::Talk:
                CheckGuid<GL_Actor>(t, "LimitActor2", t.LimitActor2);
                break;
            case GL_TriggerType::Unknow:
                Error(&t, "a trigger of no kind never fires");
                break;
            default:
                break;
        }
        // SelectCopy is left out because its target was tested more strictly above. For other
        // kinds 0 means no target, and a node of whatever kind will do, End and Ready included.
        if (t.Type != GL_TriggerType::SelectCopy && t.TargetGuid != 0 && !level_.GetLevelNode(t.TargetGuid))
            Error(&t, fmt::format("TargetGuid {0} names no node", t.TargetGuid));
        CheckActorGuid(t, "LimitActor", t.LimitActor);
        CheckActorGuid(t, "LimitActor2", t.LimitActor2);
        for (int guid : t.LimitActors)
            CheckActorGuid(t, "LimitActors", guid);
        for (int guid : t.LimitActors2)
            CheckActorGuid(t, "LimitActors2", guid);
    }

    void CheckTrap(const GL_Trap& trap) {
        CheckCell(trap, "Pos", trap.Pos);
        // A trap points to a map_cells row whose Type lies in 11 to 19, and the last digit is the
        // kind: Type 13 gives 13 % 10 = 3, which must equal the trap's own Type.
        const TbMapCellData* row = GameGloble::mapCells.Find(trap.Id);
        if (!row || row->Type < 11 || row->Type > 19)
            Error(&trap, fmt::format("trap row {0} is no trap of map_cells", trap.Id));
        else if (static_cast<GL_TrapType>(row->Type % 10) != trap.Type)
            Error(&trap, fmt::format("trap row {0} is of another kind than {1}", trap.Id,
                                     engine::reflect::EnumName(trap.Type)));
    }

    // Other control kinds pass, as their position and actor fields are not used for this check.
    void CheckCamera(const GL_CameraCtr& camera) {
        if (camera.CtrType == GL_CameraCtrType::Move)
            CheckCell(camera, "Pos", camera.Pos);
        else if (camera.CtrType == GL_CameraCtrType::MoveToActor)
            CheckGuid<GL_Actor>(camera, "Actor", camera.ActorGuid);
    }

    // A chosen copy runs its SelectCopy trigger or, without one, changes to its level file.
    void CheckCopy(const GL_Copy& copy) {
        // A level file takes precedence: once one is named, its existence settles the matter and
        // no trigger is looked for.
        if (!copy.File.empty()) {
            if (!LevelFileExists(copy.File))
                Error(&copy, fmt::format("side level {0} has no file", copy.File));
            return;
        }
        // The match is by Guid, so the level must have been numbered first. The trigger does not
        // have to be reachable for this test.
        for (const auto& trigger : level_.Triggers) {
            if (trigger->Type == GL_TriggerType::SelectCopy && trigger->TargetGuid == copy.Guid)
                return;
        }
        Error(&copy, "a copy with no level file and no SelectCopy trigger leads nowhere");
    }

    // A DoTrap action names kind and level instead of a row id, so the table is searched for a row
    // with both. The range 11 to 19 and the last digit mean the same as in CheckTrap; keep the two
    // in step.
    bool HasTrapPrototype(GL_TrapType type, int level) const {
        for (const auto& row : GameGloble::mapCells.Items) {
            if (row->Type >= 11 && row->Type <= 19 && static_cast<GL_TrapType>(row->Type % 10) == type &&
                row->level == level)
                return true;
        }
        return false;
    }

    void CheckAction(const GL_Action& a) {
        using T = GL_ActionType;
        switch (a.ActionType) {
            case T::Unknow:
            case T::CameraCtr:
            case T::SceneObjCtr:
                Error(&a,
                      fmt::format("action kind {0} does nothing", engine::reflect::EnumName(a.ActionType)));
                break;
            case T::PlayAudio:
                // Background music is a file found by path, while other sounds are keys in a
                // catalog list, hence two ways to look.
                if (a.AudioType == GL_AudioType::BGM)
                    CheckMusic(&a, a.AudioFile);
                else if (!InCatalogList("AudioClipStoreSO", a.AudioFile))
                    Warn(&a, fmt::format("sound {0} is not shipped yet", a.AudioFile));
                break;
            case T::PlayEffect:
                CheckCell(a, "Pos", a.TargetPos);
                if (!InCatalogList("EffectStoreSO", a.EffectName))
                    Warn(&a, fmt::format("effect {0} is not shipped yet", a.EffectName));
                break;
            case T::ActorCtr:
                CheckGuid<GL_Actor>(a, "Actor", a.ActorGuid);
                // A Show at (0,0) counts as one without a position, but Move needs a real cell
                // whatever its value. A change of AI needs a cell for YXCT alone.
                if ((a.ActorCtrType == GL_ActorCtrType::Show && a.TargetPos != engine::Vector2Int{0, 0}) ||
                    a.ActorCtrType == GL_ActorCtrType::Move ||
                    (a.ActorCtrType == GL_ActorCtrType::ChangeAI && a.AIType == ActorAIActionType::YXCT))
                    CheckCell(a, "TargetPos", a.TargetPos);
                // The target is optional: 0 or less passes, and a positive Guid must name an
                // actor.
                if (a.ActorCtrType == GL_ActorCtrType::Attack ||
                    (a.ActorCtrType == GL_ActorCtrType::ChangeAI && a.AIType == ActorAIActionType::ZDCJ))
                    CheckActorGuid(a, "Target", a.TargetGuid);
                if (a.ActorCtrType == GL_ActorCtrType::Unknow)
                    Error(&a, "an actor control of no kind");
                break;
            case T::Award:
                CheckItem(a, a.AwardType, a.AwardId);
                break;
            case T::HeroChange:
                // The hero must exist, while weapon, equipment and treasure are optional and are
                // looked up when their id is above 0.
                CheckHero(a, "hero", a.HeroId);
                if (a.WeaponId > 0)
                    CheckItem(a, GameAwardType::Weapon, a.WeaponId);
                if (a.EquipId > 0)
                    CheckItem(a, GameAwardType::Equipment, a.EquipId);
                if (a.TreasureId > 0)
                    CheckItem(a, GameAwardType::Treasure, a.TreasureId);
                break;
            case T::LevelEnd:
                // Here an empty name is an error, unlike the next level of the End node, which may
                // be left empty.
                if (a.NextLevel.empty() || !LevelFileExists(a.NextLevel))
                    Error(&a, fmt::format("next level '{0}' has no file", a.NextLevel));
                break;
            case T::CloseTrigger:
                CheckGuid<GL_Trigger>(a, "TriggerId", a.TargetGuid);
                break;
            case T::MoveLimit:
            case T::ShowLeaveArea:
            case T::ShowFightArea:
                CheckCell(a, "Pos", a.TargetPos);
                break;
            case T::ActorState:
            case T::DoTrap:
                // The Guid matters when the action is aimed at one actor; for other target types
                // it is ignored. DoTrap shares this test and also needs a matching trap row.
                if (a.TargetType == GL_ActionTargetType::Actor)
                    CheckGuid<GL_Actor>(a, "TargetGuid", a.TargetGuid);
                if (a.ActionType == T::DoTrap && !HasTrapPrototype(a.TrapType, a.TrapLevel))
                    Error(&a, fmt::format("no trap {0} of level {1} in map_cells",
                                          engine::reflect::EnumName(a.TrapType), a.TrapLevel));
                break;
            case T::TaskChange:
                CheckGuid<GL_Task>(a, "TaskId", a.TargetGuid);
                break;
            case T::NumberSet:
                // Counters are numbered 0 to 99, so 100 is already refused; CheckJudge applies the
                // same range when a counter is read.
                if (a.NumberIndex < 0 || a.NumberIndex >= 100)
                    Error(&a, fmt::format("counter {0} is outside 0 to 99", a.NumberIndex));
                break;
            default:
                break;
        }
    }

    void CheckLogic(const GL_Logic& logic) {
        const std::size_t n = logic.Items.size();
        // Applies to each logic kind. NextNode 0 is a permitted end of the chain and passes.
        for (const GL_Logic_Item& item : logic.Items) {
            if (item.NextNode != 0 && !level_.GetLevelNode(item.NextNode))
                Error(&logic, fmt::format("item leads to {0}, which names no node", item.NextNode));
        }
        switch (logic.LogicType) {
            case GL_LogicType::Options:
                if (n < 2 || n > 3)
                    Error(&logic, fmt::format("a question has 2 or 3 answers, not {0}", n));
                break;
            case GL_LogicType::Random: {
                // The sum is wider than the weights, so several large int values cannot overflow
                // it.
                long long sum = 0;
                for (const GL_Logic_Item& item : logic.Items) {
                    int weight = 0;
                    auto [end, ec] =
                        std::from_chars(item.Value.data(), item.Value.data() + item.Value.size(), weight);
                    // The whole text must be one number of 0 or more: "25x", " 25" and an empty
                    // value are refused. A refused weight adds nothing, so the sum is often
                    // reported as well.
                    if (item.Value.empty() || ec != std::errc() ||
                        end != item.Value.data() + item.Value.size() || weight < 0)
                        Error(&logic, fmt::format("weight '{0}' is not a number", item.Value));
                    else
                        sum += weight;
                }
                // Weights are shares of 10000: 2500 and 7500 pass, three times 3000 gives 9000 and
                // is an error. A node without items sums to 0 and fails too.
                if (sum != 10000)
                    Error(&logic, fmt::format("weights add up to {0}, not 10000", sum));
                break;
            }
            case GL_LogicType::Judge:
                // More than two items give no finding, whereas a question and a difficulty branch
                // also have an upper limit.
                if (n < 2)
                    Error(&logic, fmt::format("a judgement has a true and a false item, not {0} items", n));
                CheckJudge(logic);
                break;
            case GL_LogicType::Difficulty:
                if (n != 3)
                    Error(&logic, fmt::format("a difficulty branch has 3 items, not {0}", n));
                break;
        }
    }

    // JudgeValue changes its meaning with the judge type: ActorLife takes the Guid of an actor
    // node, HaveActor a hero id from the table, and the trigger and task kinds Guids again. A new
    // judge type that refers to something needs its own case.
    void CheckJudge(const GL_Logic& logic) {
        switch (logic.JudgeType) {
            case GL_JudgeType::ActorLife:
                CheckGuid<GL_Actor>(logic, "JudgeValue", logic.JudgeValue);
                break;
            case GL_JudgeType::HaveActor:
                CheckHero(logic, "JudgeValue", logic.JudgeValue);
                break;
            case GL_JudgeType::TriggerEnabled:
                CheckGuid<GL_Trigger>(logic, "JudgeValue", logic.JudgeValue);
                break;
            case GL_JudgeType::HaveTask:
            case GL_JudgeType::FinishedTask:
                CheckGuid<GL_Task>(logic, "JudgeValue", logic.JudgeValue);
                break;
            case GL_JudgeType::GlobalNumbersGreater:
                if (logic.JudgeNumberIndex < 0 || logic.JudgeNumberIndex >= 100)
                    Error(&logic, fmt::format("counter {0} is outside 0 to 99", logic.JudgeNumberIndex));
                break;
            default:
                break;
        }
    }

    void CheckFlow() {
        // Run has already reported the missing Start; going on would add follow-up errors with the
        // same cause.
        if (!level_.Start)
            return;
        // A level without a Ready node is accepted, so the chain is tested only where there is
        // one.
        if (level_.Ready && !LevelCheck::StartReachesReady(level_))
            Error(level_.Ready.get(), "the Start chain never reaches the Ready node");
        // Nothing fights on a big map: its script ends on the list of its copies, and a choice there
        // is its only way on.
        if (level_.Type == GL_Type::BigMap) {
            if (!LevelCheck::CopyOffered(level_))
                Error(nullptr, "no copy is enabled on the way: the big map's list would be empty");
            return;
        }
        // Levels other than big maps need both outcomes, and each is reported separately.
        if (!LevelCheck::VictoryReachable(level_))
            Error(nullptr, "no victory is reachable");
        if (!LevelCheck::DefeatReachable(level_))
            Error(nullptr, "no defeat is reachable");
    }

    // Depth-first over nodes that continue at once; a way back to a node on the path is a ring.
    void CheckCycles() {
        // A node not yet visited has no entry, and operator[] then creates it with 0, which the
        // code below reads as new.
        std::map<const GL_ObjectBase*, int> state;  // 1 on the path, 2 done
        // A std::function because the lambda has to call itself. Branches are followed one by one,
        // so a ring is reported even if another item of the same logic node would lead out of it.
        std::function<void(const NodePtr&, std::vector<int>&)> visit = [&](const NodePtr& node,
                                                                           std::vector<int>& path) {
            state[node.get()] = 1;
            path.push_back(node->Guid);
            for (const NodePtr& next : ChainNext(level_, *node)) {
                // A node that takes time ends the search in this direction, since a ring through
                // it gives control back in between.
                if (!ContinuesAtOnce(*next))
                    continue;
                const int s = state[next.get()];
                if (s == 1) {
                    std::string ring;
                    // Cuts the path at the node that was met again. With a path of 4, 7, 9 and a
                    // way from 9 to 7, the message reads "7 -> 9 -> 7"; 4 merely leads into the
                    // ring.
                    for (auto it = std::find(path.begin(), path.end(), next->Guid); it != path.end(); ++it)
                        ring += fmt::format("{0} -> ", *it);
                    Error(next.get(),
                          fmt::format("nodes that continue at once go round: {0}{1}", ring, next->Guid));
                } else if (s == 0) {
                    visit(next, path);
                }
            }
            // Undoes the push above, so that the caller's path is intact for its next branch.
            // State 2 keeps finished nodes from being walked and reported again.
            path.pop_back();
            state[node.get()] = 2;
        };
        // Starts from each unvisited node rather than from Start, so rings that nothing leads to
        // are found as well.
        for (const NodePtr& node : level_.AllNodes()) {
            if (ContinuesAtOnce(*node) && state[node.get()] == 0) {
                std::vector<int> path;
                visit(node, path);
            }
        }
    }

    const GameLevel& level_;
    DbMapData map_;
    // Set by LoadMap; while it is false, map_ must not be used for cell tests.
    bool mapLoaded_ = false;
    std::vector<LevelCheck::Finding> findings_;
};

}  // namespace

std::string LevelCheck::Finding::Line() const {
    // A warning on actor 5 of "a.xml" reads "a.xml Actor Guid=5: warning: " followed by the
    // reason; errors have no such mark.
    return fmt::format("{0} {1} Guid={2}: {3}{4}", file, element, guid, warning ? "warning: " : "", reason);
}

std::vector<LevelCheck::Finding> LevelCheck::CheckFile(const std::string& name) {
    const std::string fileName = GameLevel::AdjustName(name);
    std::string failure;
    std::shared_ptr<GameLevel> level;
    {
        // The capture covers the load alone, so lines logged later by Check do not end up in
        // failure. Errors and warnings are joined with "; " into one text.
        engine::LogCapture log;
        level = GameLevel::Load("", fileName);
        for (const auto& line : log.Lines()) {
            if (line.type == engine::LogType::Error || line.type == engine::LogType::Warning)
                failure += (failure.empty() ? "" : "; ") + line.text;
        }
    }
    // Without a level there is nothing more to check, so the load's log lines, or a stock text if
    // there were none, become the sole finding.
    if (!level)
        return {{fileName, "GameLevel", 0, failure.empty() ? "does not load" : failure, false}};
    std::vector<Finding> findings;
    // A level that loaded with complaints is still checked. Its log lines come first as one
    // finding, counted as an error even if they were warnings.
    if (!failure.empty())
        findings.push_back({fileName, "GameLevel", 0, failure, false});
    std::vector<Finding> checked = Check(*level);
    findings.insert(findings.end(), checked.begin(), checked.end());
    return findings;
}

// Expects a level on which UpdateGameInfo has succeeded, because links are resolved through its
// Guid index. Findings carry level.FileName, which is empty if nobody set it.
std::vector<LevelCheck::Finding> LevelCheck::Check(const GameLevel& level) {
    return Checker(level).Run();
}

bool LevelCheck::StartReachesReady(const GameLevel& level) {
    if (!level.Start || !level.Ready)
        return false;
    // Only the Start chain itself: the ready phase must not wait for a trigger.
    std::set<const GL_ObjectBase*> seen;
    std::vector<NodePtr> todo;
    // A trigger met on this walk is a dead end, as ChainNext returns nothing for it; that is what
    // sets this apart from Reachable.
    if (NodePtr first = level.GetNextNode(*level.Start, 0))
        todo.push_back(first);
    while (!todo.empty()) {
        NodePtr node = todo.back();
        todo.pop_back();
        // Compares the node itself, not its Guid. One branch that gets here is enough, even if
        // others do not.
        if (node == level.Ready)
            return true;
        if (!seen.insert(node.get()).second)
            continue;
        for (const NodePtr& next : ChainNext(level, *node))
            todo.push_back(next);
    }
    return false;
}

// Victory is either the End node or an action that ends the level or the game; GameOver does not
// count. As Reachable ignores conditions, true means possible, not certain.
bool LevelCheck::VictoryReachable(const GameLevel& level) {
    for (const GL_ObjectBase* node : Reachable(level)) {
        if (node->ItemType() == GL_ItemType::End)
            return true;
        if (node->ItemType() == GL_ItemType::Action) {
            const auto type = static_cast<const GL_Action*>(node)->ActionType;
            if (type == GL_ActionType::LevelEnd || type == GL_ActionType::GameEnd)
                return true;
        }
    }
    return false;
}

// A copy counts once a chain runs through its node; merely being in the Copys list is not enough.
bool LevelCheck::CopyOffered(const GameLevel& level) {
    for (const GL_ObjectBase* node : Reachable(level)) {
        if (node->ItemType() == GL_ItemType::Copy)
            return true;
    }
    return false;
}

bool LevelCheck::DefeatReachable(const GameLevel& level) {
    // The engine ends the level in defeat when our main unit falls.
    if (level.Init && level.Init->OurMainActorGuid > 0 && level.GetActor(level.Init->OurMainActorGuid))
        return true;
    // With no main unit that names an actor of this level, defeat has to come from the script,
    // through a GameOver action that can be reached.
    for (const GL_ObjectBase* node : Reachable(level)) {
        if (node->ItemType() == GL_ItemType::Action &&
            static_cast<const GL_Action*>(node)->ActionType == GL_ActionType::GameOver)
            return true;
    }
    return false;
}
