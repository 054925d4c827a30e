// Compiled as TavrelRecords.exe: the assembly name is the library name our writer gives our classes.
//
// The peer that reads a save record file of ours with the platform's own binary formatter:
//
//   mono TavrelRecords.exe roundtrip IN OUT   reads the record, record index or statistics IN, prints
//                                             a summary line of a record (else the type's name), and
//                                             writes the same objects to OUT
//
// The classes mirror the save record classes (data/GameRecordData.h and what it holds): public fields
// in the same order and of the same types.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable]
public struct GamePos
{
    public int X;
    public int Y;
}

namespace Game
{
    public enum ActorATR { None = 0, Jin = 1, Mu = 2, Shui = 3, Huo = 4, Tu = 5 }
    public enum ActorAttribute { None = 0, WuLi = 1, FaShu = 2, TeShu = 3 }
    public enum ActorGroupType { None = 0, Our = 1, Friend = 2, Enemy = 3, OurAndFriend = 4 }
    public enum ActorDir { Up = 0, Right = 1, Down = 2, Left = 3 }
    public enum ActorState {
        None = 0, ZhengChang = 1, XingFen = 2, ZhongDu = 3, ShuiMian = 4, YiXin = 5, ChenMo = 6, MaBi = 7,
        KuangLuan = 8, HunLuan = 9, ZhuanZhu = 10, ZuZhou = 11, BingDong = 12, FenNu = 13
    }
    public enum ActorOPType {
        None = 0, Waiting = 1, Selected = 2, Moving = 3, WaitOperate = 4, OperateAttack = 5, OperatePluck = 6,
        OperateSummon = 7, OperateProp = 8, OperateShu = 9, FinishAll = 10
    }
    public enum ActorAIActionType { None = 0, ZDCJ = 1, BDCJ = 2, FSCJ = 3, JSFJ = 4, ZDHF = 5, ZDLS = 6, YXCT = 7 }
    public enum GameDifficulty { Simple = 0, Normal = 1, Hard = 2 }
    public enum GameState { Null = 0, Loading = 1, Ready = 2, Playing = 3, Story = 4, End = 5 }
    public enum WeaponProficiencyLevel {
        None = -1, Level_B = 0, Level_B1 = 1, Level_A = 2, Level_A1 = 3, LevelS = 4, LevelSS = 5, LevelSSS = 6
    }
    public enum AdviserPlanType {
        None = 0, FuBing = 1, YuanBing = 2, ChaoFeng = 3, LiJian = 4, KongCheng = 5, JiJiang = 6, GongXin = 7,
        HuanBing = 8, CeFan = 9
    }
    public enum TaskState { Idle = 0, Take = 1, Finish = 2, Failed = 3 }

    [Serializable] public struct GameItem { public int Id; public int Count; }

    [Serializable]
    public class ActorStateInfo
    {
        public int stateGiverGuid, stateRoundCount, offsetCE, offsetMP, offsetINT, offsetSpirit, offsetDEF, offsetAGI,
            offsetLeadership, offsetLuck;
    }

    [Serializable]
    public class WeaponBase
    {
        public int WeaponID, WeaponGuid, weaponEXP, weaponLevel, WeaponCE, hitRate, WeaponCritical, WeaponDurability,
            WeaponDurabilityMax;
    }

    [Serializable]
    public class EquipmentData
    {
        public int ID, Code, Exp, Level, ExpSum;
    }

    [Serializable]
    public struct WeaponProficiencyInfo
    {
        public int Value;
        public WeaponProficiencyLevel Level;
    }

    [Serializable]
    public class WeaponProficiency
    {
        public WeaponProficiencyInfo QieDuan, TuCi, DaJi, GuanChuan, Zhou, Ji, Fu, Shu;
    }

    [Serializable]
    public class ActorData
    {
        public bool InitFlag;
        public int ActorGuid;
        public int actorID;
        public int professionID;
        public bool isLeave;
        public string actorName;
        public ActorDir Dir;
        public int OperationCurEXP;
        public int OperationAddEXP;
        public int actorEXP;
        public int ActorEXPSum;
        public int actorLevel;
        public int actorRealLevel;
        public int actorHP;
        public int actorBaseHP;
        public int actorMaxHP;
        public int actorBaseCE;
        public int actorBaseMP;
        public int actorBaseINT;
        public int actorBaseAGI;
        public int actorBaseTE;
        public int actorBaseLuck;
        public int actorBaseDEF;
        public int actorBaseSpirit;
        public int actorBaseLeadership;
        public int actorBaseMove;
        public ActorATR CurActorATR;
        public Dictionary<ActorState, ActorStateInfo> actorStates;
        public ActorAIActionType AIType;
        public GamePos AITargetPos;
        public int AITargetActor;
        public GameItem WuZi;
        public ActorAttribute CurActorAttribute;
        public WeaponBase Weapon;
        public EquipmentData Equipment;
        public int TreasureID;
        public GamePos ActorPosition;
        public ActorGroupType actorGroupType;
        public ActorOPType actorOPType;
        public bool IsHide;
        public WeaponProficiency weaponProficiency;
        public int summonChildActorID;
        public int summonFatherActorID;
        public int lastTriggerSkillActionAgainRound;
        public int nowRoundActionAgainTriggerSum;
        public int moveDis;
        public bool nowRoundHasKillEnemy;
    }

    [Serializable]
    public class GameRecordViewData
    {
        public int recordIndex;
        [NonSerialized] public object recordSprite;
        public GameDifficulty gameDifficulty;
        public int playerLevel;
        public long saveTime;
        public string levelFileName;
        public int levelRound;
        public ulong runTime;
    }

    [Serializable]
    public class ArmyAdviserData
    {
        public int actorID, level, exp, SP, SPMax, SPMaxBasic;
        public List<int> canUsePlots;
    }

    [Serializable]
    public class GameBag
    {
        public Dictionary<int, int> Materials, Medicines, Props, Treasures;
        public List<List<WeaponBase>> WeaponBases;
        public List<List<EquipmentData>> EquipmentDatas;
    }

    [Serializable] public struct TriggerRecordData { public int Guid; public bool Enabled; }

    [Serializable]
    public class TrapRecordData
    {
        public int Guid, Id;
        public bool Enabled;
        public ActorGroupType Camp;
        public string Effect;
        public int PosX, PosY, AdviserPlotId, Level, Damage;
    }

    [Serializable] public class TrapRecordDataInReady { public int TrapID, PosX, PosY; }

    [Serializable]
    public class AdviserPlanRecordData
    {
        public AdviserPlanType Type;
        public int ActorGuid, ActorIndex, MapPosX, MapPosY, RoundNum;
    }

    [Serializable] public class TaskRecordData { public int Guid; public TaskState State; }

    [Serializable]
    public class GoToFightPosRecordData
    {
        public int Guid, PosX, PosY;
        public ActorDir Dir;
    }

    [Serializable] public class StoryFightPos { public int Guid, ActorId; }

    [Serializable]
    public class LevelRecordData
    {
        public int OurDeadCount, FriendDeadCount, EnemyDeadCount;
        public int[] Numbers;
    }

    [Serializable]
    public class GameRecordData
    {
        public GameRecordViewData viewData;
        public ArmyAdviserData armyAdviserData;
        public int gold;
        public Dictionary<int, ActorData> ownActors;
        public GameBag gameBag;
        public ActorGroupType actorGroupType;
        public GameState gameState;
        public int nowLevelNodeGuid;
        public List<TriggerRecordData> allTriggerRecordData;
        public List<TrapRecordData> allTrapRecordData;
        public List<TrapRecordDataInReady> allTrapRecordDataInReady;
        public List<AdviserPlanRecordData> allAdviserPlanRecordData;
        public List<TaskRecordData> allTaskRecordData;
        public List<ActorData> ourActors;
        public List<ActorData> friendActors;
        public List<ActorData> enemyActors;
        public List<int> readyGTFActorList;
        public List<GoToFightPosRecordData> readyGTFPosList;
        public StoryFightPos[] readyStoryFightPosList;
        public string bgmFileName;
        public string CopyLastLevel;
        public LevelRecordData levelData;
        public bool leaveAreaShow;
        public GamePos leaveAreaPos;
        public bool fightAreaShow;
        public GamePos fightAreaPos;
    }

    public enum GameLanguage { ZH_CN = 0, ZH_TW = 1, ZH_HK = 2, EN = 3 }

    [Serializable]
    public class GameRecordGlobalInfo
    {
        public GameRecordViewData[] recordViewDatas;
        public GameRecordViewData autoRecordViewData;
        public GameRecordViewData levelBeginRecordViewData;
        public GameLanguage gameLanguage;
    }

    [Serializable] public class StatActorData { public int actorID, level, expSum; }
    [Serializable] public class StatTaskData { public string levelName; public int taskID; }

    [Serializable]
    public class GameStatData
    {
        public List<StatActorData> OwnActorDatas;
        public int OpenChestCountSum, DefeatEnemyCountSum, FailCountSum, GetGoldSum;
        public List<int> OwnWeaponIDs, OwnEquipmentIDs, OwnTreasureIDs;
        public List<string> PassLevels;
        public ulong GameTimeSum;
        public List<StatTaskData> FinishTaskDatas;
        public List<int> UnlockAchievementIDs;
    }

    public static class Peer
    {
        public static int Main(string[] args)
        {
            if (args.Length != 3 || args[0] != "roundtrip") {
                Console.Error.WriteLine("usage: TavrelRecords roundtrip IN OUT");
                return 2;
            }
            object read;
            using (var s = File.OpenRead(args[1])) read = new BinaryFormatter().Deserialize(s);
            var r = read as GameRecordData;
            if (r == null) {
                Console.WriteLine(read.GetType().FullName);
                using (var s = File.Create(args[2])) new BinaryFormatter().Serialize(s, read);
                return 0;
            }
            // The owned heroes in the dictionary's enumeration order.
            string order = string.Join(",", r.ownActors.Keys);
            ActorData first;
            if (!r.ownActors.TryGetValue(1, out first)) {
                Console.WriteLine("order={0}", order);
            } else {
                Console.WriteLine("gold={0} heroes={1} name={2} weapon={3} guid={4} shared={5} bagLists={6} numbers={7} order={8}",
                                  r.gold, r.ownActors.Count, first.actorName, first.Weapon.WeaponID, first.Weapon.WeaponGuid,
                                  ReferenceEquals(first, r.ourActors[0]), r.gameBag.WeaponBases.Count,
                                  r.levelData.Numbers.Length, order);
            }
            using (var s = File.Create(args[2])) new BinaryFormatter().Serialize(s, r);
            return 0;
        }
    }
}
