// The hero details screen: one unit record in full (portrait, profession, level, combat values, the
// ten attributes as bars with caps and offsets, states, element, passive skills, weapon proficiency
// ranks) on three tabs that reopen where the player left them, with arrows stepping through a list of
// records or battle units. For our heroes it unloads armour and treasures and is the entry to the
// workshop screens. The battle reaches it through IUIFightHeroInfo (installed from game/); the sortie
// screen calls the record overload of CheckActor. Absent widgets are skipped. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/GameTypes.h"
#include "framework/UIPanel.h"
#include "screens/bars/UIBaseBar.h"
#include "screens/heroes/HeroBaseValues.h"
#include "screens/heroes/UIHeroEquite.h"
#include "units/ActorData.h"
#include "units/WeaponProficiency.h"

class GameActor;
struct TbPassiveSkillData;

namespace TavrelFrame::UI {

class UIFightHeroInfo : public UIPanel, public HeroBaseValues {
  public:
    // ---- widgets ----
    engine::Ref<engine::ui::Button> btnBack;
    engine::Ref<engine::GameObject> heroTransfer;
    engine::Ref<engine::ui::Button> btnTransfer;
    engine::Ref<engine::ui::Image> imageHead;
    engine::Ref<engine::ui::Text> textName, textType, textLevel;
    engine::Ref<engine::ui::Text> textPower, textPDefense, textMDefense, textHit, textCrit, textAvoid;
    engine::Ref<engine::ui::Toggle> toggleAttribute, toggleEquipment, toggleProficiency;
    engine::Ref<engine::GameObject> rootAttribute, rootEquipment, rootProficiency;
    UIPlaneBar_HeroPoint HeroPoints;
    engine::Ref<engine::ui::Image> imageKind;
    engine::Ref<engine::ui::Text> textState;
    std::vector<engine::Ref<engine::ui::Toggle>> mToggle_Skills;
    engine::Ref<engine::ui::Text> mSkillTips;
    UIPlaneBar_HeroProficiency HeroProficiencys;
    // ---- equipment slots ----
    UIHeroEquite heroWeapon{GameItemType::Weapon};
    UIHeroEquite heroArmor{GameItemType::Equipment};
    UIHeroEquite heroTreasure{GameItemType::Treasure};
    engine::Ref<engine::GameObject> arrowView;
    engine::Ref<engine::ui::Button> Btn_ArrowLeft, Btn_ArrowRight;

    // ---- state ----
    std::shared_ptr<ActorData> heroData;
    int heroID = 0;
    int toggleFlag = 0;
    std::vector<const TbPassiveSkillData*> mSkils;
    std::vector<std::shared_ptr<ActorData>> mDatas;
    std::vector<engine::Ref<GameActor>> mActors;
    bool isRecord = false;
    int mCurIndex = -1;

    // ---- shown values ----
    std::string HeroName;
    int HeroType = 0, HeroLevel = 0, HeroExp = 0, HeroExpMax = 100, HeroHP = 0, HeroHPMax = 0;
    bool IsTransfer = false;
    int HeroPower = 0, HeroPDefense = 0, HeroMDefense = 0, HeroHit = 0, HeroCrit = 0, HeroAvoid = 0;
    std::map<ActorState, std::shared_ptr<ActorStateInfo>> HeroStates;
    ActorATR HeroKind = ActorATR::None;
    int HeroWeaponID = 0;
    ActorGroupType HeroGroup() const { return heroData ? heroData->actorGroupType : ActorGroupType::None; }

    // The widgets by child path, the bar groups built and wired, then the handlers.
    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void Exit() override;

    // ---- operations ----
    void SetHeroInfo(std::shared_ptr<ActorData> data);
    void CheckActor(const std::vector<std::shared_ptr<ActorData>>& datas, std::shared_ptr<ActorData> data);
    void CheckActor(const std::vector<engine::Ref<GameActor>>& actors, GameActor* actor);
    void ShowArrowView(bool state);
    void UpdataWeapon(std::shared_ptr<WeaponBase> weapon);

    // ---- handlers ----
    void OnBackClick();
    void OnReplaceClick(GameItemType type);
    // ---- workshop ----
    // Push the profession change or the workshop and fill it once it is open.
    void OnTransferClick();
    void OnConsolidateClick(GameItemType type);
    void OnRepairClick(GameItemType type);

    void OnUnloadClick(GameItemType type);
    void OnClick_Left();
    void OnClick_Right();
    void OnAttributeChanged(bool value);
    void OnEquipmentChanged(bool value);
    void OnProficiencyChanged(bool value);
    void LookSkill(bool state, int index);
    void CheckHeroTransfer(bool state);
    void CheckHeroState(const std::map<ActorState, std::shared_ptr<ActorStateInfo>>& states);
    void CheckHeroKind(ActorATR kind);
    void CheckHeroSkills(const ActorData& data);
    static std::string CheckHeroProficiency(WeaponProficiencyLevel rank);

  private:
    void Step(int delta);
    void FillBars();
    void SyncTabs();
};

}  // namespace TavrelFrame::UI
