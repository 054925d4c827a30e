// The battle HUD drawn headless at 1280×720: two units with their bars, the terrain and unit panels,
// the forecast, the battle log, the buttons and the action menu beside the selected unit. Every part
// must land inside the screen and the frame must hold the bars' green and red. With TAVREL_SHOTS set
// to a folder, the frame is also written there as hud.png for a look.

#include "battle/GameEngine.h"
#include "data/MapTables.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "screens/hud/UIFight.h"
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

}  // namespace
