// A speech bubble or the narrator box: the text it shows, its tail and its next-page mark. A speech
// bubble takes one of three sizes and stands at its speaker's bubble point, its tail a pointed one
// for speech (spTalk) and a trail of rings for thought (spThink); the narrator box is placed by its
// animator's triggers "Top", "Center" and "Bottom" (controller NarratorController, which moves the
// box's anchored height). A scrolled text starts again at the top each time the bubble shows. Main
// thread only.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "ui/dialogue/StoryEnums.h"

enum class TalkType { None = 0, Talk = 1, Think = 2 };

class UITextBubble : public engine::Behaviour {
  public:
    static constexpr engine::Vector2 SizeBig{1020, 260};
    static constexpr engine::Vector2 SizeMiddle{1020, 120};
    static constexpr engine::Vector2 SizeSmall{600, 120};
    // The tails' generated pictures and the narrator box's controller.
    static constexpr const char* TalkTailSprite = "UI/FightTalk/tail_talk";
    static constexpr const char* ThinkTailSprite = "UI/FightTalk/tail_think";
    static constexpr const char* NarratorController = "UITextBubble_Narrator";
    // The narrator box's anchored height at each place, in its parent's coordinates.
    static constexpr float NarratorTopY = 200;
    static constexpr float NarratorBottomY = -200;

    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Image> nextHint;
    engine::Ref<engine::ui::Image> TalkWayImage;
    std::string spTalk, spThink;
    engine::Ref<engine::Animator> Anim;
    engine::Ref<engine::ui::RectTransform> MyRectTrans;

    // size: 2 small, 1 middle, any other big. parent: the speaker's bubble point (none: stays put).
    void ShowTalk(engine::Transform* parent, TalkType type, int size);
    void ShowNarrator(NarratorPos pos);
    void Hide();
    bool Showing() const { return gameObject()->activeSelf(); }

    int Size() const { return size_; }
    TalkType Type() const { return type_; }
    NarratorPos Place() const { return place_; }

    // The two tail pictures, once per run (kept while registered).
    static void RegisterTailPictures();
    // The narrator box's three places; a later call replaces the controller.
    static void RegisterNarratorController();

  protected:
    void Awake() override;

  private:
    void ResetText();
    // Takes the animator beside the bubble (when none was given) and lets it move the box.
    void TakeAnimator();

    int size_ = 0;
    TalkType type_ = TalkType::Talk;
    NarratorPos place_ = NarratorPos::Bottom;
    bool bound_ = false;
};
