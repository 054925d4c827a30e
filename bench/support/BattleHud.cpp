/*
 * Puts the game's fight screen over a benchmark's units without starting the whole game. A bare
 * interface root comes first, the layout is built under its canvas, and the panel is entered and
 * then filled with fixed values, so the content is the same on each run.
 */
#include "BattleHud.h"

#include <memory>
#include <string>

#include "data/MapTables.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutFile.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "screens/hud/HudScreens.h"
#include "screens/hud/UIFight.h"
#include "screens/hud/UIFightHintInfo.h"
#include "screens/hud/UIFightInfo.h"
#include "screens/hud/UIHelthbarManager.h"
#include "ui/UiContent.h"

engine::GameObject* AddUiRoot() {
    engine::GameObject* root = engine::GameObject::Create("UI");
    auto* ui = root->AddComponent<UISystem>();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas", root->transform());
    ui->_Canvas = canvas->AddComponent<engine::ui::Canvas>();
    ui->_CanvasTran = engine::ui::RectTransform::Of(canvas);
    // Replaces the shared game root with one that holds only the interface system; the four other
    // systems are null.
    Game::Instance = std::make_shared<Game>();
    Game::Instance->SetSystems(nullptr, ui, nullptr, nullptr, nullptr);
    return canvas;
}

void AddBattleHud(const std::vector<engine::GameObject*>& units) {
    UiContent::Register();
    HudScreens::Register();
    engine::GameObject* canvas = AddUiRoot();
    engine::GameObject* hud = engine::ui::LayoutFile::Build(
        std::string(TAVREL_SOURCE_DIR) + "/assets/ui/UI_Fight.xml", canvas->transform(), "ui/UI_Fight.xml");
    auto* panel = hud->GetComponent<TavrelFrame::UI::UIFight>();
    panel->Enter();
    // The index alone picks the values: unit 10 is Our with 1 + 10 % 9 = 2, 0.3 + 0.05 = 0.35 and
    // durability 10 % 7 = 3, while unit 99 is Enemy with 1, 0.795 and 1.
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto camp = i % 2 ? ActorGroupType::Enemy : ActorGroupType::Our;
        TavrelFrame::UI::UIHelthbar* bar =
            panel->helthManager->Add(units[i], camp, 1 + static_cast<int>(i % 9), 0.3f + 0.005f * i);
        bar->SetExp(0.5f);
        bar->SetWeaponDurable(static_cast<int>(i % 7));
    }
    TbMapCellData cell;
    cell.Name = "平原";
    panel->mapInfo->Show(cell, 4, 5);
    for (int i = 0; i < 200; ++i)
        panel->hintInfo->AddHintInfo("第" + std::to_string(i) + "行 我军回合开始");
    panel->SetBtnsVisible(true, true);
}

void DropBattleHud() {
    Game::Instance.reset();
}
