// The whole battle view drawn headless by the software renderer at 1280×720 and compared pixel for
// pixel with tests/fixtures/hud/golden.png: map 001 with two units and their health bars, the move
// path turning a corner, a threat arc, the terrain, unit and forecast panels, the battle log, the
// action menu beside our unit and a floating number over the enemy. The picture holds text, so it
// is compared only under the face it was drawn with (skipped, naming both faces, under another).
// TAVREL_UPDATE_GOLDEN=1 writes the picture instead.
#include "battle/GameEngine.h"
#include "data/DbMapData.h"
#include "data/MapTables.h"
#include "engine/platform/Backend.h"
#include "engine/render/Graphics.h"
#include "presentation/BattleMapView.h"
#include "presentation/CameraControler.h"
#include "presentation/NumberAnimationManager.h"
#include "presentation/OperateHelper.h"
#include "screens/hud/UIFight.h"
#include "screens/hud/UIFightHintInfo.h"
#include "screens/hud/UIFightInfo.h"
#include "screens/hud/UIFightOperate.h"
#include "screens/hud/UIHelthbarManager.h"
#include "support/Golden.h"
#include "support/HudFixture.h"
#include "support/ScreenShots.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"

#include "HudAttackTurn.h"

namespace {

using HudFight = TavrelFrame::UI::UIFight;

const std::string kGolden = TAVREL_FIXTURES_DIR "/hud/golden.png";

class HudGoldenTest : public HudTest {};

TEST_F(HudGoldenTest, TheBattleViewWithItsHudDrawsAsRecorded) {
    if (const std::string skip = testsupport::GoldenFontSkipReason(); !skip.empty())
        GTEST_SKIP() << skip;
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    GameGloble::LoadTable();
    DbMapData map;
    map.Init();
    ASSERT_TRUE(map.LoadFromFile(std::string(TAVREL_SOURCE_DIR) + "/assets/streaming/Data/Maps/001.bytes"));
    CameraControler* camera = BattleMapView::Show(map, 2);
    ASSERT_NE(camera, nullptr);
    OperateHelper* helper = OperateHelper::Create();

    // 沈岚 on the open field south of the road, a bandit three cells east of her; her walk goes east,
    // turns north and east again, and the threat arc runs from its end to the bandit.
    const GamePos at(6, 3), foe(10, 5);
    const engine::Vector3 land = MapItemManager::GetLandPos(at), enemyLand = MapItemManager::GetLandPos(foe);
    camera->LookAtTarget(MapItemManager::GetLandPos(GamePos(8, 4)), -1);
    engine::GameObject::Find("Unit_0")->transform()->setPosition(land);
    engine::GameObject::Find("Unit_1")->transform()->setPosition(enemyLand);

    HudFight* hud = Push<HudFight>();
    ASSERT_NE(hud, nullptr);
    ui->Loading()->gameObject()->SetActive(false);
    engine::Engine::RunFrames(2);
    GameActor* ours = Unit(1, ActorGroupType::Our);
    ours->transform()->setPosition(land);
    GameActor* enemy = Unit(15, ActorGroupType::Enemy);
    enemy->transform()->setPosition(enemyLand);
    ShowBars(ours, enemy);

    helper->ShowSelect(land, true, true);
    MovePath<GamePos> path;
    const std::pair<GamePos, ActorDir> walk[] = {
        {{7, 3}, ActorDir::Right}, {{7, 4}, ActorDir::Up}, {{7, 5}, ActorDir::Up}, {{8, 5}, ActorDir::Right}};
    for (auto it = std::rbegin(walk); it != std::rend(walk); ++it)
        path.PushNode(it->first, it->second);
    helper->ShowPath(path, land.y + 0.06f);
    helper->ShowAtkLines(MapItemManager::GetLandPos(GamePos(8, 5)), {enemyLand});

    ShowAttackTurn(ours, enemy, foe.X, foe.Y, "沈岚移动到(8,5)");
    // The blow's number over the bandit, once the camera stands where the frame is drawn from.
    const engine::Vector2 over = ui->WorldToUIPoint(enemyLand + engine::Vector3{0, 1.7f, 0});
    // A little right of the bandit's head, clear of the arc that ends there.
    HudFight::NumberAnimations()->ShowNumber("-23", {over.x + 36, over.y, 0}, 0, NumberType::Hit);
    engine::Engine::RunFrames(2);

    backend->Clear({0, 0, 0, 255});
    engine::Graphics::Render(*backend);
    const engine::RgbImage frame = backend->ReadPixelsRGB();
    GameEngine::Instance()->SelectedActor = nullptr;
    if (testsupport::CompareWithGolden(frame, kGolden))
        GTEST_SKIP() << "wrote " << kGolden;
}

}  // namespace
