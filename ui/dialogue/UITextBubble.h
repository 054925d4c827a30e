// A speech bubble or the narrator box: the text it shows and its next-page mark.
//
// not yet complete: the three sizes, the talk and think tails and the narrator box's places ("Top",
// "Center", "Bottom" on its animator) are not drawn yet; ShowTalk and ShowNarrator record what was
// asked and show the bubble. Main thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "ui/dialogue/StoryEnums.h"

enum class TalkType { None = 0, Talk = 1, Think = 2 };

class UITextBubble : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Image> nextHint;

    // size: 0 big, 1 middle, 2 small.
    void ShowTalk(engine::Transform* parent, TalkType type, int size);
    void ShowNarrator(NarratorPos pos);
    void Hide();
    bool Showing() const { return gameObject()->activeSelf(); }

    int Size() const { return size_; }
    TalkType Type() const { return type_; }
    NarratorPos Place() const { return place_; }

  private:
    int size_ = 0;
    TalkType type_ = TalkType::Talk;
    NarratorPos place_ = NarratorPos::Bottom;
};
