// The hero screens (details, equipment, workshop, transfer) over the HUD's panel system, with their
// implementations installed as the game installs them.
#pragma once

#include <optional>

#include "screens/heroes/HeroScreens.h"
#include "support/HudFixture.h"
#include "support/InstalledScreens.h"

class HeroScreensTest : public HudTest {
  protected:
    void SetUp() override {
        // The panel types are declared before the panel system reads its keys.
        HeroScreens::Register();
        HudTest::SetUp();
        heroScreens_.emplace();
    }
    void TearDown() override {
        heroScreens_.reset();
        HudTest::TearDown();
    }

    std::optional<testsupport::HeroScreensInstalled> heroScreens_;
};
