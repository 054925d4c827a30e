// The profession change (key "UI_FightHeroTransfer"): a hero of our camp turns into the higher
// profession of the hero's row for NeedGold gold and the item that profession asks for. It shows the
// current and next profession, hit points and the ten base attributes as bars, the required item with
// the count needed and held, the gold with the price, and the preview picture of ActorTransfer. After
// the confirmation box the record changes, the items and the price are paid, the bars show the gains,
// the preview turns into the higher model, the hero details screen is redrawn and, in battle, the
// hero's unit takes its new model. Pushed by the hero details screen's 转职 button, which calls
// SetHeroTransfer once it is open.
//
// Each hero is checked against its own requirement: the need is reset before it is read, so a hero
// whose change asks for nothing needs nothing. The items are taken before the record changes and given
// back when it refuses; the gold is paid last. Without the preview object its steps are skipped.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/UIPanel.h"
#include "screens/bars/UIBaseBar.h"
#include "screens/heroes/HeroBaseValues.h"

class ActorData;

namespace TavrelFrame::UI {

class UIFightHeroTransfer : public UIPanel, public HeroBaseValues {
  public:
    static inline int NeedGold = 10000;
    static int MaxGold();
    static UIFightHeroTransfer* Instance() { return instance_.get(); }

    // ---- widgets ----
    engine::Ref<engine::ui::Text> textMoney, textName_Cur, textName_Next;
    engine::Ref<engine::GameObject> arrow;
    engine::Ref<engine::ui::Button> btnCancel, btnDetermine;
    engine::Ref<engine::ui::Text> need_Text;
    UIPlaneBar_HeroPoint heroPoint;
    engine::Ref<engine::GameObject> askDlgObj;
    engine::Ref<engine::ui::Text> askMsg;
    engine::Ref<engine::ui::Button> askYes, askNo;
    engine::Ref<engine::ui::RawImage> preview;

    // ---- state ----
    std::shared_ptr<ActorData> heroData;
    int heroID = 0;
    int need_ID = 0, need_Num = 0, need_Max = 0;
    std::optional<std::string> need_Name;
    int add_HP = 0, add_MP = 0, add_CE = 0, add_INT = 0, add_AGI = 0, add_DEF = 0, add_TE = 0, add_Spirit = 0,
        add_Move = 0, add_Leadership = 0, add_Luck = 0;

    // ---- shown values ----
    std::string HeroName;
    int HeroType = 0, HeroNextType = 0, HeroLevel = 0, HeroHP = 0, HeroHPMax = 0;

    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void Exit() override;

    // ---- operations ----
    void SetHeroTransfer(std::shared_ptr<ActorData> data);
    void SetMoney(int gold, int need);
    void CheckNeeds(const ActorData& actor);
    void RefreshData(const ActorData& data);
    engine::Task<void> ChangeShowActor();

    // ---- handlers ----
    void OnDetermineClick();
    void OnCancelClick();
    void OnAskNo();
    void OnAskYes();
    engine::Task<void> DoTransfer();

  private:
    static std::string ProfessionText(int professionID, int level);
    void ShowGains();

    static inline engine::Ref<UIFightHeroTransfer> instance_;
};

}  // namespace TavrelFrame::UI
