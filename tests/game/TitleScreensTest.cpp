// The title screens on their real layouts in the real first scenes: the start menu's groups, version
// line and title music, its seam buttons that open nothing, the first-show notes asked for once per
// run, the difficulty screen's hover tips and its way back, and the movie panel's skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/GameGloble.h"
#include "data/GameManager.h"
#include "data/GameRecordManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "presentation/EndScene.h"
#include "presentation/StartBG.h"
#include "screens/UIDifficulty.h"
#include "screens/UIHistory.h"
#include "screens/UIStart.h"
#include "support/FreshUser.h"
#include "support/TempDir.h"
#include "support/TitleRun.h"
#include "ui/UIAchieve.h"
#include "ui/UIExplain.h"
#include "ui/UIMsgBox.h"
#include "ui/UISetting.h"

namespace fs = std::filesystem;
using engine::Engine;

namespace {

// Each test starts at the title screen with the shipped content and a new user. The log capture is
// a member, so it exists before SetUp and also holds the lines of the launch; counts of scene
// changes have to allow for that.
class TitleScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Reset before as well as after, so that a test does not depend on how the previous one
        // ended.
        Reset();
        testsupport::UseShippedContentAndFreshUser(tmp_.path());
        // The launch helper makes its own assertions, and a fatal one leaves only the helper. This
        // wrapper carries the failure on, so no test body runs without a title screen.
        ASSERT_NO_FATAL_FAILURE(testsupport::LaunchToTitle());
    }
    void TearDown() override {
        Reset();
        engine::PlayerPrefs::Open("");
    }
    static void Reset() { testsupport::ResetRun(); }
    template <class T>
    static T* Top() {
        return testsupport::TopPanel<T>();
    }
    // Counts lines that contain the text, not occurrences: a line holding it twice adds one.
    int Count(std::string_view part) const {
        int n = 0;
        for (const auto& line : log_.Lines())
            n += line.text.find(part) != std::string::npos;
        return n;
    }
    // Calls the button's listeners directly, without a pointer, then runs five frames so that
    // panels can open or close. A null button fails here but ends only this helper, not the test
    // that called it.
    static void Click(engine::ui::Button* button) {
        ASSERT_NE(button, nullptr);
        button->onClick.Invoke();
        Engine::RunFrames(5);
    }

    TempDir tmp_{"title_screens"};
    engine::LogCapture log_;
};

TEST_F(TitleScreensTest, TheMenuShowsItsGroupsVersionAndMusicAndItsRightButtonsOpenTheirScreens) {
    UIStart* menu = Top<UIStart>();
    ASSERT_TRUE(menu->_Version);
    EXPECT_EQ(menu->_Version->text, Game::Instance->Version);
    EXPECT_TRUE(menu->mCentreRoot->activeSelf());
    EXPECT_TRUE(menu->mRightRoot->activeSelf());
    EXPECT_FALSE(menu->mAttestationObj->activeSelf());
    EXPECT_EQ(menu->Alpha(), 1);
    EXPECT_TRUE(menu->mBGM);
    ASSERT_TRUE(StartBG::Instance());
    EXPECT_TRUE(StartBG::Instance()->actor()->activeSelf());
    // The opened panel and its close button are looked up through functions, because they do not
    // exist until the menu button has been clicked.
    struct Opens {
        engine::ui::Button* button;
        std::function<UIPanel*()> top;
        std::function<engine::ui::Button*()> close;
    };
    const std::vector<Opens> screens = {{menu->btnSettings.get(), [] { return Top<UISetting>(); },
                                         [] { return Top<UISetting>()->mClose.get(); }},
                                        {menu->btnNotice.get(), [] { return Top<UINotice>(); },
                                         [] { return Top<UINotice>()->mBtnClose.get(); }},
                                        {menu->btnAchieve.get(), [] { return Top<UIAchieve>(); },
                                         [] { return Top<UIAchieve>()->mBtnClose.get(); }},
                                        {menu->btnIcons.get(), [] { return Top<UIIcons>(); },
                                         [] { return Top<UIIcons>()->mBtnClose.get(); }}};
    for (std::size_t i = 0; i < screens.size(); ++i) {
        Click(screens[i].button);
        ASSERT_NE(screens[i].top(), nullptr) << i;
        // The menu pauses while another screen covers it, and must run again as the same object
        // once that screen is closed.
        EXPECT_FALSE(menu->isRuning) << i;
        Click(screens[i].close());
        EXPECT_EQ(Top<UIStart>(), menu) << i;
        EXPECT_TRUE(menu->isRuning) << i;
    }
    EXPECT_EQ(Count("no panel"), 0);
}

TEST_F(TitleScreensTest, StartStopsTheMusicAndBackReturnsWithoutTheNotesAgain) {
    UIStart* menu = Top<UIStart>();
    Click(menu->btnStart.get());
    UIDifficulty* difficulty = Top<UIDifficulty>();
    ASSERT_NE(difficulty, nullptr);
    // Leaving the menu both drops the music and hides the backdrop figure; the way back below must
    // bring the music again.
    EXPECT_FALSE(menu->mBGM);
    EXPECT_FALSE(StartBG::Instance()->actor()->activeSelf());

    const std::vector<std::pair<engine::ui::Button*, const char*>> tips = {
        {difficulty->btnNewbie.get(), "此模式下游戏难度简单"},
        {difficulty->btnNormal.get(), "此模式下游戏难度一般"},
        {difficulty->btnHard.get(), "此模式下游戏难度困难"}};
    for (auto [button, text] : tips) {
        difficulty->EnterBtn(button);
        EXPECT_EQ(difficulty->tips->text, text);
    }
    // The back button has no tip of its own, so the text of the last difficulty hovered stays.
    difficulty->EnterBtn(difficulty->btnBack.get());
    EXPECT_EQ(difficulty->tips->text, "此模式下游戏难度困难");

    Click(difficulty->btnBack.get());
    // Waits up to 60 frames for both conditions, since being on top and running again need not
    // come in the same frame.
    ASSERT_TRUE(Engine::RunUntil([&] { return Top<UIStart>() == menu && menu->isRuning; }, 60));
    EXPECT_TRUE(menu->mBGM);
    EXPECT_EQ(Top<UIStart>(), menu) << "the notes open on the first menu of a run only";
}

TEST_F(TitleScreensTest, APickedDifficultyPlaysThePrologueAndEachNewGameSeesItFromItsStart) {
    Click(Top<UIStart>()->btnStart.get());
    Click(Top<UIDifficulty>()->btnNormal.get());
    UIMediaPlayer* media = Top<UIMediaPlayer>();
    ASSERT_NE(media, nullptr);
    ASSERT_TRUE(media->mPlayer);
    EXPECT_EQ(media->mPlayer->VideoNames, std::vector<std::string>{"prologue.mp4"});
    // The list has a single movie and the index already reads 1 once it plays. It must read 1
    // again after the restart below, where carrying on would have counted further.
    EXPECT_EQ(media->mPlayer->nowPlayIndex, 1);
    // Picking a difficulty does not start the game by itself; at this point just the movie has
    // begun.
    EXPECT_EQ(Count("GameManager StartNewGame"), 0);
    int ends = 0;
    media->PlayMovie([&] { ++ends; });  // a list already started begins again
    EXPECT_EQ(media->mPlayer->nowPlayIndex, 1);
    // The second skip must not report the end again, or whatever follows the movie would run
    // twice.
    media->SkipMovie();
    media->SkipMovie();
    EXPECT_EQ(ends, 1);
}

TEST_F(TitleScreensTest, SaveTimesReadInTheLocalZone) {
    const char* before = std::getenv("TZ");
    // The value is copied because changing the environment may invalidate the pointer getenv
    // returned.
    const std::string kept = before ? before : "";
    setenv("TZ", "Asia/Shanghai", 1);
    // The C library keeps its own copy of the zone, so it has to be told to read TZ again, here
    // and after the restore.
    tzset();
    // The number counts steps of 100 nanoseconds since 1601. It stands for 12:00 UTC on that day,
    // and Shanghai is eight hours ahead, hence 20:00.
    EXPECT_EQ(FileTimeToLocalText(133590384000000000), "2024-05-01 20:00:00");
    // An unset variable and an empty one are different states, so the variable is removed if it
    // was not there before.
    if (before)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(TitleScreensTest, TheSaveScreenListsTwelveRowsAndSaysWhenASaveOrLoadFails) {
    // Reached from the continue button, the screen opens for loading; saving is a mode the test
    // switches to further down.
    Click(Top<UIStart>()->btnContinue.get());
    UIHistory* history = Top<UIHistory>();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->Mode(), HistoryMode::HM_Load);
    EXPECT_EQ(history->txtMode->text, "读取记录");
    // Ten numbered rows, plus the automatic one and the level one checked below, make the twelve.
    ASSERT_EQ(history->histories.Count(), 10);
    for (int i = 0; i < 10; ++i) {
        // Objects are named from 0 and the player sees numbers from 1, so the row named 3 reads 4.
        // The data part stays hidden because a new user has no saves.
        EXPECT_EQ(history->GetHistory(i)->obj_Main->name(), std::to_string(i));
        EXPECT_EQ(history->GetHistory(i)->text_Index->text, std::to_string(i + 1));
        EXPECT_FALSE(history->GetHistory(i)->obj_Data->activeSelf());
    }
    EXPECT_EQ(history->AutoHistory->obj_Main->name(), "100");
    EXPECT_EQ(history->LevelHistory->obj_Main->name(), "200");
    EXPECT_EQ(history->selectHistory, history->GetHistory(0));

    // A click elsewhere moves the selection only.
    history->OnClickSelect(history->GetHistory(3));
    EXPECT_EQ(history->selectHistory, history->GetHistory(3));
    EXPECT_FALSE(history->GetHistory(0)->IsSelect);
    EXPECT_TRUE(history->GetHistory(3)->obj_Select->activeSelf());

    // Saving needs a current record, and starting a game directly makes one without going through
    // the menus or leaving this screen.
    GameManager::Instance()->StartNewGame(GameDifficulty::Hard);
    GameRecordManager* records = GameRecordManager::Instance();
    ASSERT_TRUE(records && records->NowGameRecordData);
    history->SetHistoryMode(HistoryMode::HM_Save);
    EXPECT_EQ(history->txtMode->text, "保存记录");
    // A row's button answers for its own row alone: with the first row chosen, a click on the third
    // chooses the third and asks nothing (a copied row once carried the first row's listener too).
    history->OnClickSelect(history->GetHistory(0));
    Click(history->GetHistory(2)->Btn_Select.get());
    Engine::RunFrames(10);
    EXPECT_EQ(Top<UIHistory>(), history);
    EXPECT_EQ(history->selectHistory, history->GetHistory(2));
    history->OnClickSelect(history->GetHistory(3));

    // The hook makes each file write fail, as a full disk might, so the failure path runs without
    // touching the real file system.
    engine::SetAtomicWriteHook([](const std::string&) { return false; });
    history->SaveData(3);
    ASSERT_TRUE(Engine::RunUntil([&] { return Count("SaveData.......index:3") == 1; }, 120));
    // The hook is global, so it is taken away before the same slot is saved again, this time for
    // real.
    engine::SetAtomicWriteHook(nullptr);
    EXPECT_EQ(Count("存档失败！"), 1);
    // A failed save must leave nothing behind: the row stays empty, the slot has no record, and
    // the screen and selection are as before.
    EXPECT_FALSE(history->GetHistory(3)->obj_Data->activeSelf());
    EXPECT_FALSE(records->HasRecord(3));
    EXPECT_EQ(Top<UIHistory>(), history);
    EXPECT_EQ(history->selectHistory, history->GetHistory(3));

    history->SaveData(3);
    ASSERT_TRUE(Engine::RunUntil([&] { return Count("SaveData slot:3 written") == 1; }, 120));
    EXPECT_TRUE(records->HasRecord(3));
    HistoryData* row = history->GetHistory(3);
    EXPECT_TRUE(row->obj_Data->activeSelf());
    EXPECT_EQ(row->text_Diff->text, "(挑战)");
    // The round is read from the live record instead of being written out here, so the check does
    // not depend on the round the level starts with.
    EXPECT_EQ(row->text_Round->text,
              "第" + std::to_string(records->NowGameRecordData->viewData->levelRound) + "回合");
    EXPECT_FALSE(row->text_Record->text.empty());

    // The slot's screenshot shows in its picture; a damaged one leaves the row without a picture.
    struct Shot {
        std::shared_ptr<const engine::RgbImage> image;
        bool shown;
    };
    // A picture of 4 by 2 pixels needs 4 * 2 * 3 = 24 bytes. The second has the same size but just
    // 5 bytes, and the third is missing altogether; neither may be shown.
    const std::vector<Shot> shots = {
        {std::make_shared<engine::RgbImage>(engine::RgbImage{4, 2, std::vector<std::uint8_t>(24, 200)}),
         true},
        {std::make_shared<engine::RgbImage>(engine::RgbImage{4, 2, std::vector<std::uint8_t>(5, 200)}),
         false},
        {nullptr, false}};
    for (const Shot& shot : shots) {
        auto view = std::make_shared<GameRecordViewData>();
        view->recordSprite = shot.image;
        history->GetHistory(6)->SetData(view);
        ASSERT_TRUE(history->GetHistory(6)->imag_Map);
        EXPECT_EQ(history->GetHistory(6)->imag_Map->picture != nullptr, shot.shown);
        EXPECT_EQ(history->GetHistory(6)->imag_Map->gameObject()->activeSelf(), shot.shown);
    }
    // Empties the row again, as its data was made up and no save stands behind it.
    history->GetHistory(6)->SetData(nullptr);

    // Saving from the screen asks first; only the box's yes writes the slot, once.
    history->OnClickSelect(history->GetHistory(4));
    // The task is kept in a variable because it waits for the player's answer while the test goes
    // on to run frames and click the box.
    engine::Task<void> asking = history->DetermineSelectSave();
    ASSERT_TRUE(Engine::RunUntil([] { return Top<UIMsgBox>() != nullptr; }, 60));
    UIMsgBox* box = Top<UIMsgBox>();
    EXPECT_EQ(box->mBox->mContent->text, "确定使用当前位置存档？");
    // With the box still open nothing may be written yet, so the record can come only from the
    // click on yes.
    EXPECT_FALSE(records->HasRecord(4));
    Click(box->mBox->mBtnYes.get());
    ASSERT_TRUE(Engine::RunUntil([&] { return Count("SaveData slot:4 written") == 1; }, 120));
    EXPECT_TRUE(records->HasRecord(4));
    EXPECT_EQ(Top<UIHistory>(), history);

    // An empty slot does not read: the screen, the backdrop and the current record stay.
    const auto current = records->NowGameRecordData;
    // Starting the new game or saving may have changed the backdrop, so it is shown on purpose;
    // its being visible after the failed load then means something.
    StartBG::Instance()->ShowStartActor(true);
    // Slot 5 was never saved in this test, so reading it has to fail.
    history->LoadData(5);
    Engine::RunFrames(30);
    EXPECT_EQ(Count("读取存档失败！"), 1);
    EXPECT_EQ(Top<UIHistory>(), history);
    EXPECT_EQ(records->NowGameRecordData, current);
    EXPECT_TRUE(StartBG::Instance()->actor()->activeSelf());
    EXPECT_EQ(Count("场景Fight切换完成!"), 0);

    // A record that reads closes the screen and enters its battle.
    history->LoadData(3);
    ASSERT_TRUE(Engine::RunUntil([&] { return Count("场景Fight切换完成!") == 1; }, 600));
    // The backdrop belongs to the title scene and is gone once the battle scene has replaced it.
    EXPECT_FALSE(StartBG::Instance());
}

TEST_F(TitleScreensTest, ARowMissingItsChildrenShowsWhatItHas) {
    // A row built by hand with few children: the empty-slot part, the data part and a single text
    // for the level. Everything else a row normally holds is left out.
    engine::GameObject* row = engine::GameObject::Create("Row");
    engine::GameObject::Create("None", row->transform());
    engine::GameObject* data = engine::GameObject::Create("Data", row->transform());
    engine::GameObject* info = engine::GameObject::Create("Info", data->transform());
    auto* rank = engine::GameObject::Create("Rank", info->transform())->AddComponent<engine::ui::Text>();
    // The constructor renames the object to its index and leaves the members it finds no child for
    // empty instead of failing.
    HistoryData broken(row, 4);
    EXPECT_EQ(row->name(), "4");
    EXPECT_FALSE(broken.text_Round);
    EXPECT_FALSE(broken.Btn_Select);
    auto summary = std::make_shared<GameRecordViewData>();
    summary->playerLevel = 7;
    // No level has this file name, so the name lookup has to cope with finding nothing as well.
    summary->levelFileName = "no_such_level";
    broken.SetData(summary);
    // The one text that exists is still filled, so the missing ones before or after it do not stop
    // the rest.
    EXPECT_EQ(rank->text, "LV.7");
    EXPECT_TRUE(data->activeSelf());
    broken.SetData(nullptr);
    EXPECT_FALSE(data->activeSelf());
    HistoryData none(nullptr, 5);  // logged; every later use is skipped
    none.SetData(summary);
    none.SetSelect(true);
}

// A row filled at its widest (the longest level name, two-digit round and level, the longest play
// time and difficulty) draws every text on one line inside its box, and no text or the picture meets
// another: the three row kinds each.
TEST_F(TitleScreensTest, ARowsTextsAndPictureStandApartAtTheirWidest) {
    Click(Top<UIStart>()->btnContinue.get());
    UIHistory* history = Top<UIHistory>();
    ASSERT_NE(history, nullptr);
    auto widest = std::make_shared<GameRecordViewData>();
    widest->recordSprite =
        std::make_shared<engine::RgbImage>(engine::RgbImage{4, 2, std::vector<std::uint8_t>(24, 200)});
    widest->levelRound = 88;
    widest->playerLevel = 88;
    // 99 hours, 59 minutes and 59 seconds, or 359999 seconds: the largest time that fits two
    // digits for each part.
    widest->runTime = 99 * 3600 + 59 * 60 + 59;
    widest->gameDifficulty = GameDifficulty::Normal;
    widest->saveTime = 133590384000000000;
    std::size_t longest = 0;
    // Finds the longest level name in the table, so a longer one added later is tested without a
    // change here. Between equal lengths the first stays.
    for (const auto& level : GameGloble::tbLevelList.Items)
        if (level->Name.size() > longest) {
            longest = level->Name.size();
            widest->levelFileName = level->FileName;
        }
    // With no named level in the table the row would have no name to draw, and the test would pass
    // for the wrong reason.
    ASSERT_TRUE(widest->levelFileName.has_value());
    using engine::ui::TextAnchor;
    // The part of its box a text draws in.
    auto drawn = [](engine::ui::Text& text) {
        const engine::ui::Rect box = engine::ui::RectTransform::Of(text.gameObject())->worldRect();
        const float width = std::min(text.preferredWidth(), box.width);
        const float height = std::min(text.preferredHeight(), box.height);
        float x = box.x;
        const TextAnchor a = text.alignment;
        if (a == TextAnchor::UpperCenter || a == TextAnchor::MiddleCenter || a == TextAnchor::LowerCenter)
            x += (box.width - width) / 2;
        else if (a == TextAnchor::UpperRight || a == TextAnchor::MiddleRight || a == TextAnchor::LowerRight)
            x += box.width - width;
        return engine::ui::Rect{x, box.y + (box.height - height) / 2, width, height};
    };
    for (HistoryData* row :
         {history->GetHistory(0), history->AutoHistory.get(), history->LevelHistory.get()}) {
        SCOPED_TRACE(row->MainIndex);
        row->SetData(widest);
        // One frame lets the new texts and the picture take their places before they are measured.
        Engine::RunFrames(1);
        std::vector<std::pair<std::string, engine::ui::Rect>> parts = {
            {"Map", engine::ui::RectTransform::Of(row->imag_Map->gameObject())->worldRect()}};
        for (engine::ui::Text* text : {row->text_Record.get(), row->text_Round.get(), row->text_Name.get(),
                                       row->text_Rank.get(), row->text_Time.get(), row->text_Diff.get()}) {
            ASSERT_NE(text, nullptr);
            EXPECT_FALSE(text->text.empty()) << text->gameObject()->name();
            EXPECT_EQ(text->Layout().lines.size(), 1u) << text->text;
            // The text itself serves as the label, so a failure names the two parts that meet.
            parts.emplace_back(text->text, drawn(*text));
        }
        // Compares each pair once. The picture and six texts make seven parts, so 21 pairs per
        // row.
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                // Two parts meet only if the shared area has both width and height; edges that
                // merely touch are allowed.
                const engine::ui::Rect meet = parts[i].second.Intersect(parts[j].second);
                EXPECT_TRUE(meet.width <= 0 || meet.height <= 0) << parts[i].first << " / " << parts[j].first;
            }
    }
}

// The game's ending: the end scene shows its card without the loading screen; a click anywhere on it
// goes back to the title with the loading screen, and a second click before the switch is ignored.
TEST_F(TitleScreensTest, TheEndCardTakesOneClickBackToTheTitle) {
    // The second argument turns the loading screen off, which the check on Task_Loding below
    // confirms.
    engine::Task<void> end = Game::Enter("End", false);
    // Waits for the task and the card's log line together, so the clicks below do not arrive
    // before the scene can take them.
    ASSERT_TRUE(Engine::RunUntil([&] { return end.IsCompleted() && Count("EndScene shown") == 1; }, 600));
    EXPECT_FALSE(end.IsFaulted());
    EXPECT_FALSE(Game::Task_Loding.Valid());
    ASSERT_NE(EndScene::Instance(), nullptr);
    EXPECT_FALSE(StartBG::Instance());
    // Two full clicks at far corners, pressed on frames 0 and 3. The first shows that the place
    // does not matter, the second falls before the scene has changed.
    engine::ScriptedInput input =
        engine::ScriptedInput::Parse("0 down 0 1200 80\n1 up 0\n3 down 0 100 600\n4 up 0\n");
    // Six steps cover frames 0 to 5, one more than the last event at frame 4.
    for (int i = 0; i < 6; ++i) {
        input.Step();
        Engine::Step();
    }
    EXPECT_EQ(Count("EndScene back to the title"), 1);
    ASSERT_TRUE(Engine::RunUntil([&] { return Top<UIStart>() && Top<UIStart>()->isRuning; }, 900));
    // One title scene from the launch in SetUp and one from the click, as the capture holds both.
    EXPECT_EQ(Count("场景Start切换完成!"), 2);
    EXPECT_EQ(EndScene::Instance(), nullptr);
    EXPECT_TRUE(StartBG::Instance());
}

}  // namespace
