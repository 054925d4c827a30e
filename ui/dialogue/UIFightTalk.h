// The battle's dialogue panel: portraits on four slots, a speech bubble each side, a narrator box, a
// choice of up to three answers, a skip button and a speed toggle. Each step starts at once and
// completes through the callback it was given (a null callback is skipped). Speech and narrator
// lines type out with TalkWords, one character per ShowWordsSpeed seconds of real time divided by
// the time scale; a press completes the page or releases a scroll, and the press after the whole
// text completes the step, once.
//
// The typewriter and the scroll run in the engine's fixed step, so a scroll moves 6 units every
// 0.02 s of game time and takes as long at 30 frames a second as at 60.
//
// The layout "UI_FightTalk" names the parts by child ("HeadLeft" … "HeadRight2", "TextBubbleLeft",
// "TextBubbleRight", "TextBubble", "TextOptions", "跳过", "btnSpeed"); fields set before Bind are kept.
// The typing sound loops on the panel's own audio source while characters print and is silent while
// a page waits for its press. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/FixedStep.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/UIPanel.h"
#include "ui/dialogue/StoryEnums.h"
#include "ui/dialogue/TalkWords.h"
#include "ui/dialogue/UIActorHead.h"
#include "ui/dialogue/UITextBubble.h"

class UIFightTalk : public UIPanel,
                    public engine::ui::IPointerDownHandler,
                    public engine::FixedUpdateBehaviour {
  public:
    using Callback = std::function<void()>;

    engine::Ref<engine::GameObject> objHeadLeft, objHeadRight, objHeadRight1, objHeadRight2;
    engine::Ref<UITextBubble> objTextBubbleLeft, objTextBubbleRight;
    engine::Ref<UITextBubble> objTextBubble;
    engine::Ref<engine::GameObject> objTextOptions;
    engine::Ref<engine::ui::Button> objSkip;
    engine::Ref<engine::ui::Button> btnSpeed;
    engine::Ref<engine::AudioSource> Audio;
    std::string sprSpeedX1, sprSpeedX2;
    int TextBubbleUiWidth = 1000;
    float ShowWordsSpeed = 0.1f;
    engine::Vector2 RightOutPos;

    // By slot; two entries swap when a portrait moves.
    std::array<engine::Ref<UIActorHead>, 4> ActorsHead;
    std::array<engine::Vector2, 4> ActorsHeadDefPos{};
    engine::Ref<UITextBubble> uiTextBubble;
    engine::Ref<engine::ui::Text> TalkWords;
    engine::Ref<engine::ui::Image> NextHint;
    ::TalkWords NowTalkWords;
    engine::Ref<engine::ui::Text> OptionText, Option1, Option2, Option3;
    std::function<void(int)> OptionClickEvent;
    Callback SkipCallback;
    engine::Ref<engine::ui::Image> imgSpeed;
    StoryItemType LastStoryItem = StoryItemType::Unknow;
    double lastShowWordsTime = 0;
    bool printWord = false;
    bool textRoll = false;
    bool textRollEnabled = false;
    float rollSpeed = 6;
    float rollValue = 0;
    Callback OnActionEnd;

    void SetSkip(Callback skipEvent);
    void ActorShow(const std::string& actorHead, const std::string& actorName, HeadShowPos showPos,
                   HeadShowType showType, Callback callback);
    void ActorHide(HeadShowPos actorPos, HeadHideType hideType, Callback callback);
    // The two portraits exchange slots at the end, and with them their bubble points, so a speech
    // from a slot stands where it stood before the move.
    void ActorMove(HeadMoveType moveType, Callback callback, bool onSkip);
    void ActorTalk(HeadShowPos actorPos, const std::string& words, bool isThink, Callback callback);
    void ActorTalkOnce(const std::string& actorHead, const std::string& actorName, HeadShowPos actorPos,
                       const std::string& words, Callback callback);
    void Narrator(NarratorPos pos, const std::string& words, Callback callback);
    void ShowOptions(const std::string& text, const std::string& option1, const std::string& option2,
                     const std::string& option3, std::function<void(int)> action);
    void OnOptionClick(int opOrder);
    // The speed toggle: speed one from any other speed, else speed two.
    void OnSpeedClick();

    void Repair(int state) override;
    void Enter() override;
    void Exit() override;
    void OnPointerDown(const engine::ui::PointerEventData& data) override;

    // The start and end slots of a move; false with a warning for a value that is no move.
    static bool MoveSlots(HeadMoveType moveType, int& from, int& to);
    // Whether a portrait stands in the move's start slot.
    bool CanMove(HeadMoveType moveType) const;
    // 0 big, 1 middle, 2 small, by the rows and length of the text just started.
    int BubbleSize() const;

    // Creation: takes the parts not set yet from their children, wires the option and skip buttons
    // and resets the panel.
    void Bind(const engine::ui::BindContext& context) override;
    // The layout types of the panel and its portraits and bubbles, and the pictures its layout names
    // (the speed toggle's two and the name plate), drawn in memory; registered before any layout is
    // built, so the layout finds them.
    static void RegisterLayoutTypes();
    static constexpr const char* SpeedX1Sprite = "UI/FightTalk/speed_x1";
    static constexpr const char* SpeedX2Sprite = "UI/FightTalk/speed_x2";
    static constexpr const char* NamePlateSprite = "UI/FightTalk/name_plate";

  protected:
    void FixedUpdate() override;

  private:
    void UseBubble(UITextBubble* bubble);
    // Hides the bubble in use; forgetting it makes the next speech take its bubble afresh.
    void HideBubble(bool forget);
    bool OptionsShowing() const;
    void StartText(const std::string& words);
    void Typing(bool on);
    UIActorHead* Head(HeadShowPos pos) const { return ActorsHead[static_cast<int>(pos)].get(); }
    void PlaceHead(UIActorHead* head, engine::Vector2 pos);
    // After two portraits exchanged slots: they exchange their bubble points too.
    void SwapBubblePoints(int from, int to);
};
