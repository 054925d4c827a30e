/*
 * Shows the battle's cards by switching their own objects on and off; binding leaves each card
 * hidden. The timed cards fill their texts, start their animation or sound and suspend in a
 * coroutine until it is time to hide. The click cards store a callback, which the shared Close
 * runs after hiding the card. The two panel classes at the end only look up the cards, so callers
 * reach a card through its panel and start it themselves.
 */
#include "screens/hud/UIFightCards.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/GameGloble.h"
#include "engine/async/Scheduler.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "framework/CameraSystem.h"
#include "framework/Game.h"
#include "screens/hud/UIHelthbarManager.h"
#include "ui/PanelKit.h"
#include "ui/UISceneChange.h"

namespace TavrelFrame::UI {

// A component the card lacks leaves its reference empty, and the two play methods then skip it.
void CardParts::Take(engine::GameObject* card) {
    anim = card->GetComponent<engine::Animator>();
    audio = card->GetComponent<engine::AudioSource>();
}

// Restarts the current state on layer 0 from time 0, because a card is reused and its animator may
// still stand at the end of the last showing. Without a controller or a current state there is
// nothing to restart.
void CardParts::PlayAnim() const {
    if (anim && anim->runtimeAnimatorController && !anim->currentState().empty())
        anim->Play(anim->currentState(), 0, 0);
}

void CardParts::PlayAudio() const {
    if (audio)
        audio->Play();
}

void UIShowLevelName::Bind(const engine::ui::BindContext& c) {
    ObjText = c.Child("Text", "ObjText");
    txtName = c.Get<engine::ui::Text>("Text", "txtName");
    parts.Take(gameObject());
    gameObject()->SetActive(false);
}

// The name is taken by value because a coroutine keeps its own copy of such a parameter; a
// reference could outlive the caller's string across the wait. The same holds for the other
// ShowAsync methods.
engine::Task<void> UIShowLevelName::ShowAsync(std::string name) {
    const engine::Ref<UIShowLevelName> self = this;
    // The interface camera clears to its plain background over the battlefield, which its camera
    // keeps drawing: the battle camera stays on for everything that looks through it meanwhile.
    CameraSystem* cameras = Game::Camera();
    const engine::Ref<engine::Camera> plain = cameras ? cameras->UI() : nullptr;
    if (plain) {
        plain->clearFlags = engine::CameraClearFlags::SolidColor;
        if (UIHelthbarManager* bars = UIHelthbarManager::Instance())
            bars->Hide();
    }
    gameObject()->SetActive(true);
    PanelKit::SetText(txtName.get(), name);
    parts.PlayAnim();
    parts.PlayAudio();
    co_await engine::Delay(KeepTime);
    if (self)
        self->gameObject()->SetActive(false);
    // This stands outside the test of self on purpose: even if the card was destroyed during the
    // wait, the camera must stop clearing to a solid colour and the bars must come back. The bar
    // layer is looked up again because the one hidden earlier may be gone by now.
    if (plain) {
        plain->clearFlags = engine::CameraClearFlags::Depth;
        if (UIHelthbarManager* bars = UIHelthbarManager::Instance())
            bars->Show();
    }
}

void UIShowMapName::Bind(const engine::ui::BindContext& c) {
    ObjText = c.Child("Text", "ObjText");
    txtName = c.Get<engine::ui::Text>("Text", "txtName");
    parts.Take(gameObject());
    gameObject()->SetActive(false);
}

engine::Task<void> UIShowMapName::ShowAsync(std::string name) {
    const engine::Ref<UIShowMapName> self = this;
    gameObject()->SetActive(true);
    PanelKit::SetText(txtName.get(), name);
    parts.PlayAnim();
    co_await engine::Delay(KeepTime);
    if (self)
        self->gameObject()->SetActive(false);
}

// Returns at once and reports the end through onFinish, unlike ShowAsync, which the caller awaits.
// The callback is moved into the task's lambda and copied from there into the coroutine, so it
// does not depend on the caller's variable.
void UIShowMapName::Show(const std::string& name, std::function<void()> onFinish) {
    gameObject()->SetActive(true);
    PanelKit::SetText(txtName.get(), name);
    parts.PlayAnim();
    StartTask([this, onFinish = std::move(onFinish)] { return FinishAfter(onFinish); }, "UIShowMapName.Show");
}

engine::Task<void> UIShowMapName::FinishAfter(std::function<void()> onFinish) {
    co_await engine::DelayGameTime(KeepTime);
    // The card is hidden before the callback runs, so a callback that shows this same card again
    // is not undone by this line.
    gameObject()->SetActive(false);
    if (onFinish)
        onFinish();
}

void UIFightStart::Bind(const engine::ui::BindContext& c) {
    txtOurName = c.Get<engine::ui::Text>("OurName", "txtOurName");
    txtEnemyName = c.Get<engine::ui::Text>("EnemyName", "txtEnemyName");
    parts.Take(gameObject());
    gameObject()->SetActive(false);
}

engine::Task<void> UIFightStart::ShowAsync(std::string ourName, std::string enemyName) {
    const engine::Ref<UIFightStart> self = this;
    gameObject()->SetActive(true);
    PanelKit::SetText(txtOurName.get(), ourName);
    PanelKit::SetText(txtEnemyName.get(), enemyName);
    parts.PlayAudio();
    co_await engine::Delay(KeepTime);
    if (self)
        self->gameObject()->SetActive(false);
}

void UIRoundHint::Bind(const engine::ui::BindContext&) {
    parts.Take(gameObject());
    gameObject()->SetActive(false);
}

engine::Task<void> UIRoundHint::ShowAsync(ActorGroupType groupType) {
    const engine::Ref<UIRoundHint> self = this;
    gameObject()->SetActive(true);
    // Our gives 0, Friend gives 1 and any other group gives 2. The number serves both as the
    // animator's integer and as the index into kLooks, so the order of that array must match.
    const int look = groupType == ActorGroupType::Our ? 0 : groupType == ActorGroupType::Friend ? 1 : 2;
    if (parts.anim)
        parts.anim->SetInteger("ZhenYing", look);
    // Without an animator's looks the banner's children "Our", "Friend" and "Enemy" are the looks.
    static const char* const kLooks[] = {"Our", "Friend", "Enemy"};
    // For Friend, look is 1, so the second child is switched on and the other two off. A banner
    // without these children passes through unchanged.
    for (int i = 0; i < 3; ++i)
        if (engine::Transform* child = transform()->Find(kLooks[i]))
            child->gameObject()->SetActive(i == look);
    parts.PlayAnim();
    parts.PlayAudio();
    co_await engine::Delay(AminTime);
    if (self)
        self->gameObject()->SetActive(false);
}

void UIClickCard::Bind(const engine::ui::BindContext&) {
    button = gameObject()->GetComponent<engine::ui::Button>();
    if (button)
        button->onClick.AddListener([this] { Close(); });
    gameObject()->SetActive(false);
}

void UIClickCard::Close() {
    gameObject()->SetActive(false);
    // Taken before it runs: a second click in the same frame finds none.
    std::function<void()> callBack = std::move(CallBack);
    // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly. Doing
    // so before the call also lets the callback show this card again with a new CallBack that is
    // not wiped afterwards.
    CallBack = nullptr;
    if (callBack)
        callBack();
}

void UIGameOver::Show(std::function<void()> callBack) {
    CallBack = std::move(callBack);
    gameObject()->SetActive(true);
}

void UIAwardItem::Bind(const engine::ui::BindContext& c) {
    imgIcon = c.Get<engine::ui::Image>("Icon", "imgIcon");
    txtName = c.Get<engine::ui::Text>("Name", "txtName");
    txtCount = c.Get<engine::ui::Text>("Count", "txtCount");
}

void UIAwardItem::SetInfo(const GameAward& award) {
    if (imgIcon)
        imgIcon->sprite = "Texture/Icon/" + GameGloble::GetAwardIconName(award.Type, award.Id);
    PanelKit::SetText(txtName.get(), GameGloble::GetAwardName(award.Type, award.Id).value_or(""));
    // A count of 3 reads "x 3"; zero or less leaves the text empty, for awards where a number says
    // nothing.
    PanelKit::SetText(txtCount.get(), award.Count <= 0 ? std::string() : fmt::format("x {0}", award.Count));
}

void UIAwardsCard::Bind(const engine::ui::BindContext& c) {
    // The base class wires the click to Close and hides the card, so the slots are looked up while
    // it is already inactive.
    UIClickCard::Bind(c);
    Audio = gameObject()->GetComponent<engine::AudioSource>();
    static const char* const kSlots[] = {"Award1", "Award2", "Award3"};
    for (std::size_t i = 0; i < uiAwards.size(); ++i)
        uiAwards[i] = c.Get<UIAwardItem>(kSlots[i], "uiAwards");
}

void UIAwardsCard::Show(const std::vector<GameAward>* awards, std::function<void()> callBack) {
    CallBack = std::move(callBack);
    gameObject()->SetActive(true);
    // The number of filled slots is capped by the array: five awards fill three slots and the rest
    // are not shown. A null list counts as none, and the card still opens and waits for its click.
    const std::size_t n = awards ? std::min(awards->size(), uiAwards.size()) : 0;
    for (std::size_t i = 0; i < uiAwards.size(); ++i) {
        if (!uiAwards[i])
            continue;
        // Unused slots are switched off each time, otherwise a card shown with three awards and
        // then with one would still display two old ones.
        uiAwards[i]->gameObject()->SetActive(i < n);
        if (i < n)
            uiAwards[i]->SetInfo((*awards)[i]);
    }
    if (Audio)
        Audio->Play();
}

void UIFightAnim::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    // The panel bound last is the one Instance and RoundAnim return.
    instance_ = this;
    blackAnim = c.Get<UISceneChange>("Black", "blackAnim");
    mapNameAnim = c.Get<UIShowMapName>("MapName", "mapNameAnim");
    mapLevelAnim = c.Get<UIShowLevelName>("LevelName", "mapLevelAnim");
    roundAnim = c.Get<UIRoundHint>("Round", "roundAnim");
    startAnim = c.Get<UIFightStart>("Start", "startAnim");
    overAnim = c.Get<UIGameOver>("Over", "overAnim");
}

void UIFightAwards::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    mHit = c.Get<UIHintAwards>("Hint", "mHit");
    mVictory = c.Get<UIVictory>("Victory", "mVictory");
}

}  // namespace TavrelFrame::UI
