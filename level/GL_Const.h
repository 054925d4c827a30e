// Constants and Chinese display names of the level model: the reserved node Guids, the trigger
// table's monitor bits, and one name list per enumeration, indexed by the member's value. The task
// notices and the battle's task page show the task lists; the others label nodes. Callers index a
// list only with a member of its enumeration. Constant after static initialisation; any thread.
#pragma once

#include <string>
#include <vector>

class GL_Const {
  public:
    static constexpr int DefGuid_Init = -1;
    static constexpr int DefGuid_Start = -2;
    static constexpr int DefGuid_End = -3;
    static constexpr int DefGuid_Ready = -4;

    static constexpr int TriggerMonitor_ActorMove = 1;
    static constexpr int TriggerMonitor_ActorAttack = 2;
    static constexpr int TriggerMonitor_ActorDie = 4;
    static constexpr int TriggerMonitor_ActorMeet = 8;
    static constexpr int TriggerMonitor_EnterRound = 256;
    static constexpr int TriggerMonitor_SearchPoint = 512;
    static constexpr int TriggerMonitor_DestroyPoint = 1024;
    static constexpr int TriggerMonitor_Talk = 2048;
    static constexpr int TriggerMonitor_EnemyAllDie = 65536;
    static constexpr int TriggerMonitor_OurAllDie = 131072;
    static constexpr int TriggerMonitor_FriendAllDie = 262144;

    static inline const std::vector<std::string> TriggerTypeNames = {
        "未知",     "进入地点", "进入范围", "相遇",     "进入某回合", "攻击某人", "某人被击败",
        "寻访据点", "破坏据点", "对话某人", "敌军全灭", "我军全灭",   "友军全灭", "选择副本"};
    static inline const std::vector<std::string> TrapTypeNames = {"未知", "地刺", "火炎",
                                                                  "滚木", "落石", "雷电"};
    static inline const std::vector<std::string> ActorCtrTypeNames = {
        "未知", "出现",     "消失",   "移动",     "转向",       "攻击",
        "撤退", "使用物品", "播动画", "改变阵营", "改变AI策略", "结束行动"};
    static inline const std::vector<std::string> ActionTypeNames = {
        "未知",         "播放声音",     "播放特效",     "显示图片",   "角色控制",   "镜头控制",
        "场景对象控制", "发放奖励",     "人物变化",     "等待",       "GameOver",   "GameEnd",
        "关卡结束",     "全敌军改变AI", "全友军改变AI", "全友军叛变", "关闭触发器", "操作限制",
        "移动限制",     "显示出口",     "隐藏出口",     "显示进攻点", "隐藏进攻点", "角色状态",
        "触发陷阱",     "扣金币",       "任务变化",     "获得成就",   "计数器设置"};
    static inline const std::vector<std::string> LogicTypeNames = {"选项", "随机", "判断", "难度"};
    static inline const std::vector<std::string> JudgeTypeNames = {
        "角色存活",       "拥有角色",     "触发器有效", "金币>=",     "我军战败人数>=",
        "友军战败人数>=", "击败敌人数>=", "拥有任务",   "完成了任务", "全局计数>="};
    static inline const std::vector<std::string> AwardTypeNames = {"金钱", "武器", "装备", "材料",
                                                                   "药品", "道具", "宝物"};
    static inline const std::vector<std::string> CameraCtrTypeNames = {"移动", "旋转", "移向角色"};
    static inline const std::vector<std::string> OpLimitNames = {"不限",   "仅对话", "仅寻访",
                                                                 "仅攻击", "仅待命", "不能取消"};
    static inline const std::vector<std::string> TargetTypeNames = {
        "指定角色",           "范围内的角色", "范围内的敌人", "范围内的我军", "范围内的友军",
        "范围内的我军和友军", "全部敌人",     "全部我军",     "全部友军",     "全部我军和友军"};
    static inline const std::vector<std::string> TaskTypeNames = {"主线任务", "支线任务", "隐藏任务",
                                                                  "失败条件"};
    static inline const std::vector<std::string> TaskActionNames = {"获取", "完成", "失败", "变更"};
    // Idle and Take show nothing.
    static inline const std::vector<std::string> TaskStateNames = {"", "", "完成", "失败"};
    static inline const std::vector<std::string> NumberSetTypeNames = {"设置", "增加", "减少"};
};
