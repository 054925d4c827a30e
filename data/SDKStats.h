// Level statistics: begin, pass, fail and round changes of a level, reported by the battle engine with
// the level's level-list id. SDKStats acts only while the game's SDK switch is on: it reports one
// integer statistic through the fan-out IStatsDelegate and then stores. The fan-out calls each
// registered reporter in order while IsOpen; the one registered from the start is the desktop store's
// stub SteamStats, which does nothing. EditorStats is a reporter that logs what it receives; nothing
// of the game registers it. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IStats {
  public:
    virtual ~IStats() = default;
    virtual void LogEvent(std::string_view name, int value) = 0;
    virtual void LogEvent(std::string_view name, float value) = 0;
    virtual bool StoreStats() = 0;
};

class IStatsDelegate {
  public:
    static inline bool IsOpen = true;
    static std::vector<std::shared_ptr<IStats>> _stats;

    static void LogEvent(std::string_view name, int value);
    static void LogEvent(std::string_view name, float value);
    static void StoreStats();
};

class SDKStats {
  public:
    static void BeginLevel(int level);
    static void PassLevel(int level);
    static void FailLevel(int level);
    // level × 10000 + round.
    static void FailLevelWithRound(int level, int round);
    static void LevelRoundChange(int level, int round);
    static void StoreStats();

  private:
    static void Report(std::string_view name, int value);
};

enum class StatParameterType { Int = 0, String = 1 };

// A named statistic value; nothing uses it yet.
class StatsParameter {
  public:
    StatsParameter(std::string name, std::string value)
        : Name(std::move(name)), StringValue(std::move(value)), Type(StatParameterType::String) {}
    StatsParameter(std::string name, int value)
        : Name(std::move(name)), IntValue(value), Type(StatParameterType::Int) {}

    std::string Name;
    std::string StringValue;
    int IntValue = 0;
    StatParameterType Type;
};

// The desktop store's reporter: does nothing, stores nothing.
class SteamStats : public IStats {
  public:
    void LogEvent(std::string_view, int) override {}
    void LogEvent(std::string_view, float) override {}
    bool StoreStats() override { return false; }
};

// Logs each statistic: "IStats name:{0} int value:{1}", "... float value:{1}", "IStats StoreStats...".
class EditorStats : public IStats {
  public:
    void LogEvent(std::string_view name, int value) override;
    void LogEvent(std::string_view name, float value) override;
    bool StoreStats() override;
};
