// A story: a short scene of portraits and speech in its own XML asset under Data/Storys/, named by a
// level's story node. The document holds its items in play order; each item kind is an element
// <Item xsi:type="StoryHeadTalk" .../> with its values in attributes. Playing the items is the story
// player's work. Main thread (the editing operations change the list in place).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/Family.h"
#include "engine/serial/XmlAnnotations.h"
#include "framework/XmlSerializeObject.h"
#include "level/GL_Types.h"

TAVREL_ENUM(StoryItemType, "Game.Story.StoryItemType", Unknow, HeadShow, HeadHide, HeadMove, Talk, Narrator,
            Sleep)
TAVREL_ENUM(HeadShowType, "Game.Story.HeadShowType", NormalIn, BlendIn, MoveIn)
TAVREL_ENUM(HeadHideType, "Game.Story.HeadHideType", NormalOut, BlendOut, MoveOut)
TAVREL_ENUM(HeadMoveType, "Game.Story.HeadMoveType", RToR1, RToR2, R1ToR, R2ToR, R2ToR1, R1ToR2)

class StoryItem {
  public:
    virtual ~StoryItem() = default;
    StoryItemType Type() const { return type_; }
    // One line for editors and logs.
    virtual std::string GetScript() const = 0;
    virtual void Ready() {}
    // not yet complete: Do(onFinish) and OnSkip() come with the story player.

  protected:
    explicit StoryItem(StoryItemType type) : type_(type) {}

  private:
    StoryItemType type_;
};

class StoryHeadShow : public StoryItem {
  public:
    StoryHeadShow() : StoryItem(StoryItemType::HeadShow) {}
    std::string GetScript() const override;
    // The hero's big portrait and name from the hero table; both stay empty for a hero without a row.
    void Ready() override;

    int HeroId = 0;
    HeadShowPos ShowPos = HeadShowPos::Left;
    HeadShowType ShowType = HeadShowType::NormalIn;
    std::string Head;
    std::string Name;
};

class StoryHeadHide : public StoryItem {
  public:
    StoryHeadHide() : StoryItem(StoryItemType::HeadHide) {}
    std::string GetScript() const override;

    HeadShowPos HeadPos = HeadShowPos::Left;
    HeadHideType HideType = HeadHideType::NormalOut;
};

class StoryHeadMove : public StoryItem {
  public:
    StoryHeadMove() : StoryItem(StoryItemType::HeadMove) {}
    std::string GetScript() const override;

    HeadMoveType MoveType = HeadMoveType::RToR1;
};

class StoryHeadTalk : public StoryItem {
  public:
    StoryHeadTalk() : StoryItem(StoryItemType::Talk) {}
    std::string GetScript() const override;

    HeadShowPos HeadPos = HeadShowPos::Left;
    std::string TalkWords;
    bool IsThink = false;
};

class StoryNarrator : public StoryItem {
  public:
    StoryNarrator() : StoryItem(StoryItemType::Narrator) {}
    std::string GetScript() const override;

    NarratorPos Pos = NarratorPos::Top;
    std::string Words;
};

#define STORY_ATTR \
    engine::xml::XmlAttribute {}
TAVREL_DESCRIBE(StoryHeadShow, "Game.Story.StoryHeadShow", (HeroId, STORY_ATTR), (ShowPos, STORY_ATTR),
                (ShowType, STORY_ATTR), (Name, engine::reflect::NonSerialized{}))
TAVREL_DESCRIBE(StoryHeadHide, "Game.Story.StoryHeadHide", (HeadPos, STORY_ATTR), (HideType, STORY_ATTR))
TAVREL_DESCRIBE(StoryHeadMove, "Game.Story.StoryHeadMove", (MoveType, STORY_ATTR))
TAVREL_DESCRIBE(StoryHeadTalk, "Game.Story.StoryHeadTalk", (HeadPos, STORY_ATTR), (TalkWords, STORY_ATTR),
                (IsThink, STORY_ATTR))
TAVREL_DESCRIBE(StoryNarrator, "Game.Story.StoryNarrator", (Pos, STORY_ATTR), (Words, STORY_ATTR))
#undef STORY_ATTR
TAVREL_FAMILY(StoryItem, "Game.Story.StoryItem", StoryHeadShow, StoryHeadHide, StoryHeadMove, StoryHeadTalk,
              StoryNarrator)

class GameStory : public XmlSerializeObject<GameStory> {
  public:
    // Reads "Data/Storys/" + name (".st" becomes ".xml"; ".xml" is added when missing); null with a log
    // line when the asset is missing or does not read as a story. `path` takes no part.
    static std::shared_ptr<GameStory> Load(const std::string& path, std::string name);
    // The file name Load reads for `name`.
    static std::string AdjustName(std::string name);

    void Add(std::shared_ptr<StoryItem> item);
    void Remove(const std::shared_ptr<StoryItem>& item);
    // One place towards the front (the end); false when already first (last) or not in the story.
    bool MoveLeft(const std::shared_ptr<StoryItem>& item);
    bool MoveRight(const std::shared_ptr<StoryItem>& item);

    std::string Tag;
    std::vector<std::shared_ptr<StoryItem>> storyItems;
    std::string FileName;
};

// The story editor's drop-down texts.
struct StoryConst {
    static inline const std::vector<std::string> HeadShowPosOptions{"左", "右", "右1", "右2"};
    static inline const std::vector<std::string> HeadShowTypeOptions{"NormalIn", "BlendIn", "MoveIn"};
    static inline const std::vector<std::string> HeadHideTypeOptions{"NormalOut", "BlendOut", "MoveOut"};
    static inline const std::vector<std::string> NarratorPosOptions{"上", "中", "下"};
};

TAVREL_DESCRIBE(GameStory, "Game.Story.Story", (Tag, engine::xml::XmlAttribute{}),
                (storyItems, engine::xml::XmlName{"Items"}, engine::xml::XmlItem{"Item"}),
                (FileName, engine::reflect::NonSerialized{}))
