/*
 * Sends level statistics from the game to the registered reporters. A level call chooses its key
 * and packs its numbers into one int, Report hands that to IStatsDelegate, and a store follows
 * each report. Two switches must both be on for a reporter to be reached: the game's isSDK, tested
 * here, and the delegate's own IsOpen.
 */
#include "data/SDKStats.h"

#include <fmt/format.h>

#include "data/StatConst.h"
#include "engine/core/Log.h"
#include "framework/Game.h"

std::vector<std::shared_ptr<IStats>> IStatsDelegate::_stats = {std::make_shared<SteamStats>()};

void IStatsDelegate::LogEvent(std::string_view name, int value) {
    if (!IsOpen)
        return;
    // Walks a copy of the list, so a reporter that changes _stats during the call can't break the
    // loop, and the copied pointers keep each reporter alive until it ends.
    for (const auto& stats : std::vector(_stats))
        stats->LogEvent(name, value);
}

void IStatsDelegate::LogEvent(std::string_view name, float value) {
    if (!IsOpen)
        return;
    for (const auto& stats : std::vector(_stats))
        stats->LogEvent(name, value);
}

void IStatsDelegate::StoreStats() {
    if (!IsOpen)
        return;
    for (const auto& stats : std::vector(_stats))
        stats->StoreStats();
}

namespace {
bool SdkOn() {
    // The instance is tested first, so a call made before the game object exists counts as
    // switched off.
    return Game::Instance && Game::Instance->isSDK;
}
}  // namespace

void SDKStats::Report(std::string_view name, int value) {
    if (!SdkOn())
        return;
    IStatsDelegate::LogEvent(name, value);
    StoreStats();
}

void SDKStats::BeginLevel(int level) {
    Report(StatConst::StatKeyBeginLevel, level);
}

void SDKStats::PassLevel(int level) {
    Report(StatConst::StatKeyPassLevel, level);
}

void SDKStats::FailLevel(int level) {
    Report(StatConst::StatKeyFailLevel, level);
}

void SDKStats::FailLevelWithRound(int level, int round) {
    // Level 12, round 7 gives 120007. The pair can be split again only while round stays below
    // 10000, and level must stay below 214748 for every such round to fit a 32-bit int.
    Report(StatConst::StatKeyFailLevelWithRound, level * 10000 + round);
}

void SDKStats::LevelRoundChange(int level, int round) {
    Report(StatConst::StatKeyLevelRoundChange, level * 10000 + round);
}

void SDKStats::StoreStats() {
    if (SdkOn())
        IStatsDelegate::StoreStats();
}

void EditorStats::LogEvent(std::string_view name, int value) {
    engine::Log::Info(fmt::format("IStats name:{0} int value:{1}", name, value));
}

void EditorStats::LogEvent(std::string_view name, float value) {
    engine::Log::Info(fmt::format("IStats name:{0} float value:{1}", name, value));
}

bool EditorStats::StoreStats() {
    engine::Log::Info("IStats StoreStats...");
    return true;
}
