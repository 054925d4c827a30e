// The tests that start the game over its shipped content with a player of their own: a user folder
// the game owns and a preferences file, both in the test's temporary folder, and the reset that
// leaves no run behind.
#pragma once

#include <filesystem>

#include "engine/assets/Catalog.h"
#include "engine/core/Files.h"
#include "engine/core/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/UserFolders.h"
#include "framework/RunReset.h"

namespace testsupport {

// Leaves no run's state, screen size or catalog for the next test.
inline void ResetRun() {
    RunReset::ResetForNewRun();
    engine::Screen::Reset();
    engine::Catalog::Reset();
}

// The shipped content, with `folder`/user as the user folder (marked as the game's own) and
// `folder`/prefs.json as the preferences.
inline void UseShippedContentAndFreshUser(const std::filesystem::path& folder) {
    engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
    std::filesystem::create_directories(folder / "user");
    engine::WriteFileAtomic((folder / "user" / engine::UserFolders::kOwnedMarker).string(), "x");
    engine::Paths::SetUserRoot((folder / "user").string());
    engine::PlayerPrefs::Open((folder / "prefs.json").string());
}

}  // namespace testsupport
