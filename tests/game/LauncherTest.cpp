/*
 * Checks the launcher in three stages: cleaning old folders out of a user folder, reading the
 * launcher record from JSON, and running the first scene headless until its first group is
 * entered. The cleaning and record tests call one launcher function on files they have just
 * written. The start-up tests share a fixture that points the engine's process-wide content root,
 * user root, preferences and hardware info at known values, then starts the game and reads the
 * result from the log, the object tree and the global tables. Since that state outlives a test,
 * the fixture resets it before and after.
 */
#include "game/Launcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "battle/BattleScreens.h"
#include "battle/BattleStandIns.h"
#include "data/GameGloble.h"
#include "data/GameManager.h"
#include "data/GameRecordFileHandler.h"
#include "data/GameRecordManager.h"
#include "data/GameStat.h"
#include "data/SdkManager.h"
#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/platform/UserFolders.h"
#include "engine/render/Camera.h"
#include "framework/CameraSystem.h"
#include "framework/GameSettings.h"
#include "framework/RunReset.h"
#include "presentation/ActorFeedback.h"
#include "presentation/EffectManager.h"
#include "presentation/NumberAnimationManager.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Creates missing parents too and accepts a folder that already exists; a real failure throws and
// ends the test.
void MakeDir(const fs::path& p) {
    fs::create_directories(p);
}
// The ASSERT leaves this helper alone, so after a failed write the calling test is marked failed
// but runs on.
void MakeFile(const fs::path& p) {
    ASSERT_TRUE(engine::WriteFileAtomic(p.string(), "x"));
}
// Without this marker file in its root a folder is refused by ClearStaleFolders, so a test that
// expects deletions has to call this first.
void Mark(const fs::path& root) {
    MakeFile(root / engine::UserFolders::kOwnedMarker);
}

TEST(LauncherCleanUp, DeletesOnlyRealNonRecordFoldersOfAMarkedFolder) {
    TempDir tmp("tavrel_cleanup");
    const fs::path root = tmp.path() / "data";
    const fs::path outside = tmp.path() / "outside";
    // "OldRecordBackup" holds "Record" inside a longer name and is kept, while "record" differs in
    // case alone and goes. "Texture/Deep" makes the deletion go through more than one level.
    for (const char* dir : {"Data", "Texture/Deep", "Record", "OldRecordBackup", "record"})
        MakeDir(root / dir);
    MakeFile(root / "Texture/Deep/a.png");
    MakeFile(root / "loose.txt");
    MakeDir(outside);
    MakeFile(outside / "keep.txt");
    // The link points to a folder beside the root. A cleaner that followed it would take keep.txt
    // along, so both the link and the file behind it are checked below.
    fs::create_directory_symlink(outside, root / "Linked");
    Mark(root);

    Launcher::ClearStaleFolders(root.string());

    EXPECT_FALSE(fs::exists(root / "Data"));
    EXPECT_FALSE(fs::exists(root / "Texture"));
    EXPECT_FALSE(fs::exists(root / "record"));  // the test for "Record" is case-sensitive
    EXPECT_TRUE(fs::exists(root / "Record"));
    EXPECT_TRUE(fs::exists(root / "OldRecordBackup"));
    EXPECT_TRUE(fs::exists(root / "loose.txt"));
    EXPECT_TRUE(fs::is_symlink(root / "Linked"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

// The name test must look at the folder's own name. Matched against the whole path,
// "MyRecordGames" would count as a record and Data would stay.
TEST(LauncherCleanUp, ADataFolderUnderAPathHoldingRecordIsStillCleaned) {
    TempDir tmp("tavrel_cleanup_parent");
    const fs::path root = tmp.path() / "MyRecordGames";
    MakeDir(root / "Data");
    MakeDir(root / "Record");
    Mark(root);
    Launcher::ClearStaleFolders(root.string());
    EXPECT_FALSE(fs::exists(root / "Data"));
    EXPECT_TRUE(fs::exists(root / "Record"));
}

TEST(LauncherCleanUp, RefusesUnmarkedRelativeAndMissingFolders) {
    TempDir tmp("tavrel_cleanup_refused");
    const fs::path root = tmp.path() / "data";
    MakeDir(root / "Data");
    // Three refusals: an absolute folder without the marker, a relative path and an empty one. The
    // capture is made anew in each pass, so a line from an earlier path cannot satisfy the check
    // for a later one.
    for (const std::string& path : {root.string(), std::string("relative/data"), std::string()}) {
        engine::LogCapture log;
        Launcher::ClearStaleFolders(path);
        EXPECT_TRUE(log.Contains("Stale folders kept")) << path;
    }
    EXPECT_TRUE(fs::exists(root / "Data"));
}

// The launcher data of a hand-edited file: a field of the wrong kind (a flag as text, a difficulty
// that is none) keeps the record's value with a line naming it, and the others load; a file that is no
// JSON object changes nothing.
TEST(LauncherData, AFieldOfTheWrongKindKeepsItsValueAndTheOthersLoad) {
    TempDir tmp("tavrel_launcher_data");
    const std::string path = tmp.File("Launcher.json");
    ASSERT_TRUE(engine::WriteFileAtomic(path, R"({"_Style": "Fight", "isSDK": "yes", "IsTest": true, )"
                                              R"("gameDifficulty": "Brutal", "LevelName": "002"})"));
    // A record of its own, apart from Game::Instance. The values expected below for isSDK,
    // gameDifficulty and Version are those it is constructed with, as the file gives the first two
    // in an unusable form and leaves out the third.
    Game game;
    engine::LogCapture log;
    Launcher::LoadLauncherData(game, path);
    EXPECT_EQ(game._Style, "Fight");
    EXPECT_FALSE(game.isSDK);
    EXPECT_TRUE(game.IsTest);
    EXPECT_EQ(game.gameDifficulty, GameDifficulty::Simple);
    EXPECT_EQ(game.LevelName, "002");
    EXPECT_EQ(game.Version, "0.0.0");
    EXPECT_EQ(log.Count("field isSDK has a value of the wrong kind"), 1);
    EXPECT_EQ(log.Count("field gameDifficulty has a value of the wrong kind"), 1);

    // Valid JSON, but an array at the top. The same record is loaded again, so "Fight" from the
    // first load shows that nothing was reset.
    ASSERT_TRUE(engine::WriteFileAtomic(path, R"(["Hard"])"));
    Launcher::LoadLauncherData(game, path);
    EXPECT_EQ(game._Style, "Fight");
    EXPECT_TRUE(log.Contains("not a JSON object"));
}

// Runs the first scene headless, as tavrel does, on the campaign's content.
class LauncherStartUp : public ::testing::Test {
  protected:
    // The user folder is created and marked before it becomes the user root, because a start with
    // a changed version cleans it and would refuse an unmarked one. The preference file lies
    // beside that folder, outside the tree being cleaned. The fixed hardware info keeps the start
    // from depending on the machine that runs the test.
    void SetUp() override {
        RunReset::ResetForNewRun();
        engine::Screen::Reset();
        engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
        user_ = tmp_.path() / "user";
        MakeDir(user_);
        Mark(user_);
        engine::Paths::SetUserRoot(user_.string());
        engine::PlayerPrefs::Open((tmp_.path() / "prefs.json").string());
        engine::SystemInfo::SetOverride(engine::HardwareInfo{4, 4096, 1024});
    }
    // Runs while tmp_ still exists, since members are destroyed after TearDown; the preferences
    // are therefore switched away from their file before its folder goes.
    void TearDown() override {
        RunReset::ResetForNewRun();
        engine::PlayerPrefs::Open("");
        engine::SystemInfo::SetOverride(std::nullopt);
        engine::Screen::Reset();
    }
    // Loads the first scene, lets `tweak` change the record as the scene data would, and steps frames
    // until the first group is entered.
    bool StartUp(const std::function<void(Game&)>& tweak = {}) {
        // A test may start the game several times. An old completion line left in the log would
        // end the wait below before the new scene had run.
        log_.Clear();
        Launcher::RegisterFirstScene();
        engine::SceneManager::LoadScene(Launcher::kFirstScene);
        // Game::Instance has to exist once LoadScene returns. The change is made before the first
        // frame is stepped, so the launcher's work in those frames sees it.
        if (tweak)
            tweak(*Game::Instance);
        // Matches the tail of the message for whichever group is entered. The result is false if
        // the line has not appeared within the limit of 120, which callers turn into a failure.
        return engine::Engine::RunUntil([&] { return log_.Contains("切换完成!"); }, 120);
    }

    TempDir tmp_{"tavrel_launcher"};
    fs::path user_;
    engine::LogCapture log_;
};

TEST_F(LauncherStartUp, ReachesTheFirstGroupWithItsManagersAndNoServices) {
    ASSERT_TRUE(StartUp());
    EXPECT_TRUE(log_.Contains("GameManager Init...."));
    EXPECT_TRUE(log_.Contains("场景Logo切换完成!"));
    EXPECT_EQ(log_.Count("[Exception]"), 0);
    engine::GameObject* manager = engine::GameObject::Find("GameManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(manager->GetComponent<GameRecordManager>(), nullptr);
    // The component on the manager object and the singleton must be one and the same, or records
    // would be handled through two objects.
    EXPECT_EQ(manager->GetComponent<GameRecordFileHandler>(), GameRecordFileHandler::Instance());
    EXPECT_NE(GameRecordFileHandler::Instance(), nullptr);
    EXPECT_NE(manager->GetComponent<GameStat>(), nullptr);
    EXPECT_NE(engine::GameObject::Find("EffectManager"), nullptr);
    EXPECT_TRUE(engine::Templates::Has("MapItem/Block_Grass"));  // map items load by key from now on
    // Two separate objects whose names differ in case alone; both depend on isSDK, which this
    // start leaves as it is.
    EXPECT_EQ(engine::GameObject::Find("SdkManager"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("SDKManager"), nullptr);
    EXPECT_EQ(Game::Instance->_Style, "Logo");
    ASSERT_NE(Game::Scene(), nullptr);
    ASSERT_NE(Game::Camera(), nullptr);
    // The interface camera draws after the scene's camera and leaves its picture, until a card asks
    // it to clear to its plain background.
    const engine::Camera* face = Game::Camera()->UI();
    ASSERT_TRUE(face && face->isActiveAndEnabled() && engine::Camera::main());
    EXPECT_GT(face->depth, engine::Camera::main()->depth);
    EXPECT_FALSE(face->ClearsToColor());
}

TEST_F(LauncherStartUp, ServicesSwitchCreatesBothServiceObjects) {
    ASSERT_TRUE(StartUp([](Game& game) { game.isSDK = true; }));
    EXPECT_NE(engine::GameObject::Find("SdkManager"), nullptr);
    EXPECT_NE(engine::GameObject::Find("SDKManager"), nullptr);
    ASSERT_NE(SDK::SdkManager::Instance(), nullptr);
    EXPECT_EQ(SDK::SdkManager::Instance()->userInfo.LocalUserId.size(), 32u);
}

TEST_F(LauncherStartUp, VersionChangeClearsStaleFoldersAndStoresTheVersion) {
    // Cache stands for a stale folder and Record for one to keep. The preference file is new, so
    // no earlier run has stored 1.2.0.
    MakeDir(user_ / "Cache");
    MakeDir(user_ / "Record");
    ASSERT_TRUE(StartUp([](Game& game) { game.Version = "1.2.0"; }));
    EXPECT_FALSE(fs::exists(user_ / "Cache"));
    EXPECT_TRUE(fs::exists(user_ / "Record"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("LastRunVersion", ""), "1.2.0");
}

TEST_F(LauncherStartUp, SameVersionKeepsEveryFolder) {
    MakeDir(user_ / "Cache");
    // No tweak is passed, so the record keeps its own version, and with a fresh preference file
    // that must not count as a change.
    ASSERT_TRUE(StartUp());
    EXPECT_TRUE(fs::exists(user_ / "Cache"));
}

TEST_F(LauncherStartUp, TallScreensAreCutTo720LinesKeepingTheAspect) {
    struct Case {
        int w, h, expectW, expectH;
    };
    // The height is brought down to 720 and the width scaled with it: 2400 * 720 / 1080 = 1600,
    // and 1280 * 720 / 721 = 1278.2, stored as 1278. Exactly 720 lines is the limit and stays
    // untouched.
    for (const Case c :
         {Case{2400, 1080, 1600, 720}, Case{1280, 721, 1278, 720}, Case{1280, 720, 1280, 720}}) {
        // Takes down the previous case's run. The resolution is set after it and before the start,
        // because the start does the cutting.
        RunReset::ResetForNewRun();
        engine::Screen::SetResolution(c.w, c.h, false);
        ASSERT_TRUE(StartUp());
        EXPECT_EQ(engine::Screen::width(), c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(engine::Screen::height(), c.expectH) << c.w << "x" << c.h;
    }
}

TEST_F(LauncherStartUp, ABrokenTableStaysEmptyAndTheGameStillEntersItsFirstGroup) {
    const fs::path content = tmp_.path() / "content";
    // The whole content is copied so that the damage stays out of the shipped assets.
    fs::copy(TAVREL_SOURCE_DIR "/assets", content, fs::copy_options::recursive);
    const fs::path broken = content / "resources/Table/tb_props.csv";
    std::string text = engine::ReadTextFile(broken.string()).value();
    // Puts an opening quote at the start of the line after the header. Were there no newline, find
    // would give npos, and npos + 1 wraps to 0, the start of the text.
    text.insert(text.find('\n') + 1, "\"unclosed,");
    ASSERT_TRUE(engine::WriteFileAtomic(broken.string(), text));
    engine::Paths::SetContentRoot(content.string());

    ASSERT_TRUE(StartUp());
    EXPECT_TRUE(log_.Contains("Load Data Error. Table:"));
    EXPECT_TRUE(GameGloble::props.Items.empty());
    // A second table that did load shows that the failure stays within the broken one.
    EXPECT_FALSE(GameGloble::weapons.Items.empty());
    EXPECT_TRUE(log_.Contains("场景Logo切换完成!"));
}

TEST_F(LauncherStartUp, NewGameRestartsAtTheFirstLevel) {
    ASSERT_TRUE(StartUp());
    // Moved off the first level beforehand, so that "001" below can come from StartNewGame alone.
    GameGloble::NextLevel = "003";
    GameManager::Instance()->StartNewGame(GameDifficulty::Hard);
    EXPECT_EQ(GameGloble::NextLevel, "001");
    EXPECT_EQ(GameGloble::gameDifficulty, GameDifficulty::Hard);
    EXPECT_TRUE(log_.Contains("GameManager StartNewGame(Hard)"));
    ASSERT_TRUE(GameRecordManager::Instance()->NowGameRecordData);
    EXPECT_EQ(GameRecordManager::Instance()->NowGameRecordData->gold, 100);
}

TEST_F(LauncherStartUp, TheUnitsFeedbackReachesTheLogTheNumbersAndTheEffectPool) {
    ASSERT_TRUE(StartUp());
    ASSERT_NE(dynamic_cast<ActorFeedback*>(IActorFeedback::Installed()), nullptr);
    // The line list is shared, so it is emptied to make the front entry the one sent next.
    UIFightStandInHud().lines.clear();
    IActorFeedback::HintInfo("获得：<color=green>金钱</color>x5");
    ASSERT_FALSE(UIFightStandInHud().lines.empty());
    EXPECT_EQ(UIFightStandInHud().lines.front(), "获得：<color=green>金钱</color>x5");

    auto* numbers = engine::GameObject::Create("Numbers")->AddComponent<NumberAnimationManager>();
    // Gives the new component a frame before a number is sent to it.
    engine::Engine::Step();
    IActorFeedback::Number("-7", NumberType::Hit, {0, 1, 0}, 0);
    EXPECT_EQ(numbers->transform()->children().size(), 1u);

    engine::GameObject* unit = engine::GameObject::Create("Unit");
    engine::GameObject* shown = nullptr;
    // The coroutine takes its pointers as parameters, which are copied into its frame; captures
    // would stay in the lambda object. It writes through out when the effect is ready, so shown
    // must outlive the task.
    auto play = [](engine::GameObject* parent, engine::GameObject** out) -> engine::Task<void> {
        *out = co_await IActorFeedback::Installed()->PlayEffect("Effect_State_DuQi", parent, {0, 1, 0}, 0);
    };
    engine::Start(play(unit, &shown));
    engine::Engine::RunFrames(2);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name(), "Effect_State_DuQi");
    EXPECT_EQ(shown->transform()->parent(), unit->transform());
    // Recovering hands the effect back to the pool, where it is idle, rather than destroying it;
    // shown therefore remains valid for the next check.
    IActorFeedback::Installed()->RecoverEffect(shown);
    EXPECT_TRUE(EffectManager::Instance()->IsIdle(shown));
}

}  // namespace
