// The battle HUD drawn headless at 1280×720: two units with their bars, the terrain and unit panels,
// the forecast, the battle log, the buttons and the action menu beside the selected unit. Every part
// must land inside the screen and the frame must hold the bars' green and red. With TAVREL_SHOTS set
// to a folder, the frame is also written there as hud.png for a look. And the level's title card over
// the battle camera's picture.

#include "battle/GameEngine.h"
#include "data/MapTables.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "framework/CameraSystem.h"
#include "screens/hud/UIFight.h"
#include "screens/hud/UIFightCards.h"
#include "screens/hud/UIFightHintInfo.h"
#include "screens/hud/UIFightInfo.h"
#include "screens/hud/UIFightOperate.h"
#include "screens/hud/UIHelthbarManager.h"
#include "support/HudFixture.h"
#include "support/ImageRead.h"
#include "support/ScreenShots.h"
#include "support/TempDir.h"
#include "units/GameActor.h"

#include "HudAttackTurn.h"

namespace {

using HudFight = TavrelFrame::UI::UIFight;
using HudOperate = TavrelFrame::UI::UIFightOperate;
using HudAnim = TavrelFrame::UI::UIFightAnim;

int Count(const engine::RgbImage& frame, bool (*match)(engine::Color32)) {
    int n = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            n += match(testsupport::PixelAt(frame, x, y));
    return n;
}

class HudShotTest : public HudTest {};

TEST_F(HudShotTest, AFightFrameShowsEveryWidgetInsideTheScreen) {
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->transform()->setPosition({4, 9, -5});
    cameraObject->transform()->LookAt(engine::Vector3{4, 0, 3});

    HudFight* hud = Push<HudFight>();
    ASSERT_NE(hud, nullptr);
    ui->Loading()->gameObject()->SetActive(false);
    engine::Engine::RunFrames(2);
    GameActor* ours = Unit(1, ActorGroupType::Our);
    ours->transform()->setPosition({3, 0, 3});
    GameActor* enemy = Unit(2, ActorGroupType::Enemy);
    enemy->transform()->setPosition({5, 0, 4});
    ShowBars(ours, enemy);
    ShowAttackTurn(ours, enemy, 5, 4, "沈岚获得金钱 100");

    // Every shown widget stands inside the 1280×720 screen.
    const engine::ui::Rect screen{0, 0, 1280, 720};
    std::vector<engine::GameObject*> parts = {
        HudFight::MapInfo()->gameObject(),   HudFight::HeroHP()->gameObject(),
        HudFight::FightInfo()->gameObject(), HudFight::HintInfo()->gameObject(),
        hud->mBtnMenu->gameObject(),         HudOperate::Instance()->mLabeRectTran->gameObject()};
    for (const auto& bar : TavrelFrame::UI::UIHelthbarManager::Instance()->uiHelthbars)
        parts.push_back(bar->gameObject());
    for (engine::GameObject* part : parts) {
        const engine::ui::Rect r = engine::ui::RectTransform::Of(part)->worldRect();
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= 1280 && r.yMax() <= 720 && r.width > 0)
            << part->name() << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        EXPECT_EQ(r.Intersect(screen), r) << part->name();
    }

    testsupport::DrawUi(*backend);
    const engine::RgbImage frame = backend->ReadPixelsRGB();
    EXPECT_GT(Count(frame, [](engine::Color32 c) { return c.g > 180 && c.r < 90 && c.b < 110; }), 50);
    EXPECT_GT(Count(frame, [](engine::Color32 c) { return c.r > 200 && c.g < 80 && c.b < 80; }), 30);
    TempDir dir("hud-shot");
    testsupport::KeepShot(*backend, dir, "hud.png");
    GameEngine::Instance()->SelectedActor = nullptr;
}

// The title stands on the interface camera's plain background over the battlefield while the battle
// camera stays on; afterwards the battlefield shows again.
TEST_F(HudShotTest, TheLevelsTitleStandsOnAPlainBackgroundWhileTheBattleCameraStaysOn) {
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    engine::Camera* battle = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    battle->backgroundColor = {0, 1, 0, 1};
    // The interface camera as the game's root builds it: after the scene's cameras, leaving their picture.
    engine::Camera* face = engine::GameObject::Create("UI Camera")->AddComponent<engine::Camera>();
    face->depth = 1;
    face->cullingMask = GameGloble::LayerMask_UI;
    face->clearFlags = engine::CameraClearFlags::Depth;
    face->backgroundColor = {0, 0, 0, 1};
    auto* cameras = engine::GameObject::Create("CameraSystem")->AddComponent<CameraSystem>();
    cameras->UI(face);
    Game::Instance->SetSystems(nullptr, ui, nullptr, nullptr, cameras);
    HudAnim* anim = Push<HudAnim>();
    ASSERT_TRUE(anim && anim->mapLevelAnim);
    ui->Loading()->gameObject()->SetActive(false);
    // Without the card's own backdrop the frame around the title is what the cameras leave.
    anim->mapLevelAnim->GetComponent<engine::ui::Image>()->setEnabled(false);
    auto corner = [&] {
        engine::Graphics::Render(*backend);
        engine::ui::DrawAll(*backend);
        return testsupport::PixelAt(backend->ReadPixelsRGB(), 4, 4);
    };
    const engine::Color32 field{0, 255, 0, 255}, plain{0, 0, 0, 255};
    EXPECT_EQ(corner(), field);
    engine::Task<void> title = anim->mapLevelAnim->ShowAsync("第一关");
    engine::Engine::RunFrames(2);
    EXPECT_EQ(engine::Camera::main(), battle);
    EXPECT_EQ(corner(), plain);
    engine::Engine::RunUntil([&] { return title.IsCompleted(); }, 600);
    ASSERT_TRUE(title.IsCompleted());
    EXPECT_EQ(corner(), field);
}

}  // namespace
