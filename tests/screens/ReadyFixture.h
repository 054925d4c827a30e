// The ready-phase screens over the real panel system: the screens' implementations installed, a
// fresh record manager with an empty game record, the run's engine cleared, the ready-phase fixture
// level (slots S1 (1,1) and S2 (2,1)) and heroes added to the record.
#pragma once

#include <memory>
#include <optional>

#include "battle/GameEngine.h"
#include "data/GameRecordData.h"
#include "data/GameRecordManager.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Files.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "framework/Game.h"
#include "framework/RunReset.h"
#include "level/GameLevel.h"
#include "screens/ready/ReadyScreens.h"
#include "support/HeroTables.h"
#include "support/InstalledScreens.h"
#include "support/PanelFixture.h"
#include "support/RecordManagers.h"
#include "ui/UiContent.h"
#include "units/ActorData.h"

class ReadyPanelTest : public PanelTest {
  protected:
    static void Reset() {
        RunReset::ResetForNewRun();
        engine::Catalog::Reset();
        Game::Instance.reset();
        engine::Time::setTimeScale(1);
    }
    // A clean run over the shipped content with the ready screens' templates and the campaign's
    // tables, before the panel system is built.
    static void StartOnTheCampaign() {
        Reset();
        engine::Paths::SetContentRoot(kAssets);
        UiContent::Register();
        ReadyScreens::Register();
        hero_tables::LoadCampaign();
    }
    void NewRecordAndClearedEngine() {
        records = &testsupport::NewRecordManager();
        records->NowGameRecordData = std::make_shared<GameRecordData>();
        eng = GameEngine::Instance();
        eng->Clear(true);
    }
    // The engine's level becomes the ready-phase fixture level. Call under ASSERT_NO_FATAL_FAILURE.
    void LoadReadySlots() {
        auto text = engine::ReadTextFile(TAVREL_SOURCE_DIR "/tests/fixtures/levels/ready_slots.xml");
        ASSERT_TRUE(text);
        eng->NowLevel = GameLevel::LoadText(*text, "ready_slots");
        ASSERT_NE(eng->NowLevel, nullptr);
    }
    std::shared_ptr<ActorData> AddHero(int id) {
        auto data = std::make_shared<ActorData>();
        data->Init(id, 3, ActorGroupType::Our, false);
        EXPECT_TRUE(records->AddOwnHero(data));
        return data;
    }

    std::optional<testsupport::ReadyScreensInstalled> readyScreens_;
    GameRecordManager* records = nullptr;
    GameEngine* eng = nullptr;
};
