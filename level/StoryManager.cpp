/*
 * Runs a story's items as a chain of callbacks. Both Play forms meet in the one that takes a
 * loaded story, which readies the items and enters DoNext. DoNext starts one item and returns;
 * that item's completion calls DoNext again until the list runs out. The end and Skip both leave
 * through Finish.
 */
#include "level/StoryManager.h"

#include "data/GameGloble.h"
#include "framework/LogUtils.h"

void StoryManager::Play(const std::string& storyName, Callback finishEvent) {
    const std::size_t slash = storyName.find_last_of("/\\");
    const std::size_t dot = storyName.rfind('.');
    // A dot counts only after the last slash: "a.b/intro" becomes "a.b/intro.xml", while
    // "intro.txt" becomes "intro.xml".
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string fileName = (hasExt ? storyName.substr(0, dot) : storyName) + ".xml";
    std::shared_ptr<GameStory> story = GameStory::Load(GameGloble::StoryPath(), fileName);
    if (!story) {
        // The chain waiting on the story would stop for good; it goes on as after an empty story.
        LogUtils::Error("StoryManager.Play: cannot load story Data/Storys/" + fileName);
        if (finishEvent)
            finishEvent();
        return;
    }
    Play(std::move(story), std::move(finishEvent));
}

void StoryManager::Play(std::shared_ptr<GameStory> story, Callback finishEvent) {
    if (!story)
        return;
    nowStory_ = std::move(story);
    onFinishEvent_ = std::move(finishEvent);
    ++step_;
    for (const auto& item : nowStory_->storyItems) {
        if (item)
            item->Ready();
    }
    nowIndex_ = 0;
    DoNext();
}

void StoryManager::DoNext() {
    if (!nowStory_)
        return;
    const auto& items = nowStory_->storyItems;
    while (nowIndex_ < static_cast<int>(items.size())) {
        // The index moves on before Do, so an item that completes inside Do already finds its
        // successor.
        std::shared_ptr<StoryItem> item = items[nowIndex_++];
        if (!item)
            continue;
        const unsigned step = ++step_;
        item->Do([step] {
            if (step == step_)
                DoNext();
        });
        return;
    }
    Finish();
}

void StoryManager::Skip() {
    if (!nowStory_)
        return;
    const std::shared_ptr<GameStory> story = nowStory_;
    for (std::size_t i = static_cast<std::size_t>(nowIndex_); i < story->storyItems.size(); ++i) {
        if (story->storyItems[i])
            story->storyItems[i]->OnSkip();
    }
    Finish();
}

void StoryManager::Finish() {
    nowStory_ = nullptr;
    ++step_;
    // Called through a copy, because the callback may call Play, which overwrites onFinishEvent_;
    // the check below then keeps the new story's callback.
    Callback finish = onFinishEvent_;
    if (finish)
        finish();
    if (!nowStory_)
        onFinishEvent_ = nullptr;
}
