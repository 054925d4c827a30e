// The title screens' start menu: the backdrop picture, the title music, the version line, the centre
// buttons (start, continue, exit) and the right-hand ones (settings, notes, achievements, collection),
// and the sign-in panel that hides the buttons until the store's login and verification succeed. It
// is entered asynchronously: it shows only once the title music's player has answered. The first
// showing in a run opens the update notes. Main thread only.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/AudioSystem.h"
#include "framework/UIPanel.h"
#include "ui/UIAchieve.h"
#include "ui/UIExplain.h"
#include "ui/UISetting.h"

class UIStart : public UIPanel {
  public:
    engine::Ref<engine::GameObject> mCentreRoot;
    engine::Ref<engine::ui::Button> btnStart;
    engine::Ref<engine::ui::Button> btnContinue;
    engine::Ref<engine::ui::Button> btnExit;
    engine::Ref<engine::GameObject> mRightRoot;
    engine::Ref<engine::ui::Button> btnSettings;
    engine::Ref<engine::ui::Button> btnNotice;
    engine::Ref<engine::ui::Button> btnAchieve;
    engine::Ref<engine::ui::Button> btnIcons;
    engine::Ref<engine::ui::Text> _Version;
    engine::Ref<engine::GameObject> mAttestationObj;
    engine::Ref<engine::ui::Button> btnTapLogin;
    engine::Ref<engine::ui::RawImage> _Actor;
    engine::Ref<AudioPlayer> mBGM;
    static inline bool firstShow = true;

    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void Exit() override;

    engine::Task<void> OnStartClick();
    engine::Task<void> OnContinueClick();
    void OnExitClick();
    engine::Task<void> OnSettingsClick();
    engine::Task<void> OnNoticeClick();
    engine::Task<void> OnAchieveClick();
    engine::Task<void> OnIconsClick();
    void OnTapTapLoginClick();

  private:
    engine::Task<void> EnterSteps();
    void CheckVersion();
    void CheckFirstShow();
    void ShowStart();
    void SetRoots(bool buttons);
};
