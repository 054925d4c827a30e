/*
 * Loads stories, edits their item list in place and turns items into one line of text. Load
 * settles the extension with AdjustName, reads the asset and records the adjusted name on success.
 * The editing methods find an item by pointer, so two items with equal values stay distinct.
 */
#include "level/GameStory.h"

#include <algorithm>

#include "data/GameGloble.h"
#include "ui/UIHeadManager.h"

namespace {

template <class E>
std::string NameOf(E value) {
    return std::string(engine::reflect::EnumName(value));
}

}  // namespace

std::string StoryHeadShow::GetScript() const {
    return "Type:" + NameOf(Type()) + " | Hero:" + std::to_string(HeroId) + " | Pos:" + NameOf(ShowPos) +
           " | ShowType:" + NameOf(ShowType);
}

// Both fields are emptied first, so a second call after HeroId changed cannot keep the former
// hero's values when GetHead fills nothing.
void StoryHeadShow::Ready() {
    Head.clear();
    Name.clear();
    UIHeadManager::GetHead(HeroId, HeadSize::Big, Head, Name);
}

std::string StoryHeadHide::GetScript() const {
    return "Type:" + NameOf(Type()) + " | Pos:" + NameOf(HeadPos) + " | HideType:" + NameOf(HideType);
}

std::string StoryHeadMove::GetScript() const {
    return "Type:" + NameOf(Type()) + " | MoveType:" + NameOf(MoveType);
}

std::string StoryHeadTalk::GetScript() const {
    return "Type:" + NameOf(Type()) + " | Pos:" + NameOf(HeadPos) + " | Words:" + TalkWords +
           " | IsThink:" + (IsThink ? "True" : "False");
}

std::string StoryNarrator::GetScript() const {
    return "Type:" + NameOf(Type()) + " | Pos:" + NameOf(Pos) + " | Words:" + Words;
}

std::string GameStory::AdjustName(std::string name) {
    const std::string st = ".st";
    // The test looks at the end of the name, but each ".st" in it is then replaced: "a.st.b.st"
    // becomes "a", FileExt, ".b", FileExt. Inserted text is not scanned again.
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
    // An item that is not in the list is ignored; of duplicates the first goes.
    if (it != storyItems.end())
        storyItems.erase(it);
}

bool GameStory::MoveLeft(const std::shared_ptr<StoryItem>& item) {
    auto it = std::find(storyItems.begin(), storyItems.end(), item);
    // Both tests must pass before it - 1 is formed, which needs an element in front of it.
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
