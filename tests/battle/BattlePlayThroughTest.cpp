// The campaign's first level won by a script of player commands, headless: each command goes in the
// way a player's would (a click on the cell's screen point, a press on the operate menu, the end of
// the turn), the computer side answers, and the trace of the battle is compared with a transcript
// kept beside the script. Setting TAVREL_UPDATE_FIXTURES=1 writes the transcript instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/BattleScreens.h"
#include "battle/BattleUnitRules.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "battle/GoToFightSystem.h"
#include "battle/MyEventSystem.h"
#include "data/AuxLists.h"
#include "data/GameGloble.h"
#include "data/GameRecordData.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "framework/GameSettings.h"
#include "framework/RELoader.h"
#include "presentation/OperateHelper.h"
#include "support/BattleUnits.h"
#include "support/HeroTables.h"
#include "support/RecordManagers.h"
#include "units/AreaManager.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"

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
};

class ScriptedBattle {
  public:
    ScriptedBattle() {
        engine::Engine::Reset();
        BattleUnitRules::Reset();
        MyEventSystem::Clear();
        GameSettings::AutoChangeRound(false);
        engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
        if (!engine::Catalog::HasList("MapItems"))
            engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
        hero_tables::LoadCampaign();
        hero_tables::Load(GameGloble::tbActorsModel);
        battle_units::UseLooks();
        hero_tables::Load(GameGloble::tbMapItems);
        hero_tables::Load(GameGloble::mapCells);
        hero_tables::Load(GameGloble::tbLevelList);
        TbActorJoinInfoList::LoadData(nullptr);
        MapItemManager::RegisterTemplates();
        RELoader::ResetForNewRun();
        MapItemManager::Init(false);
        MapItemManager::Clear();
        GoToFightSystem::Clear();
        records_ = &testsupport::NewRecordManager();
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
        engine::Engine::Step();
    }
    ~ScriptedBattle() {
        if (GameEngine* eng = GameEngine::Instance()) {
            eng->Clear(true);
            eng->GameState = GameState::Null;
        }
        GameEngine::DebugLogic = false;
        GameEngine::SeedSource = nullptr;
        GameGloble::NextLevel.clear();
        engine::Engine::Reset();
    }

    PlayResult Play(const std::string& script) {
        PlayResult result;
        run_ = fight_->Run("001");
        if (!WaitOurTurn()) {
            result.failure = "the first turn never came";
        } else {
            result.goldBefore = records_->NowGameRecordData->gold;
            std::istringstream lines(script);
            std::string line;
            int number = 0;
            while (result.failure.empty() && std::getline(lines, line)) {
                ++number;
                if (line.empty() || line[0] == '#')
                    continue;
                if (!Command(line))
                    result.failure = "line " + std::to_string(number) + ": " + line;
            }
        }
        // The victory card's click gives the awards and begins the change to the next level.
        engine::Engine::RunUntil([&] { return log_.Contains("GameFight.ChangeWay_Black 002"); }, 1200);
        for (const auto& l : log_.Lines())
            if (InTranscript(l.text))
                result.transcript += l.text + "\n";
        result.won = log_.Contains("GameFight.ChangeWay_Black 002");
        result.nextLevel = GameGloble::NextLevel;
        result.goldAfter = records_->NowGameRecordData->gold;
        result.awardLogged = log_.Contains("UIFightAwards victory card, awards 2");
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
    // The cell's screen point with the camera straight above it.
    bool ClickCell(int x, int y) {
        const engine::Vector3 land = MapItemManager::GetLandPos(GamePos{x, y});
        camera_->transform()->setPosition(land + engine::Vector3{0, 20, 0});
        camera_->transform()->setEulerAngles({90, 0, 0});
        std::optional<engine::Vector2> at = GameFight::CellScreenPoint(GamePos{x, y});
        if (!at)
            return false;
        fight_->OnMove(*at);
        fight_->OnClick(*at);
        return true;
    }
    bool Settle(GameOperateType want) {
        return engine::Engine::RunUntil([&] { return fight_->GameOpType() == want && Ready(); }, 3000);
    }
    bool Command(const std::string& line) {
        std::istringstream in(line);
        std::string verb;
        int x = 0;
        int y = 0;
        in >> verb;
        if (verb == "select") {
            in >> x >> y;
            return ClickCell(x, y) && fight_->GameOpType() == GameOperateType::SelectedActor;
        }
        if (verb == "move") {
            in >> x >> y;
            return ClickCell(x, y) && Settle(GameOperateType::SelectOperate);
        }
        if (verb == "menu") {
            std::string entry;
            in >> entry;
            if (entry != "Attack")
                return false;
            return UIFightOperate().Press(OperateType::Attack) &&
                   fight_->GameOpType() == GameOperateType::SelectTarget;
        }
        if (verb == "target") {
            in >> x >> y;
            return ClickCell(x, y) && WaitOurTurn();
        }
        if (verb == "wait")
            return UIFightOperate().Press(OperateType::Wait) && WaitOurTurn();
        if (verb == "end") {
            fight_->OnChangeRound();
            engine::Engine::Step();
            return WaitOurTurn();
        }
        return false;
    }

    GameRecordManager* records_ = nullptr;
    engine::GameObject* camera_ = nullptr;
    GameFight* fight_ = nullptr;
    engine::Task<void> run_;
    engine::LogCapture log_;
    int answered_ = 0;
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

}  // namespace
