// The level tests that read the campaign's content where it is shipped: the content root, its
// catalog and every table, loaded once for the suite with the tables' own log lines kept out of it.
#pragma once

#include <gtest/gtest.h>

#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

class ShippedTablesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
        engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
        engine::LogCapture quiet;
        GameGloble::LoadTable();
    }
};
