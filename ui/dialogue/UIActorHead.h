// One portrait slot of a dialogue view: the hero's picture with a name plate, which shows, fades,
// slides and hides, and the point its speaker's bubble is placed at. Fades and slides last their
// time divided by the time scale at their start (real time), ease out-sine. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "ui/dialogue/StoryEnums.h"

class UIActorHead : public engine::Behaviour {
  public:
    using Callback = std::function<void()>;

    engine::Ref<engine::GameObject> PopPos;
    engine::Ref<engine::ui::Image> HeadImg;
    engine::Ref<engine::ui::Image> NameImg;
    engine::Ref<engine::ui::Text> Name;

    HeadShowPos HeadPos() const { return m_HeadPos; }
    // Also renames the object "Head_" and the slot's name.
    void SetHeadPos(HeadShowPos pos);
    // Takes the picture from its own object, the plate and name from "Image" and "Image/Name", and
    // PopPos from the child "PopPos" when it was not set.
    void Create();
    void Show(const std::string& img, const std::string& name, HeadShowType showType, Callback callBack);
    void Move(engine::Vector2 tPos, Callback callBack, float time);
    void Hide(HeadHideType hideType, Callback callBack);
    void OnHideEnd(HeadHideType hideType, engine::Vector3 defPos);

  private:
    void Fade(float from, float to, Callback callBack);

    HeadShowPos m_HeadPos = HeadShowPos::Left;
};
