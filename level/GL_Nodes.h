// The script nodes of a level file: the base GL_ObjectBase (Guid, start state, editor position, links
// to the following nodes) and the fourteen node classes the level record GameLevel holds. Their
// descriptions below are the file layout: which members are attributes, which are elements, how
// lists are named, what is not stored.
//
// Four kinds keep typed parameters in one Key=Value script attribute (GL_Action.Script,
// GL_Logic.Script, GL_Story.Value, GL_Trigger.Values). The attribute is stored as text and parsed
// once the whole element is read, so the kind attribute is known whatever the attribute order; a
// write composes it from the typed fields. A fault in a script fails the read with the key and the
// value (the XML binding adds the element and its Guid); a malformed cell only logs "StrToVec2:" and
// reads as (0, 0). The runner and the tables read the typed fields only.
//
// Nodes are shared: the level's lists, its Guid index and the trigger, trap and task tables hold the
// same objects, and play changes them in place (Enabled, a trap's side, IsPlan). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/core/SerializationCallbacks.h"
#include "engine/reflect/MathDescribe.h"
#include "level/GL_Types.h"
#include "units/ActorTypes.h"

namespace engine {
class GameObject;
}

// Names the level file whose scripts are being read in the lines of cell faults, while it lives; the
// level loader opens one per file.
class GL_ScriptSource {
  public:
    explicit GL_ScriptSource(std::string fileName);
    ~GL_ScriptSource();
    GL_ScriptSource(const GL_ScriptSource&) = delete;
    GL_ScriptSource& operator=(const GL_ScriptSource&) = delete;
    static const std::string& Current();

  private:
    std::string previous_;
};

class GL_ObjectBase : public engine::SerializationCallbacks {
  public:
    virtual ~GL_ObjectBase() = default;

    virtual GL_ItemType ItemType() const = 0;
    // Story and Options nodes (and a Logic node of kind Options).
    virtual bool IsStory() const;
    virtual bool IsAward() const { return false; }
    virtual bool IsLogic() const { return ItemType() == GL_ItemType::Logic; }
    virtual bool IsEnd() const { return ItemType() == GL_ItemType::End; }
    bool IsStoryOrLogic() const { return IsStory() || IsLogic(); }

    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override {}

    int Guid = 0;
    // The state when the level starts: triggers and traps enabled, actors placed by the load.
    bool Init = true;
    engine::Vector2 UiPos;
    std::vector<int> LinkNext;
};

// The members every node element has: attributes Guid and Init, elements UiPos and LinkNext.
#define GL_NODE_BASE_FIELDS                                                                                 \
    (Guid, engine::xml::XmlAttribute{}, engine::xml::XmlKey{}), (Init, engine::xml::XmlAttribute{}), UiPos, \
        (LinkNext, engine::xml::XmlItem{"Guid"})

class GL_Init : public GL_ObjectBase {
  public:
    GL_Init() { Guid = -1; }
    GL_ItemType ItemType() const override { return GL_ItemType::Init; }

    int MaxRound = 100;
    std::string BGM_File;
    int OurMainActorGuid = 0;
    int EnemyMainActorGuid = 0;
    std::string OurCampName = "我军";
    std::string EnemyCampName = "敌军";
    engine::Vector2Int CameraPos;
};

class GL_Start : public GL_ObjectBase {
  public:
    GL_Start() { Guid = -2; }
    GL_ItemType ItemType() const override { return GL_ItemType::Start; }
};

class GL_Ready : public GL_ObjectBase {
  public:
    GL_Ready() { Guid = -4; }
    GL_ItemType ItemType() const override { return GL_ItemType::Ready; }

    std::string BGM;
    int AddFightingHeros = 0;
};

class GL_End : public GL_ObjectBase {
  public:
    GL_End() { Guid = -3; }
    GL_ItemType ItemType() const override { return GL_ItemType::End; }

    std::string NextLevel;
};

class GL_Actor : public GL_ObjectBase {
  public:
    GL_ItemType ItemType() const override { return GL_ItemType::Actor; }

    // Name when set, else the hero row's name, else "出战位置"; "{0}({1})" with the Guid.
    std::string GetName(bool includeGuid) const;
    // Level3 on Hard and Level2 on Normal when above 0, else Level.
    int GetLevel(GameDifficulty difficulty) const;

    // A hero id; 0 a deployment slot, -1 a reinforcement cell, -2 an ambush cell.
    int ActorId = 0;
    std::string Name;
    ActorGroupType Camp = ActorGroupType::None;
    engine::Vector2Int Pos;
    ActorDir Dir = ActorDir::Up;
    int Level = 0;
    int Level2 = 0;
    int Level3 = 0;
    GL_ActorJobLevel JobLevel = GL_ActorJobLevel::Low;
    ActorAIActionType AiRule = ActorAIActionType::None;
    int FirstTarget = 0;
    GL_Weapon Weapon;
    GL_Weapon Equipment;
    GL_Weapon Treasure;
    GameItem WuZi;
    ActorATR WuXing = ActorATR::None;
    std::string LastWords;
    GameDifficulty Difficulty = GameDifficulty::Simple;
    // Bit n set: adviser plan type n may not target this unit.
    int APL_Mask = 0;
    bool IsPlan = false;
};

class GL_Story : public GL_ObjectBase {
  public:
    enum class StoryType { FromFile = 0, ActorTalk = 1, Narrator = 2, HintInfo = 3 };

    GL_ItemType ItemType() const override { return GL_ItemType::Story; }
    void OnBeforeSerialize() override { Value = GetValue(); }
    void OnAfterDeserialize() override { SetValue(Value); }

    std::string GetValue() const;
    void SetValue(const std::string& script);

    StoryType Type = StoryType::FromFile;
    std::string FileName;
    int ActorId = 0;
    HeadShowPos HeadPos = HeadShowPos::Left;
    ::NarratorPos NarratorPos = ::NarratorPos::Top;
    std::string Words;
    // The stored script; the fields above are the live form.
    std::string Value;
};

class GL_Logic;

class GL_Options : public GL_ObjectBase {
  public:
    GL_ItemType ItemType() const override { return GL_ItemType::Options; }

    // An equivalent logic node of kind Options (for level editing): the same Guid, Init and UiPos,
    // one item per answer with the answer's link (the third only with exactly three links), no links
    // of its own. Null, with an error line, for a choice of fewer than two links.
    std::shared_ptr<GL_Logic> ToLogic() const;

    std::string Text1;
    std::string Text2;
    std::string Text3;
};

class GL_Trigger : public GL_ObjectBase {
  public:
    GL_ItemType ItemType() const override { return GL_ItemType::Trigger; }
    void OnBeforeSerialize() override { Values = GetValues(); }
    void OnAfterDeserialize() override { SetValues(Values); }

    std::string GetValues() const;
    void SetValues(const std::string& script);

    bool Enabled = false;
    GL_TriggerType Type = GL_TriggerType::Unknow;
    int GroupId = 0;
    std::string Name;
    engine::Vector2Int Pos;
    int LimitActor = 0;
    std::vector<int> LimitActors;
    ActorGroupType LimitCamp = ActorGroupType::None;
    int LimitActor2 = 0;
    std::vector<int> LimitActors2;
    ActorGroupType LimitCamp2 = ActorGroupType::None;
    int LimitRound = 0;
    int TargetGuid = 0;
    // Distances around Pos for EnterArea; stored in Values.
    AreaSize Size;
    std::string Values;
};

class GL_Trap : public GL_ObjectBase {
  public:
    GL_ItemType ItemType() const override { return GL_ItemType::Trap; }

    // A new node (Guid 0, Init true, no links) with the source's data; the marker is not copied.
    static std::shared_ptr<GL_Trap> Copy(const GL_Trap& source);

    bool Enabled = false;
    // The side that laid the trap; it hurts the other sides.
    ActorGroupType Camp = ActorGroupType::None;
    std::string Effect;
    GL_TrapType Type = GL_TrapType::Unknow;
    engine::Vector2Int Pos;
    // The map-cell row of the trap.
    int Id = 0;
    int Level = 0;
    int Damage = 0;
    int AdviserPlotId = 0;
    engine::Ref<engine::GameObject> AdviserObj;
};

class GL_CameraCtr : public GL_ObjectBase {
  public:
    GL_ItemType ItemType() const override { return GL_ItemType::CameraCtr; }

    GL_CameraCtrType CtrType = GL_CameraCtrType::Move;
    std::string Tag;
    engine::Vector2Int Pos;
    float Speed = 0;
    int ActorGuid = 0;
    // Milliseconds.
    int SleepTime = 0;
};

class GL_Action : public GL_ObjectBase {
  public:
    GL_ItemType ItemType() const override { return GL_ItemType::Action; }
    bool IsAward() const override { return ActionType == GL_ActionType::Award; }
    bool IsLogic() const override {
        return ActionType == GL_ActionType::GetAchievement || ActionType == GL_ActionType::NumberSet;
    }
    bool IsEnd() const override { return ActionType == GL_ActionType::LevelEnd; }
    void OnBeforeSerialize() override { Script = GetScript(); }
    void OnAfterDeserialize() override { SetScript(Script); }

    // The script of the kind; kinds without a reader keep their defaults.
    std::string GetScript() const;
    void SetScript(const std::string& script);

    int TaskGuid() const { return TargetGuid; }
    void SetTaskGuid(int guid) { TargetGuid = guid; }

    // The one-line label of the node for a level editor; unit names come from GameGloble::NowLevel.
    std::string GetUiString() const;
    // The aim of a state or trap action: the unit's name for Actor, the kind's name otherwise.
    std::string GetTargetName() const;

    GL_ActionType ActionType = GL_ActionType::Unknow;
    int SleepTime = 0;
    std::string NextLevel;
    int Gold = 0;
    std::string EffectName;
    bool Loop = false;
    std::string ImageName;
    int AchievementId = 0;
    int ActorGuid = 0;
    GL_ActorCtrType ActorCtrType = GL_ActorCtrType::Unknow;
    engine::Vector2Int TargetPos;
    ActorDir Dir = ActorDir::Up;
    int TargetGuid = 0;
    std::string AnimName;
    ActorGroupType ActorCamp = ActorGroupType::None;
    ActorAIActionType AIType = ActorAIActionType::None;
    int FixedDamage = 0;
    int ItemId = 0;
    GameAwardType AwardType = GameAwardType::Gold;
    int AwardId = 0;
    int AwardValue = 0;
    ::ActorState ActorState = ::ActorState::None;
    GL_TrapType TrapType = GL_TrapType::Unknow;
    int TrapLevel = 1;
    GL_ActionTargetType TargetType = GL_ActionTargetType::Actor;
    AreaSize Area;
    GL_OpLimitType OpLimit = GL_OpLimitType::None;
    HeroChangeType HC_Type = HeroChangeType::Join;
    int HeroId = 0;
    int JoinLevel = 0;
    GL_ActorJobLevel JobLevel = GL_ActorJobLevel::Low;
    int WeaponId = 0;
    int WeaponLevel = 0;
    int EquipId = 0;
    int EquipLevel = 0;
    int TreasureId = 0;
    int NumberIndex = 0;
    NumberSetType SetType = NumberSetType::Init;
    int SetValue = 0;
    std::string AudioFile;
    GL_AudioType AudioType = GL_AudioType::Sound;
    ::TaskAction TaskAction = ::TaskAction::Take;
    // The stored script; the fields above are the live form.
    std::string Script;
};

class GL_Logic : public GL_ObjectBase {
  public:
    GL_ItemType ItemType() const override { return GL_ItemType::Logic; }
    bool IsStory() const override { return LogicType == GL_LogicType::Options; }
    void OnBeforeSerialize() override { Script = GetScript(); }
    void OnAfterDeserialize() override { SetScript(Script); }

    std::string GetScript() const;
    void SetScript(const std::string& script);
    // Items that lead back to this node lead nowhere instead, each with a warning; true when one did.
    bool CheckLogic();
    // The one-line label of a judge for a level editor; empty for the other kinds.
    std::string GetUiString() const;

    GL_LogicType LogicType = GL_LogicType::Options;
    GL_JudgeType JudgeType = GL_JudgeType::ActorLife;
    int JudgeValue = 0;
    int JudgeNumberIndex = 0;
    std::string Text;
    std::vector<GL_Logic_Item> Items;
    std::string Script;
};

class GL_Task : public GL_ObjectBase {
  public:
    GL_ItemType ItemType() const override { return GL_ItemType::Task; }

    TaskType Type = TaskType::Main;
    std::string Text;
};

class GL_Copy : public GL_ObjectBase {
  public:
    GL_ItemType ItemType() const override { return GL_ItemType::Copy; }

    static std::shared_ptr<GL_Copy> Copy(const GL_Copy& source);

    bool Enabled = false;
    std::string Name;
    std::string File;
    std::string Info;
    engine::Vector2Int Pos;
    engine::Ref<engine::GameObject> ViewObj;
};

TAVREL_ENUM(GL_Story::StoryType, "Game.Level.GL_Story.StoryType", FromFile, ActorTalk, Narrator, HintInfo)

#define GL_ATTR \
    engine::xml::XmlAttribute {}
#define GL_SKIP \
    engine::reflect::NonSerialized {}

TAVREL_DESCRIBE(GL_Init, "Game.Level.GL_Init", GL_NODE_BASE_FIELDS, (MaxRound, GL_ATTR), BGM_File,
                (OurMainActorGuid, GL_ATTR), (EnemyMainActorGuid, GL_ATTR), OurCampName, EnemyCampName,
                CameraPos)
TAVREL_DESCRIBE(GL_Start, "Game.Level.GL_Start", GL_NODE_BASE_FIELDS)
TAVREL_DESCRIBE(GL_Ready, "Game.Level.GL_Ready", GL_NODE_BASE_FIELDS, BGM, AddFightingHeros)
TAVREL_DESCRIBE(GL_End, "Game.Level.GL_End", GL_NODE_BASE_FIELDS, NextLevel)
TAVREL_DESCRIBE(GL_Actor, "Game.Level.GL_Actor", GL_NODE_BASE_FIELDS,
                (ActorId, GL_ATTR, engine::xml::XmlName{"Id"}), (Name, GL_ATTR), (Camp, GL_ATTR), Pos,
                (Dir, GL_ATTR), (Level, GL_ATTR), (Level2, GL_ATTR), (Level3, GL_ATTR), (JobLevel, GL_ATTR),
                (AiRule, GL_ATTR), (FirstTarget, GL_ATTR), Weapon, Equipment, Treasure, WuZi,
                (WuXing, GL_ATTR), LastWords, Difficulty, APL_Mask, IsPlan)
TAVREL_DESCRIBE(GL_Story, "Game.Level.GL_Story", GL_NODE_BASE_FIELDS, (Type, GL_ATTR), (FileName, GL_ATTR),
                (ActorId, GL_SKIP), (HeadPos, GL_SKIP), (NarratorPos, GL_SKIP), Words, (Value, GL_ATTR))
TAVREL_DESCRIBE(GL_Options, "Game.Level.GL_Options", GL_NODE_BASE_FIELDS, Text1, Text2, Text3)
TAVREL_DESCRIBE(GL_Trigger, "Game.Level.GL_Trigger", GL_NODE_BASE_FIELDS, (Enabled, GL_SKIP), (Type, GL_ATTR),
                (GroupId, GL_ATTR), (Name, GL_ATTR), Pos, (LimitActor, GL_ATTR),
                (LimitActors, engine::xml::XmlFlat{}), (LimitCamp, GL_ATTR), (LimitActor2, GL_ATTR),
                (LimitActors2, engine::xml::XmlFlat{}), (LimitCamp2, GL_ATTR), (LimitRound, GL_ATTR),
                (TargetGuid, GL_ATTR), (Size, GL_SKIP), (Values, GL_ATTR))
TAVREL_DESCRIBE(GL_Trap, "Game.Level.GL_Trap", GL_NODE_BASE_FIELDS, (Enabled, GL_SKIP), (Camp, GL_SKIP),
                (Effect, GL_SKIP), (Type, GL_ATTR), Pos, (Id, GL_ATTR), (Level, GL_ATTR), (Damage, GL_ATTR),
                (AdviserPlotId, GL_SKIP), (AdviserObj, GL_SKIP))
TAVREL_DESCRIBE(GL_CameraCtr, "Game.Level.GL_CameraCtr", GL_NODE_BASE_FIELDS, (CtrType, GL_ATTR), Tag, Pos,
                (Speed, GL_ATTR), (ActorGuid, GL_ATTR, engine::xml::XmlName{"Actor"}),
                (SleepTime, GL_ATTR, engine::xml::XmlName{"Sleep"}))
TAVREL_DESCRIBE(GL_Action, "Game.Level.GL_Action", GL_NODE_BASE_FIELDS, (ActionType, GL_ATTR),
                (SleepTime, GL_SKIP), (NextLevel, GL_SKIP), (Gold, GL_SKIP), (EffectName, GL_SKIP),
                (Loop, GL_SKIP), (ImageName, GL_SKIP), (AchievementId, GL_SKIP), (ActorGuid, GL_SKIP),
                (ActorCtrType, GL_SKIP), (TargetPos, GL_SKIP), (Dir, GL_SKIP), (TargetGuid, GL_SKIP),
                (AnimName, GL_SKIP), (ActorCamp, GL_SKIP), (AIType, GL_SKIP), (FixedDamage, GL_SKIP),
                (ItemId, GL_SKIP), (AwardType, GL_SKIP), (AwardId, GL_SKIP), (AwardValue, GL_SKIP),
                (ActorState, GL_SKIP), (TrapType, GL_SKIP), (TrapLevel, GL_SKIP), (TargetType, GL_SKIP),
                (Area, GL_SKIP), (OpLimit, GL_SKIP), (HC_Type, GL_SKIP), (HeroId, GL_SKIP),
                (JoinLevel, GL_SKIP), (JobLevel, GL_SKIP), (WeaponId, GL_SKIP), (WeaponLevel, GL_SKIP),
                (EquipId, GL_SKIP), (EquipLevel, GL_SKIP), (TreasureId, GL_SKIP), (NumberIndex, GL_SKIP),
                (SetType, GL_SKIP), (SetValue, GL_SKIP), (AudioFile, GL_SKIP), (AudioType, GL_SKIP),
                (TaskAction, GL_SKIP), (Script, GL_ATTR))
TAVREL_DESCRIBE(GL_Logic, "Game.Level.GL_Logic", GL_NODE_BASE_FIELDS, (LogicType, GL_ATTR),
                (JudgeType, GL_SKIP), (JudgeValue, GL_SKIP), (JudgeNumberIndex, GL_SKIP), Text,
                (Items, engine::xml::XmlItem{"Item"}), (Script, GL_ATTR))
TAVREL_DESCRIBE(GL_Task, "Game.Level.GL_Task", GL_NODE_BASE_FIELDS, (Type, GL_ATTR), (Text, GL_ATTR))
TAVREL_DESCRIBE(GL_Copy, "Game.Level.GL_Copy", GL_NODE_BASE_FIELDS, (Enabled, GL_SKIP), (Name, GL_ATTR),
                (File, GL_ATTR), Info, Pos, (ViewObj, GL_SKIP))

#undef GL_ATTR
#undef GL_SKIP
