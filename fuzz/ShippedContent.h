// The fuzz programs over loaders that check against the campaign: the shipped content root, its
// catalog and every table, loaded once, with nothing logged to stderr.
#pragma once

#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

// True once loaded; meant for a function-local static of the fuzz entry.
inline bool LoadShippedContent() {
    engine::Log::SetStderr(false);
    engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
    engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
    GameGloble::LoadTable();
    return true;
}
