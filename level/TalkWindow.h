// The battle dialogue window as the level script and the story player reach it: the members of the
// dialogue panel they call, behind one small interface so a test can answer in the player's place.
// Open yields, in this order, the window a test installed, the dialogue panel pushed through the UI
// system (UIFightTalk), or the stand-in, which logs one line per step ("[Talk] 沈岚：列阵迎敌！",
// "[Options] … → 1 (no dialogue panel: first answer)") and completes on the next frame, never inside
// the call: a battle without panels still runs its script to the end. Close pops the panel (or tells
// the installed window). The full-screen picture window follows the same rule. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "ui/dialogue/StoryEnums.h"

class ITalkWindow {
  public:
    using Callback = std::function<void()>;
    virtual ~ITalkWindow() = default;

    // A null callback hides the skip button.
    virtual void SetSkip(Callback skipEvent) = 0;
    virtual void ActorShow(const std::string& actorHead, const std::string& actorName, HeadShowPos showPos,
                           HeadShowType showType, Callback callback) = 0;
    virtual void ActorHide(HeadShowPos actorPos, HeadHideType hideType, Callback callback) = 0;
    virtual void ActorMove(HeadMoveType moveType, Callback callback, bool onSkip) = 0;
    virtual void ActorTalk(HeadShowPos actorPos, const std::string& words, bool isThink,
                           Callback callback) = 0;
    virtual void ActorTalkOnce(const std::string& actorHead, const std::string& actorName,
                               HeadShowPos actorPos, const std::string& words, Callback callback) = 0;
    virtual void Narrator(NarratorPos pos, const std::string& words, Callback callback) = 0;
    // The answer is 1-based.
    virtual void ShowOptions(const std::string& text, const std::string& option1, const std::string& option2,
                             const std::string& option3, std::function<void(int)> action) = 0;
    virtual void Close() {}
};

namespace TalkWindow {

engine::Task<std::shared_ptr<ITalkWindow>> Open();
void Close();
// A window that stands for the panel until taken away (null).
void Install(std::shared_ptr<ITalkWindow> window);

// The full-screen picture window (UIGuide) with the image of the key; onClose runs when the player
// closes it. Without the window the picture's name is logged and onClose runs on the next frame.
void ShowImage(const std::string& imageName, std::function<void()> onClose);

// The big portrait key and the display name of a hero (UIHeadManager); both empty without a hero row.
void GetHead(int heroId, std::string& head, std::string& name);

}  // namespace TalkWindow
