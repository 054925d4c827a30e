// The settings screen (key "UI_Setting"), pushed by the start menu, the ready hub and the in-battle
// system menu. Three tab pages (screen, audio, other); every change is written at once into
// GameSettings, whose setters store, save and apply it, and the volume sliders also set the audio
// system's mixer. There is no confirm step: closing keeps what was changed. Opening sets the controls
// from the current settings (a toggle turned on from off writes its value back). The desktop screen
// options stay hidden; the screen-style choice applies nothing. Missing parts are skipped. Main
// thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Widgets.h"
#include "framework/DescEnums.h"
#include "framework/UIPanel.h"
#include "ui/UIGroup.h"

class UISetting_Flag : public UIToggleGroup_E<Setting_Flag> {
  public:
    std::function<void(Setting_Flag)> mChangeFlag;
    void OnSelect(Setting_Flag type) override;
    void SetFlagEvent(std::function<void(Setting_Flag)> callback) { mChangeFlag = std::move(callback); }
};

class UISetting : public UIPanel {
  public:
    struct AudioLable {
        engine::Ref<engine::ui::Slider> mMaster;
        engine::Ref<engine::ui::Slider> mMusic;
        engine::Ref<engine::ui::Slider> mSound;
    };

    engine::Ref<engine::ui::Button> mClose;
    engine::Ref<UISetting_Flag> mFlags;
    AudioLable mLable;
    engine::Ref<engine::GameObject> mScreenView;
    engine::Ref<engine::GameObject> mAudioView;
    engine::Ref<engine::GameObject> mOtherView;
    engine::Ref<engine::GameObject> objPCScreenPanel;
    engine::Ref<engine::GameObject> objPhoneScreenPanel;
    std::vector<engine::Ref<engine::ui::Toggle>> phoneResolutionToggles;
    engine::Ref<engine::GameObject> objQualityPanel;
    std::vector<engine::Ref<engine::ui::Toggle>> qualityToggles;
    engine::Ref<engine::GameObject> objSpeedPanel;
    std::vector<engine::Ref<engine::ui::Toggle>> speedToggles;
    engine::Ref<engine::ui::Toggle> Screen_Full;
    engine::Ref<engine::ui::Dropdown> Screen_Style;
    engine::Ref<engine::ui::Toggle> addSpeedOnOtherRound;
    engine::Ref<engine::ui::Toggle> autoChangeRound;
    engine::Ref<engine::ui::Toggle> autoLookMainActor;

    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void OnClose();
    void OnChangeFlag(Setting_Flag flag);
    void OnScreenFullChange(bool state);
    void OnScreenStyleChange(int index);
    void ChangeAudioValue(int type, float value);
};
