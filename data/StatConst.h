// Event names under which the analytics reporting sends the level statistics.
#pragma once

class StatConst {
  public:
    static constexpr const char* StatKeyBeginLevel = "Level_Begin";
    static constexpr const char* StatKeyPassLevel = "Level_Pass";
    static constexpr const char* StatKeyFailLevel = "Level_Fail";
    static constexpr const char* StatKeyFailLevelWithRound = "Level_Fail_Round";
    static constexpr const char* StatKeyLevelRoundChange = "Level_Round_Change";
};
