/*
 * Hands out rising numbers from two shared counters, one for weapons and one for equipment; each
 * holds the last number given, so a new run starts at 1.
 */
#include "units/ItemIds.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "framework/RunReset.h"

namespace {

int Next(int& last, const char* what) {
    if (last == INT_MAX) {
        // Only reachable with a record holding the largest number; start over rather than overflow.
        engine::Log::Warning(std::string("ItemIds: ") + what + " counter exhausted, starting again at 1");
        last = 0;
    }
    return ++last;
}

}  // namespace

int ItemIds::NextWeaponGuid() {
    return Next(lastWeaponGuid_, "WeaponGuid");
}

int ItemIds::NextEquipmentCode() {
    return Next(lastEquipmentCode_, "Code");
}

// Call this for ids already in use before asking for new ones; it lifts both counters and doesn't
// lower either.
void ItemIds::RaiseAbove(int id) {
    lastWeaponGuid_ = std::max(lastWeaponGuid_, id);
    lastEquipmentCode_ = std::max(lastEquipmentCode_, id);
}

void ItemIds::ResetForNewRun() {
    lastWeaponGuid_ = 0;
    lastEquipmentCode_ = 0;
}

namespace {
// Initialising this constant registers the reset, so no caller has to.
[[maybe_unused]] const bool kResetRegistered = RunReset::Add(&ItemIds::ResetForNewRun);
}  // namespace
