#include "screens/ready/ReadyScreens.h"

#include <typeinfo>

#include "battle/BattleScreens.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutFile.h"
#include "framework/Game.h"
#include "framework/UIConst.h"
#include "framework/UISystem.h"
#include "screens/bars/UIBaseBar.h"
#include "screens/ready/UIFightAdviser.h"
#include "screens/ready/UIFightCounsellor.h"
#include "screens/ready/UIFightHero.h"
#include "screens/ready/UIFightReady.h"
#include "ui/UIAutoText.h"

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

// ---- adviser screens ----
template <class Panel, class Screen>
struct PushScreen : Screen {
    engine::Task<void> OpenAsync() override {
        UISystem* ui = Game::UI();
        Panel* panel = ui ? co_await ui->Push<Panel>() : nullptr;
        if (!panel) {
            engine::Log::Warning(std::string(typeid(Panel).name()) + ": not opened");
            co_await engine::NextFrame();
        }
    }
};

ReadyScreen readyScreen;
MapMenuScreen mapMenuScreen;
PushScreen<TavrelFrame::UI::UIFightCounsellor, IUIFightCounsellor> counsellorScreen;
PushScreen<TavrelFrame::UI::UIFightAdviser, IUIFightAdviser> adviserScreen;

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
    // ---- adviser screens ----
    UIFlagAttribute::Declare(UIConst::UI_FIGHTCOUNSELLOR, typeid(TavrelFrame::UI::UIFightCounsellor));
    UIFlagAttribute::Declare(UIConst::UI_FIGHTADVISER, typeid(TavrelFrame::UI::UIFightAdviser));
    LayoutTypes::Add<TavrelFrame::UI::UIFightCounsellor>("UIFightCounsellor");
    LayoutTypes::Add<TavrelFrame::UI::UIFightCounsellor_Flag>("UIFightCounsellor_Flag");
    LayoutTypes::Add<TavrelFrame::UI::UIFightAdviser>("UIFightAdviser");
    LayoutTypes::Add<TavrelFrame::UI::UIBaseBar>("UIBaseBar");
    LayoutTypes::Add<UIAutoText>("UIAutoText");
}

void Install() {
    InstallUIFightReady(&readyScreen);
    InstallUIFightMap(&mapMenuScreen);
    InstallUIFightCounsellor(&counsellorScreen);
    InstallUIFightAdviser(&adviserScreen);
}

void Uninstall() {
    InstallUIFightReady(nullptr);
    InstallUIFightMap(nullptr);
    InstallUIFightCounsellor(nullptr);
    InstallUIFightAdviser(nullptr);
}

}  // namespace ReadyScreens
