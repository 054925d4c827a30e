// The enumerations and small value records of the level file model: level and node kinds, trigger,
// trap, action, logic and task kinds, the enumerations that only script strings use, the unit's
// weapon record, the logic node's item and the area record with its text form. Level files store
// every enumeration by member name, so members are never renamed or renumbered. Plain values; any
// thread.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/MathTypes.h"
#include "engine/reflect/Describe.h"
#include "engine/serial/XmlAnnotations.h"
#include "framework/GameTypes.h"
#include "ui/dialogue/StoryEnums.h"

enum class GL_Type { Fight = 0, Story = 1, BigMap = 2, Copy = 3 };
enum class GL_ItemType {
    Unknow = 0,
    Init = 1,
    Start = 2,
    Ready = 3,
    End = 4,
    Actor = 5,
    Story = 6,
    Options = 7,
    Trigger = 8,
    Trap = 9,
    CameraCtr = 10,
    Action = 11,
    Logic = 12,
    Task = 13,
    Copy = 14
};
enum class GL_ActorJobLevel { Low = 0, High = 1 };
enum class GL_CameraCtrType { Move = 0, Rotation = 1, MoveToActor = 2 };
enum class GL_LogicType { Options = 0, Random = 1, Judge = 2, Difficulty = 3 };
enum class GL_JudgeType {
    ActorLife = 0,
    HaveActor = 1,
    TriggerEnabled = 2,
    GoldGreater = 3,
    OurDeadGreater = 4,
    FriendDeadGreater = 5,
    KillEnemiesGreater = 6,
    HaveTask = 7,
    FinishedTask = 8,
    GlobalNumbersGreater = 9
};
enum class TaskType { Main = 0, Side = 1, Hide = 2, Lose = 3 };
enum class GL_TriggerType {
    Unknow = 0,
    EnterMap = 1,
    EnterArea = 2,
    Meet = 3,
    EnterRound = 4,
    AttackSomeone = 5,
    PeopleDie = 6,
    SearchPoint = 7,
    DestroyPoint = 8,
    Talk = 9,
    EnemyAllDie = 10,
    OurAllDie = 11,
    FriendAllDie = 12,
    SelectCopy = 13
};
enum class GL_ActionType {
    Unknow = 0,
    PlayAudio = 1,
    PlayEffect = 2,
    ShowImage = 3,
    ActorCtr = 4,
    CameraCtr = 5,
    SceneObjCtr = 6,
    Award = 7,
    HeroChange = 8,
    Sleep = 9,
    GameOver = 10,
    GameEnd = 11,
    LevelEnd = 12,
    AllEnemiesChangeAI = 13,
    AllFriendsChangeAI = 14,
    AllFriendsMutiny = 15,
    CloseTrigger = 16,
    OpLimit = 17,
    MoveLimit = 18,
    ShowLeaveArea = 19,
    HideLeaveArea = 20,
    ShowFightArea = 21,
    HideFightArea = 22,
    ActorState = 23,
    DoTrap = 24,
    DecGold = 25,
    TaskChange = 26,
    GetAchievement = 27,
    NumberSet = 28
};
enum class GL_ActorCtrType {
    Unknow = 0,
    Show = 1,
    Hide = 2,
    Move = 3,
    Dir = 4,
    Attack = 5,
    Retreat = 6,
    UseItem = 7,
    Anim = 8,
    ChangeCamp = 9,
    ChangeAI = 10,
    EndAction = 11
};
enum class GL_ActionTargetType {
    Actor = 0,
    Area = 1,
    AreaEnemy = 2,
    AreaOur = 3,
    AreaFriend = 4,
    AreaOurAndFriend = 5,
    AllEnemy = 6,
    AllOur = 7,
    AllFriend = 8,
    AllOutAndFriend = 9
};
enum class GL_OpLimitType {
    None = 0,
    OnlyTalk = 1,
    OnlySearch = 2,
    OnlyAttack = 3,
    OnlyWait = 4,
    CantCancel = 5
};
enum class GL_AudioType { Sound = 0, BGM = 1 };
enum class NumberSetType { Init = 0, Add = 1, Dec = 2 };
enum class TaskAction { Take = 0, Finish = 1, Failed = 2, Change = 3 };
enum class HeroChangeType { Join = 0, Leave = 1, Back = 2 };

TAVREL_ENUM(GL_Type, "Game.Level.GL_Type", Fight, Story, BigMap, Copy)
TAVREL_ENUM(GL_ItemType, "Game.Level.GL_ItemType", Unknow, Init, Start, Ready, End, Actor, Story, Options,
            Trigger, Trap, CameraCtr, Action, Logic, Task, Copy)
TAVREL_ENUM(GL_ActorJobLevel, "Game.Level.GL_ActorJobLevel", Low, High)
TAVREL_ENUM(GL_CameraCtrType, "Game.Level.GL_CameraCtrType", Move, Rotation, MoveToActor)
TAVREL_ENUM(GL_LogicType, "Game.Level.GL_LogicType", Options, Random, Judge, Difficulty)
TAVREL_ENUM(GL_JudgeType, "Game.Level.GL_JudgeType", ActorLife, HaveActor, TriggerEnabled, GoldGreater,
            OurDeadGreater, FriendDeadGreater, KillEnemiesGreater, HaveTask, FinishedTask,
            GlobalNumbersGreater)
TAVREL_ENUM(TaskType, "Game.Level.TaskType", Main, Side, Hide, Lose)
TAVREL_ENUM(GL_TriggerType, "Game.Level.GL_TriggerType", Unknow, EnterMap, EnterArea, Meet, EnterRound,
            AttackSomeone, PeopleDie, SearchPoint, DestroyPoint, Talk, EnemyAllDie, OurAllDie, FriendAllDie,
            SelectCopy)
TAVREL_ENUM(GL_TrapType, "Game.Level.GL_TrapType", Unknow, DiCi, HuoYan, GunMu, LuoShi, LeiDian)
TAVREL_ENUM(GL_ActionType, "Game.Level.GL_ActionType", Unknow, PlayAudio, PlayEffect, ShowImage, ActorCtr,
            CameraCtr, SceneObjCtr, Award, HeroChange, Sleep, GameOver, GameEnd, LevelEnd, AllEnemiesChangeAI,
            AllFriendsChangeAI, AllFriendsMutiny, CloseTrigger, OpLimit, MoveLimit, ShowLeaveArea,
            HideLeaveArea, ShowFightArea, HideFightArea, ActorState, DoTrap, DecGold, TaskChange,
            GetAchievement, NumberSet)
TAVREL_ENUM(GL_ActorCtrType, "Game.Level.GL_ActorCtrType", Unknow, Show, Hide, Move, Dir, Attack, Retreat,
            UseItem, Anim, ChangeCamp, ChangeAI, EndAction)
TAVREL_ENUM(GL_ActionTargetType, "Game.Level.GL_ActionTargetType", Actor, Area, AreaEnemy, AreaOur,
            AreaFriend, AreaOurAndFriend, AllEnemy, AllOur, AllFriend, AllOutAndFriend)
TAVREL_ENUM(GL_OpLimitType, "Game.Level.GL_OpLimitType", None, OnlyTalk, OnlySearch, OnlyAttack, OnlyWait,
            CantCancel)
TAVREL_ENUM(GL_AudioType, "Game.Level.GL_AudioType", Sound, BGM)
TAVREL_ENUM(NumberSetType, "Game.Level.NumberSetType", Init, Add, Dec)
TAVREL_ENUM(TaskAction, "Game.Level.TaskAction", Take, Finish, Failed, Change)
TAVREL_ENUM(HeroChangeType, "Game.Level.HeroChangeType", Join, Leave, Back)
TAVREL_ENUM(HeadShowPos, "Game.Story.HeadShowPos", Left, Right, Right1, Right2)
TAVREL_ENUM(NarratorPos, "Game.Story.NarratorPos", Top, Center, Bottom)

// A unit's weapon, armour or treasure (a treasure uses Id only).
struct GL_Weapon {
    int Id = 0;
    int Level = 0;
};
TAVREL_DESCRIBE(GL_Weapon, "Game.Level.GL_Weapon", (Id, engine::xml::XmlAttribute{}),
                (Level, engine::xml::XmlAttribute{}))

// One way out of a logic node: its text or weight, and the node it leads to (0 for none).
struct GL_Logic_Item {
    std::string Value;
    int NextNode = 0;
};
TAVREL_DESCRIBE(GL_Logic_Item, "Game.Level.GL_Logic_Item", (Value, engine::xml::XmlAttribute{}),
                (NextNode, engine::xml::XmlAttribute{}))

// Four distances or edges, Up, Down, Left, Right. Text form "(Up,Down,Left,Right)".
struct AreaSize {
    int Up = 0;
    int Down = 0;
    int Left = 0;
    int Right = 0;

    AreaSize() = default;
    AreaSize(int up, int down, int left, int right) : Up(up), Down(down), Left(left), Right(right) {}

    std::string ToString() const;
    // Drops the first and last character and reads four comma-separated numbers; false, the area
    // unchanged, when the text is shorter than that or a number does not parse.
    bool SetString(std::string_view value);

    // As an absolute rectangle: x from min(Left, Right) to max, y from min(Down, Up) to max.
    bool CheckPosInArea(engine::Vector2Int cell) const;
    void SetArea(int x, int z, int w, int h);
    void Rectify();
    int x() const;
    int z() const;
    int width() const;
    int height() const;
    engine::Vector2Int Pos() const { return {x(), z()}; }
    friend bool operator==(const AreaSize&, const AreaSize&) = default;
};
