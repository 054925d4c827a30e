#include "ui/dialogue/UIFightTalk.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LayoutFile.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "framework/GameSettings.h"
#include "framework/RELoader.h"
#include "ui/PanelKit.h"

namespace {

constexpr float kSlideSeconds = 0.5f;
constexpr const char* kTypingClip = "Audio_UI_Typing";

void Run(const std::function<void()>& callback) {
    if (callback)
        callback();
}

// A white picture of `arrows` right-pointing triangles side by side on a clear ground; the image's
// colour tints it.
std::shared_ptr<engine::Picture> SpeedPicture(int arrows) {
    constexpr int kSize = 56;
    constexpr float kHalfHeight = 14;
    std::vector<std::uint8_t> rgba(kSize * kSize * 4, 0);
    const float width = 28.f / static_cast<float>(arrows);
    const float left = (kSize - width * static_cast<float>(arrows)) / 2;
    for (int y = 0; y < kSize; ++y) {
        const float up = std::abs(static_cast<float>(y) + 0.5f - kSize / 2.f);
        for (int x = 0; x < kSize; ++x) {
            const float along = static_cast<float>(x) + 0.5f - left;
            if (along < 0 || along >= width * static_cast<float>(arrows))
                continue;
            // Each triangle narrows from its base on the left to its point on the right.
            const float within = std::fmod(along, width) / width;
            if (up > kHalfHeight * (1 - within))
                continue;
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    }
    return std::make_shared<engine::Picture>(kSize, kSize, std::move(rgba));
}

// The name plate's dark ground. A portrait sets its plate's colour to white after a fade-out, so the
// ground is the plate's picture rather than its colour.
std::shared_ptr<engine::Picture> NamePlatePicture() {
    constexpr int kSide = 4;
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < kSide * kSide; ++i)
        rgba.insert(rgba.end(), {0x2A, 0x33, 0x46, 0xE0});
    return std::make_shared<engine::Picture>(kSide, kSide, std::move(rgba));
}

}  // namespace

void UIFightTalk::Bind(const engine::ui::BindContext& context) {
    UIPanel::Bind(context);
    auto object = [&context](engine::Ref<engine::GameObject>& field, const char* path, const char* name) {
        if (!field)
            field = context.Child(path, name);
    };
    object(objHeadLeft, "HeadLeft", "objHeadLeft");
    object(objHeadRight, "HeadRight", "objHeadRight");
    object(objHeadRight1, "HeadRight1", "objHeadRight1");
    object(objHeadRight2, "HeadRight2", "objHeadRight2");
    object(objTextOptions, "TextOptions", "objTextOptions");
    auto bubble = [&context](engine::Ref<UITextBubble>& field, const char* path, const char* name) {
        if (!field)
            field = context.Get<UITextBubble>(path, name);
    };
    bubble(objTextBubbleLeft, "TextBubbleLeft", "objTextBubbleLeft");
    bubble(objTextBubbleRight, "TextBubbleRight", "objTextBubbleRight");
    bubble(objTextBubble, "TextBubble", "objTextBubble");
    if (!objSkip)
        objSkip = context.Get<engine::ui::Button>("跳过", "objSkip");
    if (!btnSpeed)
        btnSpeed = context.Get<engine::ui::Button>("btnSpeed", "btnSpeed");
    const engine::Ref<engine::GameObject> heads[] = {objHeadLeft, objHeadRight, objHeadRight1, objHeadRight2};
    for (int j = 0; j < 4; ++j) {
        UIActorHead* head = heads[j] ? heads[j]->GetComponent<UIActorHead>() : nullptr;
        ActorsHead[j] = head;
        if (!head)
            continue;
        head->Create();
        head->SetHeadPos(static_cast<HeadShowPos>(j));
        ActorsHeadDefPos[j] = engine::ui::RectTransform::Of(head->gameObject())->anchoredPosition;
    }
    if (objTextOptions) {
        for (int k = 1; k <= 3; ++k) {
            const std::string name = "Option" + std::to_string(k);
            if (auto* button = PanelKit::Get<engine::ui::Button>(objTextOptions.get(), name))
                button->onClick.AddListener([this, k] { OnOptionClick(k); });
        }
        OptionText = PanelKit::Get<engine::ui::Text>(objTextOptions.get(), "Text");
        Option1 = PanelKit::Get<engine::ui::Text>(objTextOptions.get(), "Option1/Text");
        Option2 = PanelKit::Get<engine::ui::Text>(objTextOptions.get(), "Option2/Text");
        Option3 = PanelKit::Get<engine::ui::Text>(objTextOptions.get(), "Option3/Text");
    }
    if (objSkip) {
        objSkip->onClick.AddListener([this] { Run(SkipCallback); });
        objSkip->gameObject()->SetActive(false);
    }
    if (btnSpeed) {
        imgSpeed = PanelKit::Get<engine::ui::Image>(btnSpeed->gameObject(), "Image");
        if (imgSpeed)
            imgSpeed->sprite = GameSettings::speed() != GameSpeed::One ? sprSpeedX2 : sprSpeedX1;
        btnSpeed->onClick.AddListener([this] { OnSpeedClick(); });
    }
    if (!Audio) {
        Audio = gameObject()->AddComponent<engine::AudioSource>();
        std::shared_ptr<engine::AudioClip> clip =
            RELoader::Load<engine::AudioClip>(kTypingClip, "Audio/", true);
        if (!clip)
            engine::Log::Warning(fmt::format("UIFightTalk: no typing sound Audio/{0}", kTypingClip));
        Audio->clip = clip.get();
        Audio->loop = true;
        if (AudioSystem* audio = Game::Audio())
            Audio->outputAudioMixerGroup = audio->SoundMixer();
    }
    Repair(0);
}

void UIFightTalk::SetSkip(Callback skipEvent) {
    SkipCallback = std::move(skipEvent);
    if (objSkip)
        objSkip->gameObject()->SetActive(static_cast<bool>(SkipCallback));
}

void UIFightTalk::PlaceHead(UIActorHead* head, engine::Vector2 pos) {
    engine::ui::RectTransform::Of(head->gameObject())->anchoredPosition = pos;
}

void UIFightTalk::ActorShow(const std::string& actorHead, const std::string& actorName, HeadShowPos showPos,
                            HeadShowType showType, Callback callback) {
    if (LastStoryItem == StoryItemType::Narrator)
        HideBubble(true);
    LastStoryItem = StoryItemType::HeadShow;
    UIActorHead* head = Head(showPos);
    if (!head) {
        engine::Log::Warning(fmt::format("UIFightTalk: no portrait in slot {}", static_cast<int>(showPos)));
        Run(callback);
        return;
    }
    if (showType == HeadShowType::BlendIn) {
        PlaceHead(head, ActorsHeadDefPos[static_cast<int>(showPos)]);
        head->Show(actorHead, actorName, HeadShowType::BlendIn, std::move(callback));
    } else if (showType == HeadShowType::MoveIn && showPos != HeadShowPos::Left) {
        PlaceHead(head, RightOutPos);
        head->Show(actorHead, actorName, HeadShowType::NormalIn, nullptr);
        head->Move(ActorsHeadDefPos[static_cast<int>(showPos)], std::move(callback), kSlideSeconds);
    } else {
        head->Show(actorHead, actorName, showType, std::move(callback));
    }
}

void UIFightTalk::ActorHide(HeadShowPos actorPos, HeadHideType hideType, Callback callback) {
    HideBubble(true);
    LastStoryItem = StoryItemType::HeadHide;
    UIActorHead* head = Head(actorPos);
    if (!head || !head->gameObject()->activeSelf()) {
        Run(callback);
        return;
    }
    const engine::Vector2 def = ActorsHeadDefPos[static_cast<int>(actorPos)];
    const engine::Vector3 defPos{def.x, def.y, 0};
    engine::Ref<UIActorHead> ref(head);
    auto end = [ref, defPos, callback](HeadHideType as) {
        if (ref)
            ref->OnHideEnd(as, defPos);
        Run(callback);
    };
    if (hideType == HeadHideType::BlendOut)
        PlaceHead(head, def);
    if (hideType == HeadHideType::MoveOut && actorPos != HeadShowPos::Left) {
        head->Move(
            RightOutPos, [end] { end(HeadHideType::MoveOut); }, kSlideSeconds);
        return;
    }
    head->Hide(hideType, [end, hideType] { end(hideType); });
}

bool UIFightTalk::MoveSlots(HeadMoveType moveType, int& from, int& to) {
    // R1ToR2 takes the slot pair its callers expect, 2 to 3.
    static constexpr int kSlots[][2] = {{1, 2}, {1, 3}, {2, 1}, {3, 1}, {3, 2}, {2, 3}};
    const int type = static_cast<int>(moveType);
    if (type < 0 || type >= 6) {
        engine::Log::Warning(fmt::format("UIFightTalk: unknown portrait move {}", type));
        return false;
    }
    from = kSlots[type][0];
    to = kSlots[type][1];
    return true;
}

bool UIFightTalk::CanMove(HeadMoveType moveType) const {
    int from = 0, to = 0;
    if (!MoveSlots(moveType, from, to))
        return false;
    const UIActorHead* head = ActorsHead[from].get();
    return head && head->gameObject()->activeSelf();
}

void UIFightTalk::ActorMove(HeadMoveType moveType, Callback callback, bool onSkip) {
    HideBubble(true);
    LastStoryItem = StoryItemType::HeadMove;
    int from = 0, to = 0;
    if (!MoveSlots(moveType, from, to)) {
        Run(callback);
        return;
    }
    UIActorHead* moving = ActorsHead[from].get();
    if (!moving || !moving->gameObject()->activeSelf()) {
        Run(callback);
        return;
    }
    engine::Ref<UIFightTalk> self(this);
    auto end = [self, from, to] {
        if (!self)
            return;
        if (UIActorHead* other = self->ActorsHead[to].get())
            self->PlaceHead(other, self->ActorsHeadDefPos[from]);
        std::swap(self->ActorsHead[from], self->ActorsHead[to]);
        for (int slot : {from, to})
            if (UIActorHead* head = self->ActorsHead[slot].get())
                head->SetHeadPos(static_cast<HeadShowPos>(slot));
        self->SwapBubblePoints(from, to);
    };
    if (onSkip) {
        PlaceHead(moving, ActorsHeadDefPos[to]);
        end();
        return;
    }
    moving->Move(
        ActorsHeadDefPos[to],
        [end, callback] {
            end();
            Run(callback);
        },
        kSlideSeconds);
}

void UIFightTalk::SwapBubblePoints(int from, int to) {
    // Each portrait's bubble point is laid out for the slot it starts in, so that every right-hand
    // speech lands in the same place; a portrait that changes slot takes that slot's point with it,
    // or its speech would stand off by the distance between the two slots.
    UIActorHead* a = ActorsHead[from].get();
    UIActorHead* b = ActorsHead[to].get();
    if (!a || !b || !a->PopPos || !b->PopPos)
        return;
    std::swap(engine::ui::RectTransform::Of(a->PopPos.get())->anchoredPosition,
              engine::ui::RectTransform::Of(b->PopPos.get())->anchoredPosition);
}

void UIFightTalk::StartText(const std::string& words) {
    if (TalkWords) {
        TalkWords->text.clear();
        NowTalkWords.Init(words, *TalkWords, TextBubbleUiWidth);
    } else {
        NowTalkWords.Init(
            words, [](char32_t) { return 0.f; }, TextBubbleUiWidth);
    }
    printWord = true;
    textRoll = false;
    textRollEnabled = false;
    lastShowWordsTime = engine::Time::realtimeSinceStartup();
    if (NextHint)
        NextHint->gameObject()->SetActive(false);
    Typing(true);
}

void UIFightTalk::Typing(bool on) {
    if (!Audio)
        return;
    if (!on)
        Audio->Stop();
    else if (!Audio->isPlaying())
        Audio->Play();
}

void UIFightTalk::ActorTalk(HeadShowPos actorPos, const std::string& words, bool isThink, Callback callback) {
    if (OptionsShowing())
        objTextOptions->SetActive(false);
    UITextBubble* bubble = (actorPos == HeadShowPos::Left ? objTextBubbleLeft : objTextBubbleRight).get();
    if (bubble != uiTextBubble.get()) {
        HideBubble(false);
        UseBubble(bubble);
    }
    StartText(words);
    if (bubble)
        bubble->ShowTalk(
            Head(actorPos) && Head(actorPos)->PopPos ? Head(actorPos)->PopPos->transform() : nullptr,
            isThink ? TalkType::Think : TalkType::Talk, BubbleSize());
    OnActionEnd = std::move(callback);
    LastStoryItem = StoryItemType::Talk;
}

void UIFightTalk::ActorTalkOnce(const std::string& actorHead, const std::string& actorName,
                                HeadShowPos actorPos, const std::string& words, Callback callback) {
    if (objSkip)
        objSkip->gameObject()->SetActive(false);
    engine::Ref<UIFightTalk> self(this);
    ActorShow(actorHead, actorName, actorPos, HeadShowType::BlendIn, [self, actorPos, words, callback] {
        if (!self)
            return;
        self->ActorTalk(actorPos, words, false, [self, actorPos, callback] {
            if (self)
                self->ActorHide(actorPos, HeadHideType::BlendOut, callback);
        });
    });
}

void UIFightTalk::Narrator(NarratorPos pos, const std::string& words, Callback callback) {
    if (OptionsShowing())
        objTextOptions->SetActive(false);
    HideBubble(false);
    if (uiTextBubble.get() != objTextBubble.get())
        UseBubble(objTextBubble.get());
    StartText(words);
    if (uiTextBubble)
        uiTextBubble->ShowNarrator(pos);
    OnActionEnd = std::move(callback);
    LastStoryItem = StoryItemType::Narrator;
}

void UIFightTalk::ShowOptions(const std::string& text, const std::string& option1, const std::string& option2,
                              const std::string& option3, std::function<void(int)> action) {
    for (auto* bubble : {objTextBubbleLeft.get(), objTextBubbleRight.get(), objTextBubble.get()})
        if (bubble)
            bubble->gameObject()->SetActive(false);
    if (objTextOptions)
        objTextOptions->SetActive(true);
    if (OptionText)
        OptionText->text = text;
    if (Option1)
        Option1->text = option1;
    if (Option2)
        Option2->text = option2;
    if (Option3) {
        Option3->text = option3;
        if (engine::Transform* row = Option3->transform()->parent())
            row->gameObject()->SetActive(!option3.empty());
    }
    OptionClickEvent = std::move(action);
}

void UIFightTalk::OnOptionClick(int opOrder) {
    if (!OptionClickEvent)
        return;
    auto event = std::move(OptionClickEvent);
    OptionClickEvent = nullptr;
    event(opOrder);
}

void UIFightTalk::OnSpeedClick() {
    const bool toOne = GameSettings::speed() != GameSpeed::One;
    if (imgSpeed)
        imgSpeed->sprite = toOne ? sprSpeedX1 : sprSpeedX2;
    GameSettings::speed(toOne ? GameSpeed::One : GameSpeed::Two);
}

int UIFightTalk::BubbleSize() const {
    if (NowTalkWords.RowCount >= 2)
        return 0;
    return NowTalkWords.Length <= 6 ? 2 : 1;
}

void UIFightTalk::Repair(int state) {
    UIPanel::Repair(state);
    for (auto& head : ActorsHead)
        if (head)
            head->gameObject()->SetActive(false);
    for (auto* bubble : {objTextBubbleLeft.get(), objTextBubbleRight.get(), objTextBubble.get()})
        if (bubble)
            bubble->gameObject()->SetActive(false);
    if (objTextOptions)
        objTextOptions->SetActive(false);
    LastStoryItem = StoryItemType::Unknow;
    textRoll = false;
}

void UIFightTalk::Enter() {
    UIPanel::Enter();
}

void UIFightTalk::Exit() {
    Repair(0);
    OnActionEnd = nullptr;
    Typing(false);
    UIPanel::Exit();
}

void UIFightTalk::FixedUpdate() {
    if (!printWord)
        return;
    if (!textRoll) {
        const double now = engine::Time::realtimeSinceStartup();
        const float scale = engine::Time::timeScale();
        // A hair of slack keeps steps of 0.02 s from missing a character by rounding.
        if (scale <= 0 || now + 1e-6 <= lastShowWordsTime + ShowWordsSpeed / scale)
            return;
        lastShowWordsTime = now;
        bool roll = false, finish = false;
        const std::string printed = NowTalkWords.AutoPrint(roll, finish);
        if (TalkWords)
            TalkWords->text = printed;
        if (roll) {
            textRoll = true;
            textRollEnabled = false;
            rollValue = static_cast<float>(NowTalkWords.PrintRow) + 140;
            if (NextHint)
                NextHint->gameObject()->SetActive(true);
            Typing(false);
        } else if (finish) {
            printWord = false;
            if (NextHint)
                NextHint->gameObject()->SetActive(true);
            Typing(false);
        }
    } else if (textRollEnabled) {
        rollValue -= rollSpeed;
        if (rollValue > 0) {
            if (TalkWords) {
                auto* rect = TalkWords->rectTransform();
                rect->anchoredPosition.y += rollSpeed;
            }
        } else {
            textRoll = false;
            Typing(true);
        }
    }
}

void UIFightTalk::OnPointerDown(const engine::ui::PointerEventData&) {
    if (OptionsShowing())
        return;
    if (LastStoryItem != StoryItemType::Talk && LastStoryItem != StoryItemType::Narrator)
        return;
    if (printWord) {
        if (textRoll && !textRollEnabled) {
            textRollEnabled = true;
            if (NextHint)
                NextHint->gameObject()->SetActive(false);
            return;
        }
        if (textRoll)
            return;
        const std::string printed = NowTalkWords.GetNowPrintWords();
        if (TalkWords)
            TalkWords->text = printed;
        if (NowTalkWords.PrintIndex < NowTalkWords.Length) {
            textRoll = true;
            textRollEnabled = false;
            rollValue = static_cast<float>(NowTalkWords.PrintRow) + 140;
        } else {
            printWord = false;
        }
        if (NextHint)
            NextHint->gameObject()->SetActive(true);
        Typing(false);
        return;
    }
    // The completing press takes the completion before running it, so a second press (or a step
    // the completion starts) cannot run it twice.
    auto end = std::move(OnActionEnd);
    OnActionEnd = nullptr;
    if (end)
        end();
}

void UIFightTalk::UseBubble(UITextBubble* bubble) {
    uiTextBubble = bubble;
    TalkWords = bubble ? bubble->text : nullptr;
    NextHint = bubble ? bubble->nextHint : nullptr;
}

void UIFightTalk::HideBubble(bool forget) {
    if (uiTextBubble && uiTextBubble->Showing())
        uiTextBubble->Hide();
    if (forget)
        UseBubble(nullptr);
}

bool UIFightTalk::OptionsShowing() const {
    return objTextOptions && objTextOptions->activeSelf();
}

void UIFightTalk::RegisterLayoutTypes() {
    using engine::ui::Sprites;
    if (!Sprites::Has(SpeedX1Sprite))
        Sprites::Register(SpeedX1Sprite, SpeedPicture(1));
    if (!Sprites::Has(SpeedX2Sprite))
        Sprites::Register(SpeedX2Sprite, SpeedPicture(2));
    if (!Sprites::Has(NamePlateSprite))
        Sprites::Register(NamePlateSprite, NamePlatePicture());
    UITextBubble::RegisterTailPictures();
    UITextBubble::RegisterNarratorController();
    using engine::ui::LayoutTypes;
    LayoutTypes::Add<UIFightTalk>("UIFightTalk")
        .Value("TextBubbleUiWidth", &UIFightTalk::TextBubbleUiWidth)
        .Value("ShowWordsSpeed", &UIFightTalk::ShowWordsSpeed)
        .Value("RightOutPos", &UIFightTalk::RightOutPos)
        .Value("sprSpeedX1", &UIFightTalk::sprSpeedX1)
        .Value("sprSpeedX2", &UIFightTalk::sprSpeedX2);
    LayoutTypes::Add<UIActorHead>("UIActorHead");
    LayoutTypes::Add<UITextBubble>("UITextBubble")
        .Reference<engine::ui::Text>("text", &UITextBubble::text)
        .Reference<engine::ui::Image>("nextHint", &UITextBubble::nextHint)
        .Reference<engine::ui::Image>("TalkWayImage", &UITextBubble::TalkWayImage)
        .Value("spTalk", &UITextBubble::spTalk)
        .Value("spThink", &UITextBubble::spThink);
}
