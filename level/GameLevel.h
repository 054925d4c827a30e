// A level file: the level's kind, title and battle map, its four fixed nodes (settings, entry, ready
// phase, victory) and the ten lists of script nodes, linked by Guid. The battle controller loads one
// with Load for every battle start, resume and level change; the engine numbers and indexes it with
// UpdateGameInfo, builds its units from the actor nodes and fills the trigger, trap and task tables
// with the level's own node objects; the level checker reads the shipped levels.
//
// Load refuses a level with one line naming the file and, where there is one, the node: text that is
// not a level, a script fault, a duplicate Guid, numbering past the largest int. A link that names no
// node only warns (the runner ends the chain there). Nothing is written back while playing; a level
// is saved only by editing tools. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/XmlSerializeObject.h"
#include "level/GL_Nodes.h"

class GameLevel : public XmlSerializeObject<GameLevel> {
  public:
    GameLevel() = default;
    // For editing: a new empty level.
    GameLevel(std::string name, std::string map);

    // ---- loading ----
    // Reads "Data/Levels/" + name (".lv" becomes ".xml"; ".xml" is added when missing), numbered and
    // indexed; null with a log line when the asset is missing or does not read as a level. `path` takes
    // no part.
    static std::shared_ptr<GameLevel> Load(const std::string& path, std::string name);
    // The same from text; `fileName` names the level in log lines.
    static std::shared_ptr<GameLevel> LoadText(std::string_view text, const std::string& fileName);
    // The file name Load reads for `name`.
    static std::string AdjustName(std::string name);

    // Numbers unnumbered nodes (Guid 0) after the largest Guid, in list order, and rebuilds the Guid
    // index; repairs logic items that lead back to their own node. False with a log line on a
    // duplicate Guid or when numbering would pass the largest int; the index then holds what came
    // before the fault.
    bool UpdateGameInfo();
    // Warns once per link (LinkNext entry, logic item, trigger target) that names no node.
    int WarnUnresolvedLinks() const;

    // ---- lookups (after UpdateGameInfo) ----
    int GetMaxGuid() const;
    // -3 gives End and -4 Ready (even when null); other Guids the indexed node or null.
    std::shared_ptr<GL_ObjectBase> GetLevelNode(int guid) const;
    std::shared_ptr<GL_ObjectBase> GetNextNode(const GL_ObjectBase& nowNode, int index) const;
    std::shared_ptr<GL_Actor> GetActor(int guid) const;
    bool ActorCanDoPlan(int guid, int planType) const;
    std::string GetActorName(int guid, bool includeGuid) const;
    bool IsFightOrCopy() const { return Type == GL_Type::Fight || Type == GL_Type::Copy; }
    // Every node of the ten lists, in list order (actors first, copy nodes last).
    std::vector<std::shared_ptr<GL_ObjectBase>> AllNodes() const;

    // ---- editing ----
    void Clear();
    bool SaveToFile(std::string fileName);

    std::string FileName;
    GL_Type Type = GL_Type::Fight;
    std::string Name;
    std::string Map;
    std::map<int, std::shared_ptr<GL_ObjectBase>> AllObjList;
    std::shared_ptr<GL_Init> Init;
    std::shared_ptr<GL_Start> Start;
    std::shared_ptr<GL_Ready> Ready;
    std::shared_ptr<GL_End> End;
    std::vector<std::shared_ptr<GL_Actor>> Actors;
    std::vector<std::shared_ptr<GL_Trigger>> Triggers;
    std::vector<std::shared_ptr<GL_Trap>> Traps;
    std::vector<std::shared_ptr<GL_CameraCtr>> CameraCtrs;
    std::vector<std::shared_ptr<GL_Story>> Storys;
    std::vector<std::shared_ptr<GL_Options>> Options;
    std::vector<std::shared_ptr<GL_Action>> Actions;
    std::vector<std::shared_ptr<GL_Logic>> Logics;
    std::vector<std::shared_ptr<GL_Task>> Tasks;
    std::vector<std::shared_ptr<GL_Copy>> Copys;
};

TAVREL_DESCRIBE(GameLevel, "Game.Level.GameLevel", (FileName, engine::reflect::NonSerialized{}),
                (Type, engine::xml::XmlAttribute{}), (Name, engine::xml::XmlAttribute{}),
                (Map, engine::xml::XmlAttribute{}), (AllObjList, engine::reflect::NonSerialized{}), Init,
                Start, Ready, End, (Actors, engine::xml::XmlItem{"Actor"}),
                (Triggers, engine::xml::XmlItem{"Trigger"}), (Traps, engine::xml::XmlItem{"Trap"}),
                (CameraCtrs, engine::xml::XmlItem{"CameraCtr"}), (Storys, engine::xml::XmlItem{"Stroy"}),
                (Options, engine::xml::XmlItem{"Option"}), (Actions, engine::xml::XmlItem{"Action"}),
                (Logics, engine::xml::XmlItem{"Logic"}), (Tasks, engine::xml::XmlItem{"Task"}),
                (Copys, engine::xml::XmlItem{"Copy"}))
