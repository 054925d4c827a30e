#include "level/GameStory.h"

#include <algorithm>

#include "data/GameGloble.h"
#include "engine/async/Scheduler.h"
#include "level/TalkWindow.h"
#include "ui/dialogue/UITalk.h"

namespace {

template <class E>
std::string NameOf(E value) {
    return std::string(engine::reflect::EnumName(value));
}

using Done = std::function<void()>;

// Both views may answer one step; the story moves on with the first of them only.
Done Once(Done onFinish) {
    if (!onFinish)
        return nullptr;
    auto pending = std::make_shared<Done>(std::move(onFinish));
    return [pending] {
        if (Done run = std::exchange(*pending, nullptr))
            run();
    };
}

// The lambdas hold copies of the item's values: the story may be dropped while the window opens.
engine::Task<void> RunStep(std::function<void(ITalkWindow&, Done)> onWindow,
                           std::function<void(UITalk&)> onView, Done onFinish) {
    const Done done = Once(std::move(onFinish));
    if (std::shared_ptr<ITalkWindow> window = co_await TalkWindow::Open())
        onWindow(*window, done);
    if (UITalk* view = UITalk::Instance(); view && onView) {
        if (done)
            view->OnActionEnd = done;
        onView(*view);
    }
}

void Start(std::function<void(ITalkWindow&, Done)> onWindow, std::function<void(UITalk&)> onView,
           Done onFinish) {
    engine::Start(RunStep(std::move(onWindow), std::move(onView), std::move(onFinish)), "StoryItem.Do");
}

}  // namespace

std::string StoryHeadShow::GetScript() const {
    return "Type:" + NameOf(Type()) + " | Hero:" + std::to_string(HeroId) + " | Pos:" + NameOf(ShowPos) +
           " | ShowType:" + NameOf(ShowType);
}

void StoryHeadShow::Ready() {
    TalkWindow::GetHead(HeroId, Head, Name);
}

void StoryHeadShow::Do(Done onFinish) {
    Start([head = Head, name = Name, pos = ShowPos, type = ShowType](
              ITalkWindow& w, Done done) { w.ActorShow(head, name, pos, type, std::move(done)); },
          [head = Head, name = Name, pos = ShowPos, type = ShowType](UITalk& v) {
              v.ActorShow(head, name, pos, type);
          },
          std::move(onFinish));
}

void StoryHeadShow::OnSkip() {
    Start([head = Head, name = Name, pos = ShowPos](
              ITalkWindow& w, Done) { w.ActorShow(head, name, pos, HeadShowType::NormalIn, nullptr); },
          [head = Head, name = Name, pos = ShowPos](UITalk& v) {
              v.ActorShow(head, name, pos, HeadShowType::NormalIn);
          },
          nullptr);
}

std::string StoryHeadHide::GetScript() const {
    return "Type:" + NameOf(Type()) + " | Pos:" + NameOf(HeadPos) + " | HideType:" + NameOf(HideType);
}

void StoryHeadHide::Do(Done onFinish) {
    Start([pos = HeadPos, type = HideType](ITalkWindow& w,
                                           Done done) { w.ActorHide(pos, type, std::move(done)); },
          [pos = HeadPos, type = HideType](UITalk& v) { v.ActorHide(pos, type); }, std::move(onFinish));
}

void StoryHeadHide::OnSkip() {
    Start([pos = HeadPos](ITalkWindow& w, Done) { w.ActorHide(pos, HeadHideType::NormalOut, nullptr); },
          [pos = HeadPos](UITalk& v) { v.ActorHide(pos, HeadHideType::NormalOut); }, nullptr);
}

std::string StoryHeadMove::GetScript() const {
    return "Type:" + NameOf(Type()) + " | MoveType:" + NameOf(MoveType);
}

void StoryHeadMove::Do(Done onFinish) {
    Start([type = MoveType](ITalkWindow& w, Done done) { w.ActorMove(type, std::move(done), false); },
          [type = MoveType](UITalk& v) { v.ActorMove(type); }, std::move(onFinish));
}

void StoryHeadMove::OnSkip() {
    Start([type = MoveType](ITalkWindow& w, Done) { w.ActorMove(type, nullptr, true); },
          [type = MoveType](UITalk& v) { v.ActorMove(type); }, nullptr);
}

std::string StoryHeadTalk::GetScript() const {
    return "Type:" + NameOf(Type()) + " | Pos:" + NameOf(HeadPos) + " | Words:" + TalkWords +
           " | IsThink:" + (IsThink ? "True" : "False");
}

void StoryHeadTalk::Do(Done onFinish) {
    Start([pos = HeadPos, words = TalkWords, think = IsThink](
              ITalkWindow& w, Done done) { w.ActorTalk(pos, words, think, std::move(done)); },
          [pos = HeadPos, words = TalkWords, think = IsThink](UITalk& v) { v.ActorTalk(pos, words, think); },
          std::move(onFinish));
}

// A speech not yet started is dropped.
void StoryHeadTalk::OnSkip() {}

std::string StoryNarrator::GetScript() const {
    return "Type:" + NameOf(Type()) + " | Pos:" + NameOf(Pos) + " | Words:" + Words;
}

void StoryNarrator::Do(Done onFinish) {
    Start([pos = Pos, words = Words](ITalkWindow& w, Done done) { w.Narrator(pos, words, std::move(done)); },
          [pos = Pos, words = Words](UITalk& v) { v.Narrator(pos, words); }, std::move(onFinish));
}

void StoryNarrator::OnSkip() {}

std::string GameStory::AdjustName(std::string name) {
    const std::string st = ".st";
    if (name.size() >= st.size() && name.compare(name.size() - st.size(), st.size(), st) == 0) {
        std::string out;
        for (std::size_t i = 0; i < name.size();) {
            if (name.compare(i, st.size(), st) == 0) {
                out += FileExt;
                i += st.size();
            } else {
                out += name[i++];
            }
        }
        return out;
    }
    return AutoExt(name);
}

std::shared_ptr<GameStory> GameStory::Load(const std::string&, std::string name) {
    const std::string fileName = AdjustName(std::move(name));
    std::shared_ptr<GameStory> story = LoadFromAA("Data/Storys/" + fileName);
    if (story)
        story->FileName = fileName;
    return story;
}

void GameStory::Add(std::shared_ptr<StoryItem> item) {
    storyItems.push_back(std::move(item));
}

void GameStory::Remove(const std::shared_ptr<StoryItem>& item) {
    auto it = std::find(storyItems.begin(), storyItems.end(), item);
    if (it != storyItems.end())
        storyItems.erase(it);
}

bool GameStory::MoveLeft(const std::shared_ptr<StoryItem>& item) {
    auto it = std::find(storyItems.begin(), storyItems.end(), item);
    if (it == storyItems.end() || it == storyItems.begin())
        return false;
    std::iter_swap(it, it - 1);
    return true;
}

bool GameStory::MoveRight(const std::shared_ptr<StoryItem>& item) {
    auto it = std::find(storyItems.begin(), storyItems.end(), item);
    if (it == storyItems.end() || it + 1 == storyItems.end())
        return false;
    std::iter_swap(it, it + 1);
    return true;
}
