// A speech bubble or the narrator box: the text it shows, its tail and its next-page mark. A speech
// bubble takes one of three sizes and stands at its speaker's bubble point; the narrator box is
// placed by its animator's triggers "Top", "Center" and "Bottom". A scrolled text starts again at the
// top each time the bubble shows. Main thread only.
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

    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Image> nextHint;
    engine::Ref<engine::ui::Image> TalkWayImage;
    std::string spTalk, spThink;
    engine::Ref<engine::Animator> Anim;

    // size: 2 small, 1 middle, any other big. parent: the speaker's bubble point (none: stays put).
    void ShowTalk(engine::Transform* parent, TalkType type, int size);
    void ShowNarrator(NarratorPos pos);
    void Hide();
    bool Showing() const { return gameObject()->activeSelf(); }

    int Size() const { return size_; }
    TalkType Type() const { return type_; }
    NarratorPos Place() const { return place_; }

  private:
    void ResetText();

    int size_ = 0;
    TalkType type_ = TalkType::Talk;
    NarratorPos place_ = NarratorPos::Bottom;
};
