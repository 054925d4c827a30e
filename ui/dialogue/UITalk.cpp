/*
 * Relays story steps to the UIFightTalk in `talk`, moving the completion that waits in OnActionEnd
 * into show, hide, move, talk and narrator steps. Without `talk` a step does nothing and that
 * completion stays stored. Create must run before Show, because it binds the panel's parts; Hide
 * drops whatever is still pending without running it.
 */
#include "ui/dialogue/UITalk.h"

#include "engine/core/Log.h"

void UITalk::Create() {
    if (!talk) {
        engine::Log::Warning("UITalk: no dialogue parts; the view stays hidden");
        return;
    }
    talk->Bind(engine::ui::BindContext("UITalk", talk->gameObject()));
    gameObject()->SetActive(false);
}

void UITalk::Show(Callback skipEvent) {
    // An active view ignores the call, so the skip callback of the first Show stays in force.
    if (gameObject()->activeSelf())
        return;
    gameObject()->SetActive(true);
    if (!talk)
        return;
    talk->Repair(0);
    // Stored after Repair, so nothing the reset does can replace it.
    talk->SkipCallback = std::move(skipEvent);
}

void UITalk::Hide() {
    if (talk) {
        talk->textRoll = false;
        talk->textRollEnabled = false;
        talk->OnActionEnd = nullptr;
    }
    OnActionEnd = nullptr;
    gameObject()->SetActive(false);
}

UITalk::Callback UITalk::TakeActionEnd() {
    // A moved-from std::function has no specified content; the explicit null is what makes it
    // empty.
    Callback end = std::move(OnActionEnd);
    OnActionEnd = nullptr;
    return end;
}

void UITalk::ActorShow(const std::string& actorHead, const std::string& actorName, HeadShowPos showPos,
                       HeadShowType showType) {
    if (talk)
        talk->ActorShow(actorHead, actorName, showPos, showType, TakeActionEnd());
}

void UITalk::ActorHide(HeadShowPos actorPos, HeadHideType hideType) {
    if (talk)
        talk->ActorHide(actorPos, hideType, TakeActionEnd());
}

void UITalk::ActorMove(HeadMoveType moveType) {
    if (!talk)
        return;
    if (!talk->CanMove(moveType)) {
        // A move that cannot run gets the bare completion, without the added 0.5 s.
        talk->ActorMove(moveType, TakeActionEnd(), false);
        return;
    }
    // The panel may finish after the view is gone, so the lambda checks a reference; the
    // completion itself is taken now, as the move starts.
    engine::Ref<UITalk> self(this);
    talk->ActorMove(
        moveType,
        [self, end = TakeActionEnd()] {
            if (self)
                self->StartCoroutine(self->DelayDoAction(0.5f, end));
        },
        false);
}

void UITalk::ActorTalk(HeadShowPos actorPos, const std::string& words, bool isThink) {
    if (talk)
        talk->ActorTalk(actorPos, words, isThink, TakeActionEnd());
}

void UITalk::Narrator(NarratorPos pos, const std::string& words) {
    if (talk)
        talk->Narrator(pos, words, TakeActionEnd());
}

void UITalk::ShowOptions(const std::string& option1, const std::string& option2, const std::string& option3,
                         std::function<void(int)> action) {
    if (talk)
        talk->ShowOptions("", option1, option2, option3, std::move(action));
}

void UITalk::OnPointerDown(const engine::ui::PointerEventData& data) {
    if (talk)
        talk->OnPointerDown(data);
}
