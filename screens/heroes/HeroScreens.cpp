/*
 * Bridges the battle's calls on IUIFightHeroInfo to a panel that opens asynchronously. A request
 * is wrapped as a fill and queued by Open; the first one starts PushThen, which waits for the
 * panel and then runs the queued fills on it in order. The queue and the pushing flag are shared
 * by the requests and are reset together. Register has to run before the panel key and the layout
 * names can be resolved.
 */
#include "screens/heroes/HeroScreens.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "battle/BattleScreens.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutFile.h"
#include "framework/Game.h"
#include "framework/RunReset.h"
#include "framework/UIConst.h"
#include "framework/UISystem.h"
#include "screens/heroes/UIFightHeroInfo.h"
#include "screens/heroes/UIFightHeroTransfer.h"
#include "screens/heroes/UIFightRepair.h"
#include "screens/heroes/UIFightReplace.h"
#include "ui/UIHandle.h"
#include "units/GameActor.h"

namespace HeroScreens {

namespace {

using Panel = TavrelFrame::UI::UIFightHeroInfo;

// Fills asked for while the push is under way, run in order once the panel is open; one push at a
// time, so a fill and the arrows asked right after it land on the same panel.
std::vector<std::function<void(Panel&)>>& Pending() {
    static std::vector<std::function<void(Panel&)>> pending;
    return pending;
}
bool& Pushing() {
    static bool pushing = false;
    return pushing;
}

engine::Task<void> PushThen() {
    UISystem* ui = Game::UI();
    Panel* panel = ui ? co_await ui->Push<Panel>() : nullptr;
    // Cleared before the fills run: a fill that asks for the panel again then starts a push of its
    // own instead of waiting in a queue that nobody empties.
    Pushing() = false;
    // The queue is moved to a local first, so a fill that calls Open does not grow the vector
    // being looped over. If the push gave no panel, the fills are dropped.
    auto fills = std::move(Pending());
    Pending().clear();
    if (!panel) {
        engine::Log::Warning("UIFightHeroInfo: no hero details panel");
        co_return;
    }
    for (auto& fill : fills)
        fill(*panel);
}

void Open(std::function<void(Panel&)> fill, const char* name) {
    Pending().push_back(std::move(fill));
    if (Pushing())
        return;
    // Fill and flag are both set before the task starts, so PushThen finds its work and its reset
    // of the flag stands even if the push completes at once.
    Pushing() = true;
    engine::Start(PushThen(), name);
}

struct HeroInfoScreen : IUIFightHeroInfo {
    void SetHeroInfo(std::shared_ptr<ActorData> record) override {
        Open([record](Panel& p) { p.SetHeroInfo(record); }, "UIFightHeroInfo.SetHeroInfo");
    }
    void CheckActor(const std::vector<engine::Ref<GameActor>>& list, GameActor* actor) override {
        // The list is copied and the unit kept as a Ref because the fill may run after the
        // caller's arguments are gone.
        Open([list, unit = engine::Ref<GameActor>(actor)](Panel& p) { p.CheckActor(list, unit.get()); },
             "UIFightHeroInfo.CheckActor");
    }
    void CheckActor(const std::vector<std::shared_ptr<ActorData>>& list,
                    std::shared_ptr<ActorData> record) override {
        Open([list, record](Panel& p) { p.CheckActor(list, record); }, "UIFightHeroInfo.CheckActor");
    }
    // The controller asks right after SetHeroInfo, before the push completes: the arrows follow it.
    void ShowArrowView(bool show) override {
        Open([show](Panel& p) { p.ShowArrowView(show); }, "UIFightHeroInfo.ShowArrowView");
    }
    void Close() override {
        if (UISystem* ui = Game::UI())
            ui->Pop<Panel>();
    }
};

// The constant exists so that Add runs during static initialisation. The flag is reset along with
// the queue: left true, it would make Open queue fills without ever starting a push.
[[maybe_unused]] const bool kResetRegistered = RunReset::Add([] {
    Pending().clear();
    Pushing() = false;
});

}  // namespace

void Register() {
    UIFlagAttribute::Declare(UIConst::UI_FIGHTHEROINFO, typeid(Panel));
    using engine::ui::LayoutTypes;
    LayoutTypes::Add<Panel>("UIFightHeroInfo");
    // ---- replacement ----
    UIFlagAttribute::Declare(UIConst::UI_FIGHTREPLACE, typeid(TavrelFrame::UI::UIFightReplace));
    LayoutTypes::Add<TavrelFrame::UI::UIFightReplace>("UIFightReplace");
    // Not a panel, so it gets a layout name but no UI key; the attribute bars use it as their
    // pointer relay.
    LayoutTypes::Add<UIHandle>("UIHandle");
    // ---- workshop ----
    UIFlagAttribute::Declare(UIConst::UI_FIGHTREPAIR, typeid(TavrelFrame::UI::UIFightRepair));
    UIFlagAttribute::Declare(UIConst::UI_FIGHTHEROTRANSFER, typeid(TavrelFrame::UI::UIFightHeroTransfer));
    LayoutTypes::Add<TavrelFrame::UI::UIFightRepair>("UIFightRepair");
    LayoutTypes::Add<TavrelFrame::UI::UIFightHeroTransfer>("UIFightHeroTransfer");
}

IUIFightHeroInfo& HeroInfo() {
    static HeroInfoScreen screen;
    return screen;
}

}  // namespace HeroScreens
