// The title-side menus on their real layouts in the real title scene: settings written at once,
// achievements and collection from the lifetime statistics, the rules pages, the update notes read
// at each opening, the guide picture's callback, and the error-log panel with its cache clear.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/GameGloble.h"
#include "data/GameStat.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/UserFolders.h"
#include "engine/ui/EventSystem.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "framework/GameSettings.h"
#include "framework/UISystem.h"
#include "game/Launcher.h"
#include "screens/UIStart.h"
#include "support/FreshUser.h"
#include "support/TempDir.h"
#include "support/TitleRun.h"
#include "ui/UIAchieve.h"
#include "ui/UIDebug.h"
#include "ui/UIExplain.h"
#include "ui/UIGuide.h"
#include "ui/UIMsgBox.h"
#include "ui/UISetting.h"

namespace fs = std::filesystem;
using engine::Engine;

namespace {

// Starts the real game up to the title screen for each test, with the shipped content and an empty
// user folder. A test then opens a panel through its title button or with Open, works its controls
// with Click, and compares the panel's fields with the settings, statistics, log or files behind
// them. Those live in process-wide objects, so tests that alter a root or a table put it back, and
// Reset runs on both sides of each test.
class MenuScreensTest : public ::testing::Test {
  protected:
    // Content and user folder must be in place before the launch reads them. The wrapper is needed
    // because an ASSERT inside LaunchToTitle leaves that function alone; with it SetUp stops as
    // well, and the test body is not run.
    void SetUp() override {
        Reset();
        testsupport::UseShippedContentAndFreshUser(tmp_.path());
        ASSERT_NO_FATAL_FAILURE(testsupport::LaunchToTitle());
    }
    // One test moves the content root into its temporary folder, so the shipped root is restored
    // before the reset and before that folder goes.
    void TearDown() override {
        engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
        Reset();
        engine::PlayerPrefs::Open("");
    }
    static void Reset() { testsupport::ResetRun(); }
    // Has to name the same folder the game was launched with, since the cache tests put files here
    // and expect the game to find them.
    fs::path User() const { return tmp_.path() / "user"; }
    template <class T>
    static T* Top() {
        return testsupport::TopPanel<T>();
    }
    template <class T>
    static T* Open() {
        // Pushing is asynchronous, so frames are stepped until the task completes, with a limit of
        // 60. The panel is then taken from the top of the stack and not from the task, which also
        // shows that it arrived there. EXPECT is used because ASSERT needs a function returning
        // void.
        engine::Task<T*> push = Game::UI()->Push<T>();
        EXPECT_TRUE(Engine::RunUntil([&] { return push.IsCompleted(); }, 60));
        return Top<T>();
    }
    // Invokes the handler directly, so neither the pointer position nor what covers the button
    // matters. The five frames let a panel opened or closed by the click settle. A null button
    // fails the test but returns from here alone, so callers check pointers they go on to use.
    static void Click(engine::ui::Button* button) {
        ASSERT_NE(button, nullptr);
        button->onClick.Invoke();
        Engine::RunFrames(5);
    }
    // Unlike the button, a toggle gets a pointer event, so its own click code decides whether its
    // state changes.
    static void Click(engine::ui::Toggle* toggle) {
        ASSERT_NE(toggle, nullptr);
        engine::ui::PointerEventData data;
        toggle->OnPointerClick(data);
        Engine::RunFrames(1);
    }
    // A live reference to the statistics. Writing to it does not redraw an open panel, so tests
    // set values before opening one or call its refresh.
    static GameStatData& Stats() { return *GameStat::Instance()->StatData; }

    TempDir tmp_{"menu_screens"};
    // Captures from construction on, which is before SetUp, so messages of the launch are in it
    // too.
    engine::LogCapture log_;
};

// ---- settings ----

TEST_F(MenuScreensTest, SettingsOpenOnTheScreenPageAndEveryControlWritesAtOnce) {
    Click(Top<UIStart>()->btnSettings.get());
    UISetting* s = Top<UISetting>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->mScreenView->activeSelf());
    EXPECT_FALSE(s->mAudioView->activeSelf());
    // Of the two screen panels the phone one is shown in this run, which is why the resolution
    // checks below use phoneResolutionToggles.
    EXPECT_FALSE(s->objPCScreenPanel->activeSelf());
    EXPECT_TRUE(s->objPhoneScreenPanel->activeSelf());
    ASSERT_EQ(s->qualityToggles.size(), 3u);
    ASSERT_EQ(s->speedToggles.size(), 3u);
    ASSERT_EQ(s->phoneResolutionToggles.size(), 2u);
    // The enum value serves as the index, so the toggles must stand in the layout in the order of
    // the enum: High and Two are both found at index 2.
    EXPECT_TRUE(s->qualityToggles[static_cast<int>(GameSettings::quality())]->isOn());
    EXPECT_TRUE(s->speedToggles[static_cast<int>(GameSettings::speed())]->isOn());

    // Sliders: the mixer and the stored preference follow at once.
    struct SliderCase {
        engine::ui::Slider* slider;
        const char* key;
        // A pointer to a member function lets one loop read back three different volumes, each
        // beside its slider and its key.
        float (AudioSystem::*get)() const;
    };
    const std::vector<SliderCase> sliders = {
        {s->mLable.mMaster.get(), "AudioMaster", &AudioSystem::GetMasterVolume},
        {s->mLable.mMusic.get(), "AudioMusic", &AudioSystem::GetMusicVolume},
        {s->mLable.mSound.get(), "AudioSound", &AudioSystem::GetSoundVolume}};
    for (const auto& c : sliders) {
        ASSERT_NE(c.slider, nullptr) << c.key;
        c.slider->setValue(0.5f);
        EXPECT_NEAR((Game::Audio()->*c.get)(), 0.5f, 0.01f) << c.key;
        // A missing key would read as -1 and fail, so a slider that moves the mixer without
        // storing is caught.
        EXPECT_NEAR(engine::PlayerPrefs::GetFloat(c.key, -1), 0.5f, 1e-4) << c.key;
    }

    // The page flags are 0 for the screen, 1 for audio and 2 for the other settings, where the
    // speed toggles are.
    Click(s->mFlags->GetMember(2)->mSelf.get());
    EXPECT_TRUE(s->mOtherView->activeSelf());
    Click(s->speedToggles[2].get());
    EXPECT_EQ(GameSettings::speed(), GameSpeed::Two);
    EXPECT_EQ(engine::PlayerPrefs::GetString("Game.GameSpeed"), "Two");
    // Choosing the toggle already on writes nothing.
    engine::PlayerPrefs::DeleteKey("Game.GameSpeed");
    // With the key removed, a write by this click would bring it back. Comparing values could not
    // show that, as the same "Two" would be written again.
    Click(s->speedToggles[2].get());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Game.GameSpeed"));

    ASSERT_TRUE(s->autoChangeRound);
    // The toggle must begin on, so that a single click means off; the reopened panel is checked
    // for the same state further down.
    ASSERT_TRUE(s->autoChangeRound->isOn());
    Click(s->autoChangeRound.get());
    EXPECT_FALSE(GameSettings::AutoChangeRound());

    Click(s->mFlags->GetMember(0)->mSelf.get());
    Click(s->phoneResolutionToggles[1].get());
    EXPECT_EQ(GameSettings::phoneResolution(), PhoneResolution::_1080P);
    // Choosing 720P again shows that the setting follows the toggles in both directions.
    Click(s->phoneResolutionToggles[0].get());
    EXPECT_EQ(GameSettings::phoneResolution(), PhoneResolution::_720P);

    // Closed and reopened with quality High: the third toggle is on, the sliders show what was stored.
    Click(s->mClose.get());
    ASSERT_NE(Top<UIStart>(), nullptr);
    // Changed while the panel is closed, so the toggle can be right later only if opening reads
    // the settings again.
    GameSettings::quality(Quality::High);
    Click(Top<UIStart>()->btnSettings.get());
    // The same object comes back, which means whatever it showed before is still in it until it is
    // refreshed.
    ASSERT_EQ(Top<UISetting>(), s);
    EXPECT_TRUE(s->qualityToggles[2]->isOn());
    // Turning the third toggle on must also turn off the others of its group.
    EXPECT_FALSE(s->qualityToggles[1]->isOn());
    EXPECT_FLOAT_EQ(s->mLable.mMusic->value(), 0.5f);
    EXPECT_FALSE(s->autoChangeRound->isOn());
    EXPECT_FALSE(s->objPCScreenPanel->activeSelf());

    Click(s->mFlags->GetMember(1)->mSelf.get());
    EXPECT_TRUE(s->mAudioView->activeSelf());
    EXPECT_FALSE(s->mScreenView->activeSelf());
}

TEST_F(MenuScreensTest, PanelsWithoutTheirChildrenOpenAndSkipWhatIsMissing) {
    // Placed under the real canvas so that the stretched rectangles of the bare panels have a
    // parent to fill.
    engine::GameObject* root = engine::GameObject::Create("Bare", Game::UI()->_Canvas->transform());
    // Each panel type with the layout name it is built under. The names differ because the check
    // below looks for them in one shared log, where another panel's line must not count.
    const std::vector<std::pair<std::string, std::string>> bare = {
        {"UISetting", "ui/bare_setting.xml"}, {"UIAchieve", "ui/bare_achieve.xml"},
        {"UIIcons", "ui/bare_icons.xml"},     {"UIExplain", "ui/bare_explain.xml"},
        {"UINotice", "ui/bare_notice.xml"},   {"UIGuide", "ui/bare_guide.xml"}};
    for (const auto& [type, name] : bare) {
        // Builds an object that holds the panel component and no children, for example
        // <UISetting/> inside P, so each child lookup of the panel comes back empty.
        engine::GameObject* go = engine::ui::LayoutFile::BuildText(
            "<Object name=\"P\"><RectTransform stretch=\"true\"/><" + type + "/></Object>", root->transform(),
            name);
        ASSERT_NE(go, nullptr) << type;
        auto* panel = go->GetComponent<UIPanel>();
        ASSERT_NE(panel, nullptr) << type;
        // Enter and Exit are called directly, without the panel stack, and the frames between them
        // give per-frame code a chance to touch a missing child.
        panel->Enter();
        Engine::RunFrames(3);
        panel->Exit();
        EXPECT_TRUE(log_.Contains(name + ": no child")) << type;
    }
}

// ---- achievements and collection ----

TEST_F(MenuScreensTest, AchievementTabsShowLocksCountsAndKeepSurplusRowsHidden) {
    Click(Top<UIStart>()->btnAchieve.get());
    UIAchieve* a = Top<UIAchieve>();
    ASSERT_NE(a, nullptr);
    // One tab for each kind of achievement; the first is on when the panel opens and shows the
    // gold rows.
    ASSERT_EQ(a->mFlags.size(), 8u);
    EXPECT_TRUE(a->mFlags[0]->isOn());
    // No progress: the two gold rows are locked.
    EXPECT_EQ(a->mDataNum->text, "0 / 2");
    // At least two, since rows are made as needed and kept; how many are visible is checked row by
    // row.
    ASSERT_GE(a->mAchieves.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(a->mAchieves[i]->mObj->activeSelf());
        EXPECT_TRUE(a->mAchieves[i]->mMark->gameObject()->activeSelf());
        // rfind with position 0 can match at the very start alone, so this asks whether the name
        // begins with "Achieve/".
        EXPECT_EQ(a->mAchieves[i]->mIcon->sprite.rfind("Achieve/", 0), 0u);
        EXPECT_FALSE(a->mAchieves[i]->mIcon->placeholder);
    }
    EXPECT_EQ(a->mAchieves[0]->mName->text, "小有积蓄");

    // 5000 gold finishes the first; the kill tab has one row: the second row stays, hidden.
    Stats().GetGoldSum = 6000;
    // The statistic was changed behind the open panel, so the refresh is asked for by hand. 6000
    // passes the first goal of 5000 and not the second, giving "1 / 2".
    a->RefreshData(AchievementType::GoldSum);
    EXPECT_EQ(a->mDataNum->text, "1 / 2");
    EXPECT_FALSE(a->mAchieves[0]->mMark->gameObject()->activeSelf());
    Click(a->mFlags[1].get());
    EXPECT_EQ(a->mDataNum->text, "0 / 1");
    EXPECT_TRUE(a->mAchieves[0]->mObj->activeSelf());
    EXPECT_FALSE(a->mAchieves[1]->mObj->activeSelf());
    // The second row object is hidden and not removed, ready for the next tab that needs it.
    EXPECT_EQ(a->mAchieves.size(), 2u);
    // No achievement has this type, so the count is "0 / 0" and the first row is hidden as well.
    a->RefreshData(AchievementType::None);
    EXPECT_EQ(a->mDataNum->text, "0 / 0");
    EXPECT_FALSE(a->mAchieves[0]->mObj->activeSelf());

    // A row without an icon name shows the "ach_None" picture.
    TbAchievementData* row = GameGloble::achievement.Items[2].get();
    // The row belongs to the shared table, so its icon name is saved here and put back at the end.
    // It is the one shown first on the gold tab.
    const std::string icon = row->icon;
    row->icon.clear();
    a->RefreshData(AchievementType::GoldSum);
    EXPECT_EQ(a->mAchieves[0]->mIcon->sprite, "Achieve/ach_None");
    EXPECT_FALSE(a->mAchieves[0]->mIcon->placeholder);
    row->icon = icon;
}

TEST_F(MenuScreensTest, TheCollectionListsShuHeroesAndCountsOnlyListedOwnedEntries) {
    // Adds an owned hero to the lifetime statistics. This must happen before the collection is
    // opened, because the panel takes its counts from there.
    auto own = [](int id) {
        auto a = std::make_shared<StatActorData>();
        a->actorID = id;
        Stats().OwnActorDatas.push_back(a);
    };
    own(2);
    own(11);  // a Wei hero: never listed, never counted
    // Holds a duplicate and an id with no treasure behind it: 3 counts once, 5 counts, 99 does
    // not, which gives the "2 / 8" below.
    Stats().OwnTreasureIDs = {3, 3, 5, 99};
    Click(Top<UIStart>()->btnIcons.get());
    UIIcons* icons = Top<UIIcons>();
    ASSERT_NE(icons, nullptr);
    // Eight heroes are listed whether owned or not. Of the two owned, id 2 is among them and id 11
    // is not, hence "1 / 8".
    ASSERT_EQ(icons->mActors.size(), 8u);
    for (const TbActorData* hero : icons->mActors)
        EXPECT_EQ(hero->country, 2) << hero->name;
    EXPECT_EQ(icons->mDataNum->text, "1 / 8");
    // An entry not owned keeps its slot but gives nothing away: question marks for the name, no
    // description and a blackened icon. An owned one shows its name and full colour.
    EXPECT_EQ(icons->mIcons[0]->mName->text, "???");
    EXPECT_EQ(icons->mIcons[0]->mDesc->text, "");
    EXPECT_EQ(icons->mIcons[0]->mIcon->color.r, 0);
    EXPECT_EQ(icons->mIcons[1]->mName->text, "陆沉");
    EXPECT_EQ(icons->mIcons[1]->mIcon->color.r, 1);

    // Heroes and treasures share the mIcons slots, so the same indices now show treasures and must
    // have been filled anew.
    Click(icons->mTreasureFlag.get());
    EXPECT_EQ(icons->mTreasures.size(), 8u);
    EXPECT_EQ(icons->mDataNum->text, "2 / 8");
    EXPECT_EQ(icons->mIcons[2]->mName->text, "澜州史略");
    EXPECT_EQ(icons->mIcons[0]->mName->text, "???");
    EXPECT_FALSE(icons->mIcons[2]->mIcon->placeholder);
}

// ---- rules, notes, guide ----

TEST_F(MenuScreensTest, RulesPagesAreHeadedParagraphsOneBlankLineApart) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> rows;
        std::string page;
    };
    // No row, one row and two rows. A paragraph is a red heading, a newline, the text and a
    // newline; the extra newline stands between two paragraphs and not after the last.
    const std::vector<Case> cases = {
        {{}, ""},
        {{{"甲", "一"}}, "<color=red><size=35>甲</size></color>\n一\n"},
        {{{"甲", "一"}, {"乙", "二"}},
         "<color=red><size=35>甲</size></color>\n一\n\n<color=red><size=35>乙</size></color>\n二\n"}};
    // A reference to the live table. The test rows get type None, for which the table has no rows
    // of its own, as the empty first case shows.
    auto& items = GameGloble::explain.Items;
    const std::size_t kept = items.size();
    for (const auto& c : cases) {
        for (const auto& [name, des] : c.rows) {
            auto row = std::make_unique<TbExplainData>();
            row->name = name;
            row->des = des;
            row->type = ExplainType::None;
            items.push_back(std::move(row));
        }
        EXPECT_EQ(UIExplain::PageText(ExplainType::None), c.page);
        // Drops the rows added for this case. Left in place, they would show up in the next one,
        // and "甲" would appear twice.
        items.resize(kept);
    }

    UIExplain* explain = Open<UIExplain>();
    ASSERT_NE(explain, nullptr);
    ASSERT_EQ(explain->mFlags.size(), 8u);
    Click(explain->mFlags[3].get());
    EXPECT_EQ(explain->mDataMsg->text, UIExplain::PageText(ExplainType::Weapon));
    Click(explain->mBtnClose.get());
    // Opened again after the fourth tab was chosen: the panel must return to its first tab instead
    // of keeping the last choice.
    explain = Open<UIExplain>();
    EXPECT_TRUE(explain->mFlags[0]->isOn());
    EXPECT_EQ(explain->mDataMsg->text, UIExplain::PageText(ExplainType::Rule));
    // Comparing with PageText would also pass if both were empty, so a phrase from the real rules
    // is looked for as well.
    EXPECT_NE(explain->mDataMsg->text.find("胜利条件"), std::string::npos);
}

TEST_F(MenuScreensTest, TheNotesAreReadAgainAtEachOpeningAndAMissingFileKeepsTheText) {
    // A content root of our own, with the real catalog and layouts and notes we can change.
    const fs::path content = tmp_.path() / "content";
    fs::create_directories(content / "streaming" / "Data");
    // Without the recursive option a folder is copied with its direct files and not its
    // subfolders. The target's parent must exist, which the line above sees to.
    fs::copy(TAVREL_SOURCE_DIR "/assets/catalog", content / "catalog");
    fs::copy(TAVREL_SOURCE_DIR "/assets/ui", content / "ui");
    const std::string notes = (content / "streaming" / "Data" / "UpdateLog.txt").string();
    engine::WriteFileAtomic(notes, std::string("第一版"));
    // Switched after the title is up, so the launch used the shipped content and the notes panel
    // reads from here. TearDown switches back.
    engine::Paths::SetContentRoot(content.string());

    struct Step {
        const char* file;  // null: the file is gone
        const char* shown;
    };
    // The second step fails if the text is cached from the first opening. The third removes the
    // file and expects the text of the second step to stand.
    for (const Step& step : {Step{"第一版", "第一版"}, Step{"第二版", "第二版"}, Step{nullptr, "第二版"}}) {
        if (step.file)
            engine::WriteFileAtomic(notes, std::string(step.file));
        else
            fs::remove(notes);
        Click(Top<UIStart>()->btnNotice.get());
        UINotice* notice = Top<UINotice>();
        ASSERT_NE(notice, nullptr);
        // Gives the reading of the file time to finish before the text is compared.
        Engine::RunFrames(5);
        EXPECT_EQ(notice->mContent->text, step.shown);
        Click(notice->mBtnClose.get());
    }
    EXPECT_TRUE(log_.Contains("UINotice LoadNotice Data/UpdateLog.txt"));
}

TEST_F(MenuScreensTest, GuidePicturesContinueOnceEachAndAnUnknownKeyStillContinues) {
    int first = 0, second = 0, unknown = 0;
    UIGuide* guide = Open<UIGuide>();
    ASSERT_NE(guide, nullptr);
    // The first picture's callback opens the second, which keeps its own callback.
    std::optional<engine::Task<UIGuide*>> reopen;
    // The callback runs when the guide closes. It pushes the same panel again and sets a new
    // callback while the first is still running, so the panel must let go of the old one before
    // calling it; clearing it afterwards would lose the second.
    guide->SetImage("Guide/Guide_Move.png", [&] {
        ++first;
        reopen = Game::UI()->Push<UIGuide>();
        guide->SetImage("Guide/Guide_Attack.png", [&] { ++second; });
    });
    Engine::RunFrames(5);
    // The sprite name is the key given to SetImage with "UIGuide/" in front.
    EXPECT_EQ(guide->mImage->sprite, "UIGuide/Guide/Guide_Move.png");
    EXPECT_FLOAT_EQ(guide->mImage->rectTransform()->sizeDelta.x, 640);
    Click(guide->mBtnClose.get());
    // reopen is empty if the callback never ran, so it is tested first and the wait is skipped in
    // that case.
    ASSERT_TRUE(reopen && Engine::RunUntil([&] { return reopen->IsCompleted(); }, 30));
    ASSERT_EQ(Top<UIGuide>(), guide);
    EXPECT_TRUE(guide->isRuning);
    EXPECT_EQ(guide->mImage->sprite, "UIGuide/Guide/Guide_Attack.png");
    Click(guide->mBtnClose.get());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // Once its guide is closed the picture is no longer registered, so pictures do not pile up
    // from one guide to the next.
    EXPECT_FALSE(engine::ui::Sprites::Has("UIGuide/Guide/Guide_Attack.png"));

    // No picture under the key: closing still continues; the next opening sets no callback, runs none.
    guide = Open<UIGuide>();
    guide->SetImage("Guide/Nothing.png", [&] { ++unknown; });
    Engine::RunFrames(5);
    // The image is left without a sprite instead of keeping the previous guide's picture.
    EXPECT_EQ(guide->mImage->sprite, "");
    Click(guide->mBtnClose.get());
    // Opened without SetImage. If the used callback had stayed behind, closing would run it again
    // and unknown would become 2.
    guide = Open<UIGuide>();
    Click(guide->mBtnClose.get());
    EXPECT_EQ(unknown, 1);
    EXPECT_EQ(first + second, 2);
    EXPECT_TRUE(log_.Contains("UIGuide SetImage Guide/Nothing.png"));
}

// ---- error log ----

TEST_F(MenuScreensTest, TheErrorPanelOpensOnErrorsOnlyAndStopsPastItsCap) {
    // The panel exists from the start and is hidden through its alpha, so 0 below means closed and
    // 1 means open.
    auto* debug = dynamic_cast<UIDebug*>(Game::UI()->_Debug.get());
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->Alpha(), 0);
    EXPECT_EQ(debug->Sorting(), 110);
    EXPECT_FALSE(debug->mBtnBackup->gameObject()->activeSelf());
    struct Case {
        engine::LogType type;
        std::string text;
        bool opens;
    };
    // Plain lines and warnings do not open the panel, nor do errors that mention GLSL or
    // IDXGIResource; the padded text shows that the word is found in the middle of a line too.
    const std::vector<Case> cases = {{engine::LogType::Log, "plain", false},
                                     {engine::LogType::Warning, "careful", false},
                                     {engine::LogType::Error, "GLSL link failed", false},
                                     {engine::LogType::Error, "x IDXGIResource y", false},
                                     {engine::LogType::Error, "boom", true},
                                     {engine::LogType::Assert, "assert", true},
                                     {engine::LogType::Exception, "[Exception]t ex:bad", true}};
    for (const auto& c : cases) {
        // Closed before each line, so an alpha of 1 can come from this case alone.
        debug->Exit();
        engine::Log::Write(c.type, c.text);
        EXPECT_EQ(debug->Alpha() == 1, c.opens) << c.text;
        EXPECT_EQ(debug->mDebugInfo->text.find(c.text) != std::string::npos, c.opens) << c.text;
    }
    // Still there after later cases closed the panel and added to it: Exit hides the text and does
    // not clear it.
    EXPECT_NE(debug->mDebugInfo->text.find("<color=red>boom\n\n</color>"), std::string::npos);

    Click(debug->mBtnClose.get());
    EXPECT_EQ(debug->Alpha(), 0);
    // A flood: the text stops growing once past 1000 units, and a closed panel stays closed.
    for (int i = 0; i < 200; ++i)
        engine::Log::Error("错误" + std::to_string(i));
    const std::string capped = debug->mDebugInfo->text;
    // Closed once more with the text already at its cap, to show that a further error neither adds
    // to it nor opens the panel.
    Click(debug->mBtnClose.get());
    engine::Log::Error("one more");
    EXPECT_EQ(debug->mDebugInfo->text, capped);
    EXPECT_EQ(debug->Alpha(), 0);
    // size counts bytes, and these characters take three each in UTF-8. 1000 of them make 3000
    // bytes, which leaves room for the message that crossed the cap.
    EXPECT_LT(capped.size(), 4000u);
}

TEST_F(MenuScreensTest, TheCacheClearAsksFirstAndKeepsTheRecordsAndLooseFiles) {
    auto* debug = dynamic_cast<UIDebug*>(Game::UI()->_Debug.get());
    ASSERT_NE(debug, nullptr);
    for (const char* dir : {"Record", "Cache", "OldRecordBackup"}) {
        // The file lies two levels down, so deleting a folder has to go through its whole content.
        fs::create_directories(User() / dir / "inner");
        engine::WriteFileAtomic((User() / dir / "inner" / "f.dat").string(), std::string("x"));
    }
    engine::WriteFileAtomic((User() / "loose.txt").string(), std::string("x"));

    // "No" deletes nothing.
    Click(debug->mBtnClear.get());
    // The button opens a question first; nothing may be deleted until it is answered.
    UIMsgBox* box = Top<UIMsgBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->mBox->mContent->text, "是否清理缓存？存档不会删除。");
    Click(box->mBox->mBtnNo.get());
    EXPECT_TRUE(fs::exists(User() / "Cache"));
    EXPECT_NE(debug->mDebugInfo->text, "清理完成，请重启游戏!");

    Click(debug->mBtnClear.get());
    ASSERT_NE(Top<UIMsgBox>(), nullptr);
    Click(Top<UIMsgBox>()->mBox->mBtnYes.get());
    EXPECT_TRUE(fs::exists(User() / "Record" / "inner" / "f.dat"));
    EXPECT_TRUE(fs::exists(User() / "loose.txt"));
    EXPECT_FALSE(fs::exists(User() / "Cache"));
    // This clear keeps the folder named exactly "Record", whereas the launcher's cleaning at a
    // version change also keeps names that merely contain it.
    EXPECT_FALSE(fs::exists(User() / "OldRecordBackup"));
    EXPECT_EQ(debug->mDebugInfo->text, "清理完成，请重启游戏!");
    EXPECT_EQ(debug->Alpha(), 1);
}

TEST_F(MenuScreensTest, TheCacheClearWorksUnderARecordPathAndNeverOutsideAGameRoot) {
    auto* debug = dynamic_cast<UIDebug*>(Game::UI()->_Debug.get());
    ASSERT_NE(debug, nullptr);
    // A root whose own path holds "Record".
    const fs::path root = tmp_.path() / "MyRecords";
    fs::create_directories(root / "Cache");
    // The marker is what makes this folder count as the game's own; the foreign folder below goes
    // without it.
    engine::WriteFileAtomic((root / engine::UserFolders::kOwnedMarker).string(), std::string("x"));
    engine::Paths::SetUserRoot(root.string());
    EXPECT_TRUE(debug->ClearCache());
    EXPECT_FALSE(fs::exists(root / "Cache"));
    // The test did not create this folder, so setting the root or clearing the cache has to have
    // made it.
    EXPECT_TRUE(fs::exists(root / "Record"));

    // A folder the game did not make: nothing goes, and no completion text.
    const fs::path foreign = tmp_.path() / "foreign";
    fs::create_directories(foreign / "Cache");
    engine::Paths::SetUserRoot(foreign.string());
    // The successful clear above left its completion message here, which would hide whether the
    // refused one wrote it again.
    debug->mDebugInfo->text.clear();
    EXPECT_FALSE(debug->ClearCache());
    EXPECT_TRUE(fs::exists(foreign / "Cache"));
    EXPECT_EQ(debug->mDebugInfo->text.find("清理完成"), std::string::npos);
    // Back to the fixture's folder, so that the reset in TearDown does not run against the foreign
    // one.
    engine::Paths::SetUserRoot(User().string());
}

}  // namespace
