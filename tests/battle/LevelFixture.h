// Small levels built in code for the runner's tests: nodes by kind and Guid, triggers in the table,
// a marker action that shows which node the chain reached, and our side in turn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "engine/core/Random.h"
#include "level/GL_Nodes.h"
#include "level/GL_TriggerManager.h"
#include "level/GameLevel.h"

class LevelTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        eng->NowLevel = level;
        eng->triggerManager = std::make_shared<GL_TriggerManager>();
        GameGloble::gameDifficulty = GameDifficulty::Simple;
    }
    void TearDown() override {
        engine::Random::SetSource(nullptr);
        GameGloble::gameDifficulty = GameDifficulty::Simple;
        BattleTest::TearDown();
    }

    template <class T>
    std::shared_ptr<T> Node(int guid, std::vector<int> links = {}) {
        auto node = std::make_shared<T>();
        node->Guid = guid;
        node->LinkNext = std::move(links);
        if constexpr (std::is_same_v<T, GL_Action>)
            level->Actions.push_back(node);
        else if constexpr (std::is_same_v<T, GL_Story>)
            level->Storys.push_back(node);
        else if constexpr (std::is_same_v<T, GL_Trigger>)
            level->Triggers.push_back(node);
        else if constexpr (std::is_same_v<T, GL_Logic>)
            level->Logics.push_back(node);
        else if constexpr (std::is_same_v<T, GL_Options>)
            level->Options.push_back(node);
        else if constexpr (std::is_same_v<T, GL_Task>)
            level->Tasks.push_back(node);
        else if constexpr (std::is_same_v<T, GL_Actor>)
            level->Actors.push_back(node);
        return node;
    }
    // An action node that marks the OpLimitType it was reached by.
    std::shared_ptr<GL_Action> Mark(int guid, GL_OpLimitType mark, std::vector<int> links = {}) {
        auto node = Node<GL_Action>(guid, std::move(links));
        node->ActionType = GL_ActionType::OpLimit;
        node->OpLimit = mark;
        return node;
    }
    std::shared_ptr<GL_Trigger> Trigger(int guid, GL_TriggerType type, bool enabled) {
        auto node = Node<GL_Trigger>(guid);
        node->Type = type;
        node->Enabled = enabled;
        eng->triggerManager->Add(guid, node);
        return node;
    }
    // Our side in turn with a unit that can still act, so a chain end hands back to the player.
    void OurTurn() {
        Put(1, ActorGroupType::Our, {7, 7});
        GameEngineTestPeer::SetSide(*eng, ActorGroupType::Our);
    }
    void Run(const std::shared_ptr<GL_ObjectBase>& first) {
        ASSERT_TRUE(level->UpdateGameInfo());
        eng->triggerManager->Update();
        eng->DoLevelNode(first.get());
    }
    bool HudHas(const std::string& line) const {
        const auto& lines = UIFightStandInHud().lines;
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::vector<std::string> QueueNames() const {
        std::vector<std::string> names;
        for (const auto& entry : eng->ActionQueue)
            names.push_back(entry.name);
        return names;
    }

    std::shared_ptr<GameLevel> level = std::make_shared<GameLevel>();
};

struct FixedDraw : engine::Random::Source {
    explicit FixedDraw(int value) : value(value) {}
    int RangeInt(int, int) override { return value; }
    float RangeFloat(float min, float) override { return min; }
    int value;
};
