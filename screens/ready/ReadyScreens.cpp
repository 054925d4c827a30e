/*
 * Connects the battle code's screen interfaces to the panels that implement them. Register
 * declares the panels and layout types first; after that, the accessors at the end hand out
 * file-wide adapter objects, which reach the panels through UISystem. Adapters with OpenAsync let
 * the caller await the push, while the medicine, copy list and map entries start it as a separate
 * task and return at once. The adapters hold no data of their own, so what a screen shows lives in
 * its panel.
 */
#include "screens/ready/ReadyScreens.h"

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "battle/BattleScreens.h"
#include "battle/GameFight.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutFile.h"
#include "framework/Game.h"
#include "framework/UIConst.h"
#include "framework/UISystem.h"
#include "screens/bars/UIBaseBar.h"
#include "screens/ready/UIFightAdviser.h"
#include "screens/ready/UIFightCopy.h"
#include "screens/ready/UIFightCounsellor.h"
#include "screens/ready/UIFightHero.h"
#include "screens/ready/UIFightProp.h"
#include "screens/ready/UIFightReady.h"
#include "ui/UIAutoText.h"
#include "ui/UiArt.h"
#include "units/GameActor.h"

namespace ReadyScreens {

namespace {

using TavrelFrame::UI::UIFightHero;
using CopyList = TavrelFrame::UI::UIFightCopy;
using TavrelFrame::UI::UIFightMap;
using TavrelFrame::UI::UIFightReady;

struct ReadyScreen : IUIFightReady {
    engine::Task<void> OpenAsync() override {
        UISystem* ui = Game::UI();
        // The push is awaited only if there is a UISystem; a missing system and a failed push both
        // end in the warning below.
        UIFightReady* hub = ui ? co_await ui->Push<UIFightReady>() : nullptr;
        if (!hub) {
            engine::Log::Warning("UIFightReady: no ready hub");
            // Gives up one frame on failure, so a caller that opens the hub in a loop does not
            // spin within a single frame.
            co_await engine::NextFrame();
        }
    }
};

struct MapMenuScreen : IUIFightMap {
    // False means there was no menu or no UISystem to act on. True means the request was made: the
    // push runs as its own task, so the menu may not be open yet on return.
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
    // The same steps as ReadyScreen, written once for panels that need no data after the push.
    // Screen is the interface that declares OpenAsync, Panel the type to push.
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

// ---- medicines ----
// The action menu's medicine entry: the screen opens over the menu for the selected unit.
engine::Task<void> PushPropFor(engine::Ref<GameActor> unit) {
    UISystem* ui = Game::UI();
    TavrelFrame::UI::UIFightProp* panel = ui ? co_await ui->Push<TavrelFrame::UI::UIFightProp>() : nullptr;
    if (!panel) {
        engine::Log::Warning("UIFightProp: no medicine screen");
        co_return;
    }
    // The unit is passed after the push, when the panel exists. The Ref is read at this point, so
    // a unit destroyed during the push is not handed over as a stale pointer.
    panel->SetActor(unit.get());
}

struct PropScreen : IUIFightProp {
    void SetActor(GameActor* actor) override {
        engine::Start(PushPropFor(engine::Ref<GameActor>(actor)), "UIFightProp.SetActor");
    }
};

PropScreen propScreen;

// ---- side levels ----
engine::Task<void> PushCopyList(std::vector<std::shared_ptr<GL_Copy>> copys,
                                std::function<void(int)> callBack) {
    // The list and the callback are parameters by value, because this coroutine can outlast the
    // call that started it. The copied shared_ptrs keep the levels alive until the panel gets
    // them.
    UISystem* ui = Game::UI();
    CopyList* panel = ui ? co_await ui->Push<CopyList>() : nullptr;
    if (!panel) {
        engine::Log::Warning("UIFightCopy: no copy list");
        // The callback is dropped without being called, so a caller cannot count on an answer.
        co_return;
    }
    panel->SetData(copys, std::move(callBack));
}

struct CopyScreen : IUIFightCopy {
    void SetData(const std::vector<std::shared_ptr<GL_Copy>>& copys,
                 std::function<void(int)> callBack) override {
        // Copies the caller's list into the task, so the reference need not outlive this call.
        engine::Start(PushCopyList(copys, std::move(callBack)), "UIFightCopy.SetData");
    }
    void Hide() override {
        if (UISystem* ui = Game::UI())
            ui->Pop<CopyList>();
    }
};

CopyScreen copyScreen;

}  // namespace

// Must run before a layout that names these types is loaded and before the panels are pushed.
// Declare ties a UIConst entry to a panel's type, and LayoutTypes::Add ties a name used in layouts
// to a class.
void Register() {
    // The pictures the layouts name, before any of them loads.
    UiArt::RegisterAll();
    UIFlagAttribute::Declare(UIConst::UI_FIGHTREADY, typeid(UIFightReady));
    UIFlagAttribute::Declare(UIConst::UI_FIGHTMAP, typeid(UIFightMap));
    UIFlagAttribute::Declare(UIConst::UI_FIGHTHERO, typeid(UIFightHero));
    using engine::ui::LayoutTypes;
    LayoutTypes::Add<UIFightReady>("UIFightReady");
    // Types such as this one are parts inside a panel, so they get a layout name but no UIConst
    // entry.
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
    // ---- medicines ----
    UIFlagAttribute::Declare(UIConst::UI_FIGHTPROP, typeid(TavrelFrame::UI::UIFightProp));
    // Value also makes the PropColor2 member known to the layout under that name.
    LayoutTypes::Add<TavrelFrame::UI::UIFightProp>("UIFightProp")
        .Value("PropColor2", &TavrelFrame::UI::UIFightProp::PropColor2);
    // ---- side levels ----
    UIFlagAttribute::Declare(UIConst::UI_FIGHTCOPY, typeid(CopyList));
    LayoutTypes::Add<CopyList>("UIFightCopy");
}

// This and the accessors below return the same object on each call, and it lasts for the whole
// program, so callers may keep the reference.
IUIFightReady& Ready() {
    return readyScreen;
}
IUIFightMap& MapMenu() {
    return mapMenuScreen;
}
IUIFightCounsellor& Counsellor() {
    return counsellorScreen;
}
IUIFightAdviser& Adviser() {
    return adviserScreen;
}
IUIFightProp& Prop() {
    return propScreen;
}
IUIFightCopy& Copies() {
    return copyScreen;
}

}  // namespace ReadyScreens
