// The Chinese display names of the game's enumerations, as lists indexed by the member's number, and
// two geometric constants: the cell offsets of the four facings and the height of health bars above a
// unit. Fixed at start; read-only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

struct GameConst {
    // By ActorDir (Up, Right, Down, Left); y is the grid's y, the world z.
    static inline const std::array<engine::Vector2Int, 4> DirOffsets = {{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
    static inline const engine::Vector3 HelthHeight{0, 1.2f, 0};

    static inline const std::vector<std::string> GameDifficultyNames = {"简单", "正常", "挑战"};
    // No entry for OurAndFriend.
    static inline const std::vector<std::string> ActorCampNames = {"未知", "我军", "友军", "敌军"};
    static inline const std::vector<std::string> ActorCampLimitNames = {"不限", "我军", "友军", "敌军"};
    static inline const std::vector<std::string> ActorCampLimitNamesEx = {"不限", "我军", "友军", "敌军",
                                                                          "我军和友军"};
    static inline const std::vector<std::string> ActorDirNames = {"上", "右", "下", "左"};
    static inline const std::vector<std::string> ActorJobLevelNames = {"初级", "高级"};
    static inline const std::vector<std::string> ActorAIRuleNames = {
        "无", "主动出击", "被动出击", "防守出击", "坚守反击", "主动回复", "主动治疗", "优先撤退"};
    static inline const std::vector<std::string> ActorWuXingNames = {"无", "金", "木", "水", "火", "土"};
    static inline const std::vector<std::string> ActorStateNames = {"",     "正常", "兴奋", "中毒", "睡眠",
                                                                    "疑心", "沉默", "麻痹", "狂乱", "混乱",
                                                                    "专注", "诅咒", "冰冻", "愤怒"};
    static inline const std::vector<std::string> AdviserPlanNames = {"无",   "伏兵", "援兵", "嘲讽", "离间",
                                                                     "空城", "激将", "攻心", "缓兵", "策反"};
    static inline const std::vector<std::string> HeroPointNames = {"生命值", "经验值", "武力值", "防御值",
                                                                   "智力值", "技术值", "法力值", "精神值",
                                                                   "敏捷值", "幸运值", "统帅值", "移动值"};
};
