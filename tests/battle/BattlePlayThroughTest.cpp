// The campaign's first level won by a script of player commands, headless: each command goes in the
// way a player's would (a click on the cell's screen point, a press on the operate menu, the end of
// the turn), the computer side answers, and the trace of the battle is compared with a transcript
// kept beside the script. Setting TAVREL_UPDATE_FIXTURES=1 writes the transcript instead. The same
// play saved in the middle of a round through the record files and resumed in a fresh engine ends as
// the straight play does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleCommands.h"
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "data/AuxLists.h"
#include "data/GameGloble.h"
#include "data/GameRecordData.h"
#include "data/GameRecordFileHandler.h"
#include "data/GameStat.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/serial/Nrbf.h"
#include "framework/GameSettings.h"
#include "framework/MT19937.h"
#include "framework/RunReset.h"
#include "level/GL_Nodes.h"
#include "presentation/OperateHelper.h"
#include "support/HeroTables.h"
#include "support/RecordManagers.h"
#include "support/TempDir.h"
#include "units/AreaManager.h"
#include "units/GameActor.h"
#include "units/WeaponBase.h"

#include "CampaignBattle.h"

namespace {

const std::string kScript = TAVREL_FIXTURES_DIR "/battle/001-win.script";
const std::string kTranscript = TAVREL_FIXTURES_DIR "/battle/001-win.log";

// The trace of the battle: the level's and engine's "[Logic] " lines and the blows.
bool InTranscript(const std::string& line) {
    if (line.find("[Logic] ") != std::string::npos)
        return true;
    for (const char* blow :
         {" 攻击 ", " 攻击-连击 ", " 反击 ", " 反击-连击 ", " 追击 ", " 被动技能-强制追击一次 "})
        if (line.find(blow) != std::string::npos)
            return true;
    return false;
}

struct PlayResult {
    std::string transcript;
    bool won = false;
    int goldBefore = 0;
    int goldAfter = 0;
    std::string nextLevel;
    bool awardLogged = false;
    std::string failure;
    // From the moment the random sources were seeded again (the whole play when they never were).
    std::string transcriptAfterReseed;
    // The record after the play: the own heroes and the bag as the record files write them, the round.
    std::vector<std::uint8_t> heroes;
    std::vector<std::uint8_t> bag;
    int round = 0;
};

// The script's command lines, comments and blank lines left out.
std::vector<std::string> CommandLines(const std::string& script) {
    std::vector<std::string> commands;
    for (ScriptCommand& command : ScriptCommands(script))
        commands.push_back(std::move(command.text));
    return commands;
}

class ScriptedBattle {
  public:
    // With a user folder the record manager is the game's own, writing its records there.
    explicit ScriptedBattle(const std::string& userDir = "") {
        // Each play starts as a run of the game does (item numbers, the map grid, the generators).
        RunReset::ResetForNewRun();
        LoadCampaignBattle();
        GameSettings::AutoChangeRound(false);
        hero_tables::Load(GameGloble::tbLevelList);
        TbActorJoinInfoList::LoadData(nullptr);
        if (userDir.empty()) {
            records_ = &testsupport::NewRecordManager();
        } else {
            savedUserRoot_ = engine::Paths::PersistentDataPath();
            engine::Paths::SetUserRoot(userDir);
            GameRecordFileHandler::SetFrameReader(
                [](const GameRecordFileHandler::CameraList&, int, int, int w, int h) {
                    return std::optional<engine::RgbImage>(engine::RgbImage{
                        w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 3), 90)});
                });
            engine::GameObject* manager = engine::GameObject::Create("GameManager");
            records_ = manager->AddComponent<GameRecordManager>();
            manager->AddComponent<GameStat>();
            engine::Engine::RunUntil([&] { return records_->GameRecordGlobalInfo != nullptr; }, 10);
        }
        GameGloble::NextLevel.clear();
        GameGloble::LoadFromRecordFlag = false;
        GameEngine::DebugLogic = true;
        engine::Random::InitState(7);
        GameEngine::SeedSource = [] { return 7u; };
        camera_ = engine::GameObject::Create("Main Camera");
        camera_->AddComponent<engine::Camera>();
        OperateHelper::Create();
        engine::GameObject::Create("AreaManager")->AddComponent<AreaManager>()->UseGeneratedTemplates();
        fight_ = engine::GameObject::Create("GameFight")->AddComponent<GameFight>();
        player_.emplace(*fight_, *camera_, [this] { return WaitOurTurn(); });
        engine::Engine::Step();
    }
    ~ScriptedBattle() {
        player_.reset();
        if (GameEngine* eng = GameEngine::Instance()) {
            eng->Clear(true);
            eng->GameState = GameState::Null;
        }
        GameEngine::DebugLogic = false;
        GameEngine::SeedSource = nullptr;
        GameGloble::NextLevel.clear();
        GameGloble::LoadFromRecordFlag = false;
        engine::Engine::Reset();
        if (savedUserRoot_) {
            GameRecordFileHandler::SetFrameReader(nullptr);
            engine::Paths::SetUserRoot(*savedUserRoot_);
        }
    }

    // The level from its start, until our first turn.
    bool Begin() {
        run_ = fight_->Run("001");
        return WaitOurTurn();
    }
    // The level named by record `number` of the user folder, resumed as the save screen resumes it.
    bool Resume(int number) {
        std::optional<bool> loaded;
        records_->LoadRecord(number, [&](bool ok) { loaded = ok; });
        engine::Engine::RunUntil([&] { return loaded.has_value(); }, 10);
        if (!loaded.value_or(false))
            return false;
        GameGloble::NextLevel = records_->NowGameRecordData->GetLevelFileName().value_or("");
        GameGloble::LoadFromRecordFlag = true;
        run_ = fight_->Run("");
        return WaitOurTurn();
    }
    // Commands [from, to) of the script; false at the first that does not do what it says.
    bool PlayCommands(const std::vector<std::string>& commands, std::size_t from, std::size_t to,
                      PlayResult& result) {
        for (std::size_t i = from; i < to && i < commands.size(); ++i)
            if (!player_->Run(commands[i])) {
                result.failure = "command " + std::to_string(i + 1) + ": " + commands[i];
                return false;
            }
        return true;
    }
    // Every random source seeded again, as both plays do at the save point.
    void Reseed() {
        engine::Random::InitState(7);
        MT19937::Init(7);
        reseededAt_ = log_.Lines().size();
    }
    bool Save(int slot) {
        bool saved = false;
        records_->SaveData(slot, [&](bool ok) { saved = ok; });
        return saved;
    }
    int Gold() const { return records_->NowGameRecordData->gold; }
    const GameRecordData& Record() const { return *records_->NowGameRecordData; }

    // The victory card's click gives the awards and begins the change to the next level.
    void Finish(PlayResult& result) {
        engine::Engine::RunUntil([&] { return log_.Contains("GameFight.ChangeWay_Black 002"); }, 1200);
        const auto& lines = log_.Lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (InTranscript(lines[i].text)) {
                result.transcript += lines[i].text + "\n";
                if (i >= reseededAt_)
                    result.transcriptAfterReseed += lines[i].text + "\n";
            }
        result.won = log_.Contains("GameFight.ChangeWay_Black 002");
        result.nextLevel = GameGloble::NextLevel;
        result.goldAfter = Gold();
        result.awardLogged = log_.Contains("UIFightAwards victory card, awards 2");
        const GameRecordData& record = Record();
        for (const auto& [id, hero] : record.ownActors) {
            // A weapon's number only tells two weapons apart, and a resumed play hands numbers out in
            // another order than the straight one: the hero's weapon is compared without it.
            ActorData kept = *hero;
            if (kept.Weapon) {
                kept.Weapon = std::make_shared<WeaponBase>(*kept.Weapon);
                kept.Weapon->WeaponGuid = 0;
            }
            const std::optional<std::vector<std::uint8_t>> bytes = engine::nrbf::Serialize(kept);
            if (bytes)
                result.heroes.insert(result.heroes.end(), bytes->begin(), bytes->end());
        }
        if (const std::optional<std::vector<std::uint8_t>> bytes = engine::nrbf::Serialize(*record.gameBag))
            result.bag = *bytes;
        result.round = record.viewData ? record.viewData->levelRound : 0;
    }

    PlayResult Play(const std::string& script) {
        PlayResult result;
        const std::vector<std::string> commands = CommandLines(script);
        if (!Begin()) {
            result.failure = "the first turn never came";
        } else {
            result.goldBefore = Gold();
            PlayCommands(commands, 0, commands.size(), result);
        }
        Finish(result);
        return result;
    }

  private:
    bool Ready() {
        GameEngine* eng = GameEngine::Instance();
        return eng->GameState == GameState::Playing && eng->NowOpGroup == ActorGroupType::Our &&
               fight_->CanOperate();
    }
    bool WaitOurTurn() {
        GameEngine* eng = GameEngine::Instance();
        return engine::Engine::RunUntil(
            [&] {
                // The level's questions: the first answer, as the scripted window gives it.
                if (log_.Count("options ") > answered_) {
                    ++answered_;
                    eng->OnSelectOption(1);
                }
                return GameGloble::NextLevel == "002" ||
                       (Ready() && fight_->GameOpType() == GameOperateType::Idle);
            },
            6000);
    }
    GameRecordManager* records_ = nullptr;
    engine::GameObject* camera_ = nullptr;
    GameFight* fight_ = nullptr;
    std::optional<BattleCommands> player_;
    engine::Task<void> run_;
    engine::LogCapture log_;
    int answered_ = 0;
    std::size_t reseededAt_ = 0;
    std::optional<std::string> savedUserRoot_;
};

PlayResult PlayOnce() {
    const std::optional<std::string> script = engine::ReadTextFile(kScript);
    PlayResult missing;
    missing.failure = "no script " + kScript;
    if (!script)
        return missing;
    ScriptedBattle battle;
    return battle.Play(*script);
}

TEST(BattlePlayThrough, FirstLevelWonByScript) {
    const PlayResult first = PlayOnce();
    ASSERT_EQ(first.failure, "") << first.transcript;
    EXPECT_TRUE(first.won) << first.transcript;
    EXPECT_EQ(first.nextLevel, "002");
    EXPECT_TRUE(first.awardLogged);
    EXPECT_GT(first.goldAfter, first.goldBefore);
    if (const char* update = std::getenv("TAVREL_UPDATE_FIXTURES"); update && std::string(update) == "1") {
        std::ofstream(kTranscript, std::ios::binary) << first.transcript;
    } else {
        const std::optional<std::string> expected = engine::ReadTextFile(kTranscript);
        ASSERT_TRUE(expected) << kTranscript;
        EXPECT_EQ(first.transcript, *expected);
    }
}

// Nothing of a battle outlives the engine's reset: a second play in the same process replays the
// first.
TEST(BattlePlayThrough, ASecondPlayInTheSameProcessGivesTheSameTranscript) {
    const PlayResult first = PlayOnce();
    const PlayResult second = PlayOnce();
    EXPECT_EQ(second.failure, "");
    EXPECT_EQ(second.transcript, first.transcript);
}

// Saved on round 2 after 沈岚 struck (the script's eighth command), through the game's own record
// files in a user folder; the record loaded in a fresh engine and resumed as the save screen resumes
// it. Both plays seed every random source again at that point, so from there the battle is one.
TEST(BattlePlayThrough, SavedMidRoundEndsAsPlayedStraight) {
    constexpr std::size_t kSavePoint = 8;
    const std::optional<std::string> script = engine::ReadTextFile(kScript);
    ASSERT_TRUE(script) << kScript;
    const std::vector<std::string> commands = CommandLines(*script);
    ASSERT_GT(commands.size(), kSavePoint);
    ASSERT_EQ(commands[kSavePoint - 1], "target 7 3");

    TempDir straightDir("play_straight");
    PlayResult straight;
    {
        ScriptedBattle battle(straightDir.path().string());
        ASSERT_TRUE(battle.Begin());
        ASSERT_TRUE(battle.PlayCommands(commands, 0, kSavePoint, straight)) << straight.failure;
        battle.Reseed();
        ASSERT_TRUE(battle.PlayCommands(commands, kSavePoint, commands.size(), straight)) << straight.failure;
        battle.Finish(straight);
    }
    ASSERT_TRUE(straight.won) << straight.transcript;

    TempDir savedDir("play_saved");
    {
        ScriptedBattle battle(savedDir.path().string());
        ASSERT_TRUE(battle.Begin());
        PlayResult before;
        ASSERT_TRUE(battle.PlayCommands(commands, 0, kSavePoint, before)) << before.failure;
        ASSERT_TRUE(battle.Save(0));
        // The opening chain had ended; the record still names its last node, which the resume
        // reports and does not run again.
        ASSERT_NE(GameEngine::Instance()->NowLevelNode, nullptr);
        EXPECT_EQ(battle.Record().nowLevelNodeGuid, GameEngine::Instance()->NowLevelNode->Guid);
    }
    PlayResult resumed;
    {
        ScriptedBattle battle(savedDir.path().string());
        ASSERT_TRUE(battle.Resume(0));
        EXPECT_EQ(GameEngine::Instance()->NowRounds, 2);
        battle.Reseed();
        ASSERT_TRUE(battle.PlayCommands(commands, kSavePoint, commands.size(), resumed)) << resumed.failure;
        battle.Finish(resumed);
    }
    EXPECT_TRUE(resumed.won) << resumed.transcript;
    EXPECT_EQ(resumed.transcriptAfterReseed, straight.transcriptAfterReseed);
    EXPECT_EQ(resumed.nextLevel, "002");
    EXPECT_EQ(resumed.nextLevel, straight.nextLevel);
    EXPECT_EQ(resumed.goldAfter, straight.goldAfter);
    EXPECT_EQ(resumed.round, straight.round);
    EXPECT_FALSE(straight.heroes.empty());
    EXPECT_EQ(resumed.heroes, straight.heroes);
    EXPECT_EQ(resumed.bag, straight.bag);
}

}  // namespace
