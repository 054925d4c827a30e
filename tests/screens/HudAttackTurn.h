// The battle HUD of our unit's turn as the drawing tests show it: the two units' bars, the terrain,
// unit and forecast panels, the battle log, the buttons and the action menu with the attack chosen.
#pragma once

#include <string>

#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "data/MapTables.h"
#include "engine/core/Engine.h"
#include "screens/hud/UIFight.h"
#include "screens/hud/UIFightInfo.h"
#include "screens/hud/UIFightOperate.h"
#include "screens/hud/UIHelthbarManager.h"
#include "units/GameActor.h"

// Our unit's bar at level 3 with 80 % life, 45 % experience and a weapon worn to 4; the enemy's at
// level 2 with 35 % life and an attack of 450.
inline void ShowBars(GameActor* ours, GameActor* enemy) {
    UIHelthbarManager().Add(ours->gameObject(), ActorGroupType::Our, 3, 0.8f);
    UIHelthbarManager().SetExp(ours->gameObject(), 0.45f);
    UIHelthbarManager().SetWeaponDurable(ours->gameObject(), 4);
    UIHelthbarManager().Add(enemy->gameObject(), ActorGroupType::Enemy, 2, 0.35f);
    UIHelthbarManager().SetEnemyAttackPower(enemy->gameObject(), 450);
}

// The enemy on a plain at (x, y) in the terrain panel, its life and the forecast of our unit's blow,
// the log of the turn ending in `lastHint`, the buttons, and our unit selected with the attack
// chosen in its action menu; then three frames.
inline void ShowAttackTurn(GameActor* ours, GameActor* enemy, int x, int y, const std::string& lastHint) {
    using HudFight = TavrelFrame::UI::UIFight;
    TbMapCellData cell;
    cell.Name = "平原";
    cell.DEFOffset = 10;
    cell.fleeOffset = -5;
    HudFight::MapInfo()->Show(cell, x, y);
    HudFight::HeroHP()->ShowInfo(enemy);
    HudFight::FightInfo()->Show(ours, enemy);
    UIFight().ShowHintInfo();
    UIFight().AddHintInfo("我军回合开始");
    UIFight().AddHintInfo(lastHint);
    UIFight().SetBtnsVisible(true, true);
    HudFight::BtnsRoot()->SetActive(true);
    GameEngine::Instance()->SelectedActor = ours;
    UIFightOperate().Show();
    UIFightOperate().AddOperateType(OperateType::Attack);
    UIFightOperate().AddOperateClick(OperateType::Attack);
    engine::Engine::RunFrames(3);
}
