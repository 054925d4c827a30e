#include "screens/ready/ReadyScreens.h"

#include <typeinfo>

#include "battle/BattleScreens.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutFile.h"
#include "framework/Game.h"
#include "framework/UIConst.h"
#include "framework/UISystem.h"
#include "screens/ready/UIFightHero.h"
#include "screens/ready/UIFightReady.h"

namespace ReadyScreens {

namespace {

using TavrelFrame::UI::UIFightHero;
using TavrelFrame::UI::UIFightMap;
using TavrelFrame::UI::UIFightReady;

struct ReadyScreen : IUIFightReady {
    engine::Task<void> OpenAsync() override {
        UISystem* ui = Game::UI();
        UIFightReady* hub = ui ? co_await ui->Push<UIFightReady>() : nullptr;
        if (!hub) {
            engine::Log::Warning("UIFightReady: no ready hub");
            co_await engine::NextFrame();
        }
    }
};

struct MapMenuScreen : IUIFightMap {
    bool Toggle() override {
        UIFightMap* menu = UIFightMap::Instance();
        UISystem* ui = Game::UI();
        if (!menu || !ui)
            return false;
        if (menu->isRuning)
            ui->Pop<UIFightMap>();
        else
            engine::Start(ui->Push<UIFightMap>(), "UIFightMap.Push");
        return true;
    }
};

ReadyScreen readyScreen;
MapMenuScreen mapMenuScreen;

}  // namespace

void Register() {
    UIFlagAttribute::Declare(UIConst::UI_FIGHTREADY, typeid(UIFightReady));
    UIFlagAttribute::Declare(UIConst::UI_FIGHTMAP, typeid(UIFightMap));
    UIFlagAttribute::Declare(UIConst::UI_FIGHTHERO, typeid(UIFightHero));
    using engine::ui::LayoutTypes;
    LayoutTypes::Add<UIFightReady>("UIFightReady");
    LayoutTypes::Add<TavrelFrame::UI::UIFightReadyHint>("UIFightReadyHint");
    LayoutTypes::Add<UIFightMap>("UIFightMap");
    LayoutTypes::Add<TavrelFrame::UI::UIButton_Map>("UIButton_Map");
    LayoutTypes::Add<UIFightHero>("UIFightHero");
    UIFightMap::RegisterController();
}

void Install() {
    InstallUIFightReady(&readyScreen);
    InstallUIFightMap(&mapMenuScreen);
}

void Uninstall() {
    InstallUIFightReady(nullptr);
    InstallUIFightMap(nullptr);
}

}  // namespace ReadyScreens
