/*
 * Connects the settings screen's controls to GameSettings and the audio volumes. Bind finds the
 * controls, adds the listeners and loads the stored volumes into the sliders; Enter then sets the
 * toggles from the stored values when the panel is entered. From there a change travels from a
 * control's listener straight to a setter, so the panel keeps no copy of the settings. The tab
 * group reports its choice through mChangeFlag to OnChangeFlag, which picks the visible page.
 */
#include "ui/UISetting.h"

#include "engine/core/Log.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "framework/GameSettings.h"
#include "framework/UISystem.h"
#include "ui/PanelKit.h"
#include "ui/UIUtils.h"

namespace {

// Gives null for an index outside the row, so a layout with fewer toggles than choices needs no
// separate size check.
engine::ui::Toggle* At(const std::vector<engine::Ref<engine::ui::Toggle>>& toggles, int index) {
    return index >= 0 && index < static_cast<int>(toggles.size()) ? toggles[index].get() : nullptr;
}

template <class E>
void BindChoices(const std::vector<engine::Ref<engine::ui::Toggle>>& toggles, const char* what,
                 void (*set)(E), std::initializer_list<E> values) {
    // Pairs values with toggles by position. A missing toggle still uses up its index: with two
    // quality toggles, Low and Middle are connected and High gives a warning naming toggle 2.
    int index = 0;
    for (E value : values) {
        engine::ui::Toggle* t = At(toggles, index++);
        if (!t) {
            engine::Log::Warning(std::string("UISetting: the ") + what + " panel lacks toggle " +
                                 std::to_string(index - 1));
            continue;
        }
        // A switch within the row can also turn the old toggle off; reacting to that would write
        // the value being left. The value is captured by copy because the list does not outlive
        // the call.
        t->onValueChanged.AddListener([set, value](bool on) {
            if (on)
                set(value);
        });
    }
}

// Only turns a toggle on; turning off the others is left to their ToggleGroup. An index outside
// the row changes nothing.
void TurnOn(const std::vector<engine::Ref<engine::ui::Toggle>>& toggles, int index) {
    if (engine::ui::Toggle* t = At(toggles, index))
        t->setIsOn(true);
}

}  // namespace

// A tab chosen before SetFlagEvent has no callback and is not reported, which is why Bind checks
// mSelect afterwards.
void UISetting_Flag::OnSelect(Setting_Flag type) {
    if (mChangeFlag)
        mChangeFlag(type);
}

void UISetting::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    mClose = c.Get<engine::ui::Button>("btnClose", "mClose");
    mFlags = c.Get<UISetting_Flag>("Tabs", "mFlags");
    mScreenView = c.Child("Pages/Screen", "mScreenView");
    mAudioView = c.Child("Pages/Audio", "mAudioView");
    mOtherView = c.Child("Pages/Other", "mOtherView");
    mLable.mMaster = c.Get<engine::ui::Slider>("Pages/Audio/Master/Slider", "mMaster");
    mLable.mMusic = c.Get<engine::ui::Slider>("Pages/Audio/Music/Slider", "mMusic");
    mLable.mSound = c.Get<engine::ui::Slider>("Pages/Audio/Sound/Slider", "mSound");
    objPCScreenPanel = c.Child("Pages/Screen/PC", "objPCScreenPanel");
    objPhoneScreenPanel = c.Child("Pages/Screen/Phone", "objPhoneScreenPanel");
    objQualityPanel = c.Child("Pages/Screen/Quality", "objQualityPanel");
    objSpeedPanel = c.Child("Pages/Other/Speed", "objSpeedPanel");
    Screen_Full = c.Get<engine::ui::Toggle>("Pages/Screen/Full/Toggle", "Screen_Full");
    Screen_Style = c.Get<engine::ui::Dropdown>("Pages/Screen/PC/Style", "Screen_Style");
    addSpeedOnOtherRound = c.Get<engine::ui::Toggle>("Pages/Other/AddSpeed/Toggle", "addSpeedOnOtherRound");
    autoChangeRound = c.Get<engine::ui::Toggle>("Pages/Other/AutoRound/Toggle", "autoChangeRound");
    autoLookMainActor = c.Get<engine::ui::Toggle>("Pages/Other/AutoLook/Toggle", "autoLookMainActor");

    // The three pages start hidden, so none shows until a tab choice reaches OnChangeFlag.
    PanelKit::SetActive(mAudioView.get(), false);
    PanelKit::SetActive(mOtherView.get(), false);
    PanelKit::SetActive(mScreenView.get(), false);
    if (mClose)
        mClose->onClick.AddListener([this] { OnClose(); });
    const std::pair<engine::ui::Slider*, int> sliders[] = {
        {mLable.mMaster.get(), 0}, {mLable.mMusic.get(), 1}, {mLable.mSound.get(), 2}};
    // Bindings are captured by initialiser: clang 14 cannot capture a structured binding itself.
    for (auto [slider, type] : sliders)
        if (slider)
            slider->onValueChanged.AddListener([this, type = type](float v) { ChangeAudioValue(type, v); });
    if (mFlags) {
        mFlags->SetFlagEvent([this](Setting_Flag flag) { OnChangeFlag(flag); });
        // The group may have chosen its first tab before it had anyone to tell.
        if (mFlags->mSelect)
            OnChangeFlag(mFlags->mKey);
    }
    if (Screen_Full)
        Screen_Full->onValueChanged.AddListener([this](bool on) { OnScreenFullChange(on); });
    if (Screen_Style)
        Screen_Style->onValueChanged.AddListener([this](int index) { OnScreenStyleChange(index); });
    PanelKit::SetActive(objPCScreenPanel.get(), false);
    PanelKit::SetActive(objPhoneScreenPanel.get(), true);

    phoneResolutionToggles = UIUtils::GroupToggles(objPhoneScreenPanel.get());
    // One listener covers both choices: the first toggle going on stores _720P and going off
    // stores _1080P, so the second toggle needs none.
    if (engine::ui::Toggle* first = At(phoneResolutionToggles, 0))
        first->onValueChanged.AddListener([](bool on) {
            GameSettings::phoneResolution(on ? PhoneResolution::_720P : PhoneResolution::_1080P);
        });
    qualityToggles = UIUtils::GroupToggles(objQualityPanel.get());
    // The explicit type picks the setter, since GameSettings::quality without arguments is the
    // getter. The speed row below works the same way.
    BindChoices<Quality>(qualityToggles, "quality", &GameSettings::quality,
                         {Quality::Low, Quality::Middle, Quality::High});
    speedToggles = UIUtils::GroupToggles(objSpeedPanel.get());
    BindChoices<GameSpeed>(speedToggles, "speed", &GameSettings::speed,
                           {GameSpeed::One, GameSpeed::OnePointFive, GameSpeed::Two});

    // The pointer type void (*)(bool) picks the setter of each name; Enter calls the same names
    // without arguments to read.
    const std::pair<engine::ui::Toggle*, void (*)(bool)> switches[] = {
        {addSpeedOnOtherRound.get(), &GameSettings::AddSpeedOnOtherRound},
        {autoChangeRound.get(), &GameSettings::AutoChangeRound},
        {autoLookMainActor.get(), &GameSettings::AutoLookMainActor}};
    for (auto [toggle, set] : switches)
        if (toggle)
            toggle->onValueChanged.AddListener([set = set](bool on) { set(on); });

    // The slider listeners are already attached, so setting a slider here can itself reach
    // ChangeAudioValue.
    const std::pair<engine::ui::Slider*, float> stored[] = {
        {mLable.mMaster.get(), GameSettings::AudioMaster.Value},
        {mLable.mMusic.get(), GameSettings::AudioMusic.Value},
        {mLable.mSound.get(), GameSettings::AudioSound.Value}};
    for (auto [slider, value] : stored)
        if (slider)
            slider->setValue(value);
    // Called directly as well, so the audio system, if there is one, gets the stored volumes even
    // where a slider is missing.
    ChangeAudioValue(0, GameSettings::AudioMaster.Value);
    ChangeAudioValue(1, GameSettings::AudioMusic.Value);
    ChangeAudioValue(2, GameSettings::AudioSound.Value);
}

void UISetting::Enter() {
    UIPanel::Enter();
    if (!phoneResolutionToggles.empty())
        TurnOn(phoneResolutionToggles, static_cast<int>(GameSettings::phoneResolution()));
    // The enum's number is the toggle's index here, while Bind pairs toggles with values in list
    // order. The two agree only while Low, Middle and High are 0, 1 and 2, and likewise for the
    // three speeds.
    TurnOn(qualityToggles, static_cast<int>(GameSettings::quality()));
    TurnOn(speedToggles, static_cast<int>(GameSettings::speed()));
    if (addSpeedOnOtherRound)
        addSpeedOnOtherRound->setIsOn(GameSettings::AddSpeedOnOtherRound());
    if (autoChangeRound)
        autoChangeRound->setIsOn(GameSettings::AutoChangeRound());
    if (autoLookMainActor)
        autoLookMainActor->setIsOn(GameSettings::AutoLookMainActor());
    // Shown as it is, so the switch is never stale after a change made elsewhere.
    if (Screen_Full)
        Screen_Full->SetIsOnWithoutNotify(GameSettings::FullScreen());
}

void UISetting::OnClose() {
    if (UISystem* ui = Game::UI())
        ui->Pop<UISetting>();
}

void UISetting::OnChangeFlag(Setting_Flag flag) {
    // All three pages are set on every change, so at most one is active whatever was shown before.
    PanelKit::SetActive(mAudioView.get(), flag == Setting_Flag::Audio);
    PanelKit::SetActive(mOtherView.get(), flag == Setting_Flag::Other);
    PanelKit::SetActive(mScreenView.get(), flag == Setting_Flag::Screen);
}

void UISetting::OnScreenFullChange(bool state) {
    GameSettings::FullScreen(state);
}

void UISetting::OnScreenStyleChange(int index) {
    // What a screen style should do is not settled; the choice is only read.
    if (Screen_Style && index >= 0 && index < static_cast<int>(Screen_Style->options.size()))
        engine::Log::Info("UISetting screen style " + Screen_Style->options[index]);
}

// The numbers match the slider table in Bind: 0 is master, 1 music, 2 sound, and another number
// does nothing. The setting is written even when there is no audio system, so the choice is not
// lost.
void UISetting::ChangeAudioValue(int type, float value) {
    AudioSystem* audio = Game::Audio();
    switch (type) {
        case 0:
            if (audio)
                audio->SetMasterVolume(value);
            GameSettings::AudioMaster.Set(value, true);
            break;
        case 1:
            if (audio)
                audio->SetMusicVolume(value);
            GameSettings::AudioMusic.Set(value, true);
            break;
        case 2:
            if (audio)
                audio->SetSoundVolume(value);
            GameSettings::AudioSound.Set(value, true);
            break;
        default:
            break;
    }
}
