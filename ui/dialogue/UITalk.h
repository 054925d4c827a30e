// The story view for scenes outside the panel system: the battle dialogue panel's portraits,
// bubbles, options and typewriter, reached through Instance and completing through OnActionEnd,
// which the caller stores before each step. A step takes the stored completion when it starts and
// runs it at most once, so a step started with none stored (the skip path) completes silently and
// never runs an earlier step's completion. A move completes a further 0.5 s of game time after the
// portraits have exchanged their slots. Nothing in the program shows the view.
//
// The parts and the typewriter are those of a UIFightTalk on the view (`talk`), so both views page,
// scroll and size bubbles alike. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/EventSystem.h"
#include "framework/SingletonBehaviour.h"
#include "ui/dialogue/UIFightTalk.h"

class UITalk : public SingletonBehaviour<UITalk>, public engine::ui::IPointerDownHandler {
  public:
    using Callback = std::function<void()>;

    engine::Ref<UIFightTalk> talk;
    Callback OnActionEnd;

    // Creation, once `talk` is set: the view hides itself.
    void Create();
    void Show(Callback skipEvent);
    void Hide();
    void ActorShow(const std::string& actorHead, const std::string& actorName, HeadShowPos showPos,
                   HeadShowType showType);
    void ActorHide(HeadShowPos actorPos, HeadHideType hideType);
    void ActorMove(HeadMoveType moveType);
    void ActorTalk(HeadShowPos actorPos, const std::string& words, bool isThink);
    void Narrator(NarratorPos pos, const std::string& words);
    void ShowOptions(const std::string& option1, const std::string& option2, const std::string& option3,
                     std::function<void(int)> action);
    void OnPointerDown(const engine::ui::PointerEventData& data) override;

  private:
    Callback TakeActionEnd();
};
