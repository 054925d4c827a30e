// The controller on the campaign's first level, headless: a test start runs it through Run, the
// level's script hands our turn to the player, and a click on a hero's cell selects that hero through
// the terrain the controller laid over the map; the game's end then leaves nothing of the battle.
#include <gtest/gtest.h>

#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "data/AuxLists.h"
#include "data/GameGloble.h"
#include "data/GameRecordData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "framework/GameSettings.h"
#include "presentation/GameCursor.h"
#include "presentation/OperateHelper.h"
#include "support/HeroTables.h"
#include "support/RecordManagers.h"
#include "units/AreaManager.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

#include "CampaignBattle.h"

namespace {

TEST(FightCampaign, ATestStartHandsOurTurnToTheControllerAClickSelectsAndTheGamesEndClearsTheBattle) {
    LoadCampaignBattle();
    GameSettings::AutoChangeRound(false);
    hero_tables::Load(GameGloble::tbLevelList);
    TbActorJoinInfoList::LoadData(nullptr);
    testsupport::NewRecordManager();
    GameGloble::NextLevel.clear();
    GameGloble::LoadFromRecordFlag = false;
    engine::LogCapture log;

    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->AddComponent<engine::Camera>();
    OperateHelper::Create();
    engine::GameObject::Create("AreaManager")->AddComponent<AreaManager>()->UseGeneratedTemplates();
    GameFight* fight = engine::GameObject::Create("GameFight")->AddComponent<GameFight>();
    engine::Engine::Step();
    engine::Task<void> run = fight->Run("001");
    GameEngine* eng = GameEngine::Instance();
    bool answered = false;
    const bool ourTurn = engine::Engine::RunUntil(
        [&] {
            // The level's opening question: the first answer, as the scripted window gives it.
            if (!answered && log.Contains("options ")) {
                answered = true;
                eng->OnSelectOption(1);
            }
            return run.IsCompleted() && eng->GameState == GameState::Playing &&
                   eng->NowOpGroup == ActorGroupType::Our && fight->CanOperate() &&
                   fight->GameOpType() == GameOperateType::Idle;
        },
        6000);
    ASSERT_TRUE(ourTurn) << "state " << static_cast<int>(eng->GameState) << " op "
                         << static_cast<int>(fight->GameOpType());
    EXPECT_FALSE(run.IsFaulted());
    EXPECT_EQ(fight->关卡, "001");
    EXPECT_TRUE(log.Contains("关卡开始自动存档"));
    ASSERT_FALSE(eng->OurActors.empty());
    GameActor* hero = eng->OurActors.front().get();
    ASSERT_NE(hero, nullptr);
    cam->transform()->setPosition(hero->transform()->position() + engine::Vector3{0, 20, 0});
    cam->transform()->setEulerAngles({90, 0, 0});
    std::optional<engine::Vector2> at = GameFight::CellScreenPoint(hero->MapPos());
    ASSERT_TRUE(at);
    fight->OnMove(*at);
    fight->OnClick(*at);
    EXPECT_EQ(eng->SelectedActor.get(), hero);
    EXPECT_EQ(fight->GameOpType(), GameOperateType::SelectedActor);

    // The game's end leaves the battle for good: after the switch to the end scene (refused here, where
    // no game runs) no map item or unit is left.
    ASSERT_FALSE(MapItemManager::lstItems().empty());
    eng->GameEnd();
    EXPECT_TRUE(engine::Engine::RunUntil([&] { return MapItemManager::lstItems().empty(); }, 600));
    EXPECT_TRUE(eng->AllActors.empty());
    EXPECT_TRUE(eng->OurActors.empty());
    eng->Clear(true);
    eng->GameState = GameState::Null;
    GameGloble::NextLevel.clear();
    engine::Engine::Reset();
}

}  // namespace
