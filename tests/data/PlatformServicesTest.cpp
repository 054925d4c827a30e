/*
 * Checks sign-in, age verification, analytics and level statistics against StoreStandIn, a
 * scripted store that records what it is asked to do. A test scripts the store's answers, creates
 * an SdkManager, calls it and then compares the callbacks collected in answers_ with the store's
 * counters and the captured log. The client id comes from an environment variable that has to be
 * set before the manager's Init, because without a valid one there is no store channel. Store,
 * preferences, engine and Game::Instance are global, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "data/DotHelper.h"
#include "data/SDKStats.h"
#include "data/SdkManager.h"
#include "data/SteamSdk.h"
#include "data/StoreStandIn.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/ApplicationFocus.h"
#include "engine/platform/PlayerPrefs.h"
#include "framework/Game.h"
#include "support/TempDir.h"

namespace {

using SDK::SdkManager;
using SDK::StoreStandIn;
using Answer = std::pair<bool, std::string>;

// A client id made for the test run only: 18 letters and digits.
std::string TestClientId() {
    // One fixed letter plus 17 computed ones. Since 7 and 26 share no factor, the 17 letters all
    // differ; the first two are d and k.
    std::string id = "t";
    for (int i = 0; i < 17; ++i)
        id += static_cast<char>('a' + (i * 7 + 3) % 26);
    return id;
}

// Owns the temporary preferences file and the log capture. Both last for the whole test, also
// across an Engine::Reset inside it, so log counts add up over several managers.
class PlatformServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::PlayerPrefs::Open(PrefsPath());
        StoreStandIn::Instance().Reset();
        setenv("TAVREL_STORE_CLIENT_ID", TestClientId().c_str(), 1);
    }
    void TearDown() override {
        engine::Engine::Reset();
        unsetenv("TAVREL_STORE_CLIENT_ID");
        // Preferences leave the temporary file here, before the members are destroyed and tmp_
        // with them.
        engine::PlayerPrefs::Open("");
        StoreStandIn::Instance().Reset();
        Game::Instance = nullptr;
    }
    std::string PrefsPath() const { return tmp_.File("prefs.json"); }

    // A manager on its own object, initialised as the start-up does.
    SdkManager* MakeManager() {
        engine::GameObject* go = engine::GameObject::Create("SdkManager");
        SdkManager* manager = go->AddComponent<SdkManager>();
        manager->DebugLog = true;
        manager->Init("1.2.3");
        return manager;
    }
    SDK::SdkCallback Record() {
        // The callback points at the fixture and appends in order of arrival, so comparing
        // answers_ checks number, order and text together.
        return [this](bool ok, const std::string& message) { answers_.emplace_back(ok, message); };
    }
    bool RunUntilAnswers(std::size_t count) {
        // The count is a minimum: the wait ends as soon as that many answers are in, and later
        // ones may still follow.
        return engine::Engine::RunUntil([&] { return answers_.size() >= count; }, 10);
    }

    TempDir tmp_{"platform_services"};
    engine::LogCapture log_;
    std::vector<Answer> answers_;
    StoreStandIn& store_ = StoreStandIn::Instance();
};

// The id is 32 lowercase hex digits and lives in the preferences. The same file gives the same id
// to a new manager, and a different file leads to a new id.
TEST_F(PlatformServicesTest, LocalUserIdIsMadeOnceAndKeptAcrossRuns) {
    SdkManager* first = MakeManager();
    const std::string id = first->userInfo.LocalUserId;
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(SdkManager::UserId(), id);
    // The save comes before the reset, because the second manager has to find the id in the
    // reopened file.
    ASSERT_TRUE(engine::PlayerPrefs::Save());

    engine::Engine::Reset();
    engine::PlayerPrefs::Open(PrefsPath());
    EXPECT_EQ(MakeManager()->userInfo.LocalUserId, id);

    engine::Engine::Reset();
    engine::PlayerPrefs::Open(tmp_.File("other.json"));
    EXPECT_NE(MakeManager()->userInfo.LocalUserId, id);
}

// The first answer is a progress notice with false, so false alone does not mean that verification
// failed. The callback then stays registered: two 500 codes give two successes and enter the game
// twice. Code 1030 refuses a minor, an unknown code such as 7 gives false with no text, and no
// code leaves only the notice.
TEST_F(PlatformServicesTest, VerificationCodesAnswerTheKeptCallback) {
    struct Case {
        std::vector<int> codes;
        std::vector<Answer> answers;
        int entered;
    };
    const std::vector<Case> cases = {
        {{500, 500},
         {{false, "开始实名认证..."},
          {true, "验证成功，当前可以进行游戏"},
          {true, "验证成功，当前可以进行游戏"}},
         2},
        {{1030}, {{false, "开始实名认证..."}, {false, "未成年玩家当前无法进行游戏"}}, 0},
        {{7}, {{false, "开始实名认证..."}, {false, ""}}, 0},
        {{}, {{false, "开始实名认证..."}}, 0},
    };
    SdkManager* manager = MakeManager();
    for (const Case& c : cases) {
        answers_.clear();
        // One manager serves all the cases, so the counter and the answers start again for each of
        // them.
        store_.enteredGame = 0;
        store_.AnswerVerification(c.codes);
        manager->AntiVerify("player", Record());
        // No frames are run before this check, so the answers have to arrive within the call.
        EXPECT_EQ(answers_, c.answers);
        EXPECT_EQ(store_.enteredGame, c.entered);
        for (int code : c.codes)
            EXPECT_TRUE(log_.Contains("Code:" + std::to_string(code)));
    }
    EXPECT_TRUE(log_.Contains("[SDK.TapTap.TapTapSdk] 开始防沉迷验证，UserId：player"));
}

TEST_F(PlatformServicesTest, SignInVerifiesTheIdSignedIn) {
    // The local id is set to g1 before the manager exists and differs from the store's u1, so the
    // checks below can tell which of the two was sent for verification.
    engine::PlayerPrefs::SetString("LocalUserId", "g1");
    SdkManager* manager = MakeManager();
    store_.AnswerLogin("u1");
    store_.AnswerVerification({500});
    manager->LoginAndVerify(Record());
    ASSERT_TRUE(RunUntilAnswers(2));
    EXPECT_EQ(answers_,
              (std::vector<Answer>{{false, "开始实名认证..."}, {true, "验证成功，当前可以进行游戏"}}));
    EXPECT_TRUE(manager->Logined);
    EXPECT_EQ(manager->userInfo.ServerUserId, "u1");
    EXPECT_EQ(manager->userInfo.LocalUserId, "g1");
    EXPECT_EQ(store_.analyticsUser, "u1");
    EXPECT_EQ(store_.verifiedIds, std::vector<std::string>{"u1"});

    answers_.clear();
    manager->LoginAndVerify(Record());
    ASSERT_TRUE(RunUntilAnswers(1));
    // Being signed in already does not skip verification: the second call sends u1 again.
    EXPECT_EQ(store_.verifiedIds, (std::vector<std::string>{"u1", "u1"}));

    EXPECT_TRUE(log_.Contains("TapTap 登录成功"));
    // The log may report success but must not hold the client id or words that would show raw
    // sign-in data.
    EXPECT_FALSE(log_.Contains("profile"));
    EXPECT_FALSE(log_.Contains("openid"));
    EXPECT_FALSE(log_.Contains(TestClientId()));
    EXPECT_FALSE(log_.Contains("token"));
}

TEST_F(PlatformServicesTest, EveryFailedSignInCallsBackOnce) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the scripts capture nothing and get the store as
        // an argument.
        void (*script)(StoreStandIn&);
        std::string message;
    };
    const std::vector<Case> cases = {
        {"cancel", [](StoreStandIn& s) { s.AnswerLoginCancel(); }, "登陆取消"},
        {"error", [](StoreStandIn& s) { s.AnswerLoginError(500, "network"); }, ""},
        {"profile",
         [](StoreStandIn& s) {
             s.AnswerLogin("u1");
             s.AnswerProfile(false);
         },
         ""},
        {"unset", [](StoreStandIn&) {}, ""},
    };
    for (const Case& c : cases) {
        // Each failure runs through both entry points. LoginAndVerify must stop after the failed
        // sign-in: one answer, no verification request and no server id.
        for (bool verify : {false, true}) {
            engine::Engine::Reset();
            store_.Reset();
            // The script goes in after the reset, which would wipe it, and before the manager is
            // made. The "unset" case scripts nothing and still has to be answered.
            c.script(store_);
            SdkManager* manager = MakeManager();
            answers_.clear();
            if (verify)
                manager->LoginAndVerify(Record());
            else
                manager->Login(Record());
            // A fixed number of frames runs instead of a wait for the first answer, so a second
            // callback would be noticed too.
            engine::Engine::RunFrames(5);
            EXPECT_EQ(answers_, (std::vector<Answer>{{false, c.message}})) << c.name << verify;
            EXPECT_FALSE(manager->Logined) << c.name;
            EXPECT_TRUE(store_.verifiedIds.empty()) << c.name;
            EXPECT_TRUE(manager->userInfo.ServerUserId.empty()) << c.name;
        }
    }
    EXPECT_TRUE(log_.Contains("encounter exception:80002"));
    EXPECT_TRUE(log_.Contains("登录取消"));
    // The capture spans all the cases, so these two lines hold for every failing run at once.
    EXPECT_FALSE(log_.Contains("登录成功"));
    EXPECT_FALSE(log_.Contains("验证成功"));
}

TEST_F(PlatformServicesTest, WithoutAStoreChannelNothingClaimsSuccess) {
    // Removing the variable before the manager is created turns the store channel off. Each
    // request is then answered with false at once, so a caller is not left waiting, and analytics
    // events do not reach the store.
    unsetenv("TAVREL_STORE_CLIENT_ID");
    SdkManager* manager = MakeManager();
    EXPECT_EQ(log_.Count("SdkManager: store client id not set, store channel off"), 1);
    EXPECT_TRUE(manager->Channels().empty());
    manager->Login(Record());
    manager->LoginAndVerify(Record());
    manager->AntiVerify("x", Record());
    EXPECT_EQ(answers_,
              (std::vector<Answer>{
                  {false, "登录服务不可用"}, {false, "登录服务不可用"}, {false, "实名认证服务不可用"}}));
    EXPECT_FALSE(manager->Logined);
    SdkManager::DotEvent(SDK::DotConst::Evn_SceneLauncher);
    EXPECT_TRUE(store_.trackedEvents.empty());
    EXPECT_FALSE(log_.Contains("验证成功"));

    // A malformed id counts as none.
    engine::Engine::Reset();
    setenv("TAVREL_STORE_CLIENT_ID", "short", 1);
    EXPECT_TRUE(MakeManager()->Channels().empty());
    // The count of 2 includes the message from the first manager above.
    EXPECT_EQ(log_.Count("store channel off"), 2);
}

TEST_F(PlatformServicesTest, PauseResumeAndQuitReachTheKit) {
    SdkManager* manager = MakeManager();
    store_.AnswerLogin("u1");
    manager->Login(Record());
    ASSERT_TRUE(RunUntilAnswers(1));
    // After a plain Login the success text is the user id.
    EXPECT_EQ(answers_, (std::vector<Answer>{{true, "u1"}}));
    EXPECT_TRUE(manager->Logined);

    engine::ApplicationFocus::NotifyPause(true);
    EXPECT_EQ(store_.leftGame, 1);
    // Login without verification does not enter the game, so the count is still 0 until the
    // resume.
    EXPECT_EQ(store_.enteredGame, 0);
    engine::ApplicationFocus::NotifyPause(false);
    EXPECT_EQ(store_.enteredGame, 1);
    EXPECT_TRUE(log_.Contains("[SDK.TapTap.TapTapSdk] OnPause:True"));

    // Quitting signs out once at the store and once at the kit, and clears Logined. The server
    // user id stays readable afterwards.
    engine::Engine::Quit();
    EXPECT_FALSE(manager->Logined);
    EXPECT_EQ(store_.logouts, 1);
    EXPECT_EQ(store_.kitLogouts, 1);
    EXPECT_EQ(manager->userInfo.ServerUserId, "u1");

    // A destroyed manager hears no more notices.
    engine::DestroyImmediate(manager->gameObject());
    engine::ApplicationFocus::NotifyPause(true);
    // The first leave came from the pause and the second from the sign-out. The pause after the
    // destruction adds none, so the manager must drop its subscription when it is destroyed.
    EXPECT_EQ(store_.leftGame, 2);  // the sign-out's leave only
}

// Event names and value keys get a leading # unless the third argument is false. Text values are
// quoted and escaped as JSON, while numbers stay bare. An event without values is sent with an
// empty string, not with empty braces.
TEST_F(PlatformServicesTest, AnalyticsValuesReachTheStoreInItsForm) {
    MakeManager();
    SdkManager::DotEvent(SDK::DotConst::Evn_SceneLauncher);
    SdkManager::DotEvent(SDK::DotConst::Evn_LevelWin, SDK::DotLevel{"L012", 7});
    SdkManager::DotEvent(SDK::DotConst::Evn_GameOver, SDK::DotLevel{"L\"0\\1\n", 2});
    SdkManager::DotEvent(SDK::DotConst::Evn_StartGame, SDK::DotStep{"diff_Hard"});
    SdkManager::DotEvent("plain", SDK::DotLevel{"L1", 3}, false);
    // A value that was not set is sent as empty text and its key is kept, so the event still has
    // all its fields.
    const SDK::DotValues missing = std::vector<SDK::DotValue>{{"level", {}}, {"round", std::int64_t{1}}};
    SdkManager::DotEvent("missing", missing);
    using Event = StoreStandIn::TrackedEvent;
    EXPECT_EQ(store_.trackedEvents, (std::vector<Event>{
                                        {"#scene_luancher", ""},
                                        {"#level_win", R"({"#level":"L012","#round":7})"},
                                        {"#game_over", R"({"#level":"L\"0\\1\n","#round":2})"},
                                        {"#start_game", R"({"#step":"diff_Hard"})"},
                                        {"plain", R"({"level":"L1","round":3})"},
                                        {"#missing", R"({"#level":"","#round":1})"},
                                    }));
    EXPECT_TRUE(log_.Contains("[SDK.TapTap.TapTapSdk] Event:#scene_luancher Values:"));
    EXPECT_EQ(SDK::DotHelper::DotToJson(std::nullopt), "");
    EXPECT_EQ(SDK::DotHelper::DotToString_TapTap(SDK::DotHelper::Values(SDK::DotNormal{})), "");

    // Without a manager events are dropped.
    engine::Engine::Reset();
    store_.trackedEvents.clear();
    SdkManager::DotEvent(SDK::DotConst::Evn_SceneStart);
    EXPECT_TRUE(store_.trackedEvents.empty());
}

// Statistics need both a Game instance and its isSDK switch. The first PassLevel runs with no Game
// at all, the second with the switch off, and neither may write a line.
TEST_F(PlatformServicesTest, LevelStatisticsLeaveOnlyWithTheSdkSwitch) {
    auto editor = std::make_shared<EditorStats>();
    IStatsDelegate::_stats.push_back(editor);
    SDKStats::PassLevel(3);
    Game::Instance = std::make_shared<Game>();
    SDKStats::PassLevel(3);
    EXPECT_FALSE(log_.Contains("IStats"));

    Game::Instance->isSDK = true;
    SDKStats::FailLevel(12);
    // Level and round are packed into one number as level * 10000 + round: 12 and 7 give 120007,
    // and 1 and 30 give 10030. This keeps the two apart only while the round is below 10000.
    SDKStats::FailLevelWithRound(12, 7);
    SDKStats::LevelRoundChange(1, 30);
    EXPECT_TRUE(log_.Contains("IStats name:Level_Fail int value:12"));
    EXPECT_TRUE(log_.Contains("IStats name:Level_Fail_Round int value:120007"));
    EXPECT_TRUE(log_.Contains("IStats name:Level_Round_Change int value:10030"));
    // Three events give three lines, so the store's delegate is in the list beside the one added
    // here and each event reaches it once.
    EXPECT_EQ(log_.Count("IStats StoreStats..."), 3);

    IStatsDelegate::IsOpen = false;
    // The log is emptied first, so that the next check sees only what BeginLevel writes while
    // IsOpen is false.
    log_.Clear();
    SDKStats::BeginLevel(1);
    EXPECT_TRUE(log_.Lines().empty());
    IStatsDelegate::IsOpen = true;
    // The list is static. The test's own entry was added last, so removing the last one restores
    // it for later tests.
    IStatsDelegate::_stats.pop_back();

    EXPECT_EQ(SteamAchievementData(12).GetAPIName(), "ACH_12");
}

}  // namespace

// The test scene's buttons: a good sign-in shows the sign-out button, a failed one hides the sign-in
// button.
TEST_F(PlatformServicesTest, SdkTestButtonsFollowTheSignIn) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        engine::Engine::Reset();
        store_.Reset();
        // Without a scripted login the store lets the sign-in fail, which is the false half of the
        // loop.
        if (ok)
            store_.AnswerLogin("u1");
        engine::GameObject* go = engine::GameObject::Create("SdkTest");
        auto* login =
            engine::GameObject::Create("btnLogin", go->transform())->AddComponent<engine::ui::Button>();
        auto* quit =
            engine::GameObject::Create("btnQuit", go->transform())->AddComponent<engine::ui::Button>();
        // The sign-out button starts hidden and the sign-in button visible, so each outcome has to
        // change one of them.
        quit->gameObject()->SetActive(false);
        auto* test = go->AddComponent<SdkTest>();
        test->btnLogin = engine::Ref<engine::ui::Button>(login);
        test->btnQuit = engine::Ref<engine::ui::Button>(quit);
        // The test component starts in this step, which must come before the click.
        engine::Engine::Step();
        login->onClick.Invoke();
        engine::Engine::RunFrames(5);
        // After a success both buttons are visible; after a failure both are hidden.
        EXPECT_EQ(quit->gameObject()->activeSelf(), ok);
        EXPECT_EQ(login->gameObject()->activeSelf(), ok);
        EXPECT_EQ(test->sdkManager->Logined, ok);
    }
}
