/*
 * Turns one text line into the clicks and presses a player would make, then checks that the battle
 * reached the state the command promises. Run picks the verb; cell commands go through ClickCell,
 * and the result is read at once, awaited by Settle, or left to the caller's waitOurTurn_.
 * Commands build on each other's state, so a script has to give them in playing order.
 */
#include "battle/BattleCommands.h"

#include <sstream>

#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "units/MapItemManager.h"

namespace {

constexpr int kSettleFrames = 3000;

}  // namespace

BattleCommands::BattleCommands(GameFight& fight, engine::GameObject& camera,
                               std::function<bool()> waitOurTurn)
    : fight_(fight), camera_(camera), waitOurTurn_(std::move(waitOurTurn)) {}

bool BattleCommands::Known(std::string_view verb) {
    // This list and the verbs in Run are kept separately, so a new verb belongs in both.
    for (std::string_view known : {"select", "move", "menu", "target", "wait", "end"})
        if (verb == known)
            return true;
    return false;
}

bool BattleCommands::ClickCell(int x, int y) {
    const engine::Vector3 land = MapItemManager::GetLandPos(GamePos{x, y});
    // The camera moves first because the cell's screen point depends on where it stands. It stays
    // there afterwards.
    camera_.transform()->setPosition(land + engine::Vector3{0, 20, 0});
    camera_.transform()->setEulerAngles({90, 0, 0});
    const std::optional<engine::Vector2> at = GameFight::CellScreenPoint(GamePos{x, y});
    if (!at)
        return false;
    fight_.OnMove(*at);
    fight_.OnClick(*at);
    return true;
}

// Frames until our side may act with the battle in the wanted operation.
bool BattleCommands::Settle(GameOperateType want) {
    return engine::Engine::RunUntil(
        [&] {
            // The engine is fetched anew at each check, and the null test guards the reads after
            // it.
            GameEngine* eng = GameEngine::Instance();
            return eng && eng->GameState == GameState::Playing && eng->NowOpGroup == ActorGroupType::Our &&
                   fight_.CanOperate() && fight_.GameOpType() == want;
        },
        kSettleFrames);
}

bool BattleCommands::Run(const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    // A coordinate missing from the line stays 0, so "select 4" clicks cell 4,0.
    int x = 0;
    int y = 0;
    in >> verb;
    if (verb == "select") {
        in >> x >> y;
        return ClickCell(x, y) && fight_.GameOpType() == GameOperateType::SelectedActor;
    }
    if (verb == "move") {
        in >> x >> y;
        // The walk takes frames, so the result is awaited, whereas select is judged right after
        // its click.
        return ClickCell(x, y) && Settle(GameOperateType::SelectOperate);
    }
    if (verb == "menu") {
        std::string entry;
        in >> entry;
        return entry == "Attack" && UIFightOperate().Press(OperateType::Attack) &&
               fight_.GameOpType() == GameOperateType::SelectTarget;
    }
    if (verb == "target") {
        in >> x >> y;
        return ClickCell(x, y) && waitOurTurn_();
    }
    if (verb == "wait")
        return UIFightOperate().Press(OperateType::Wait) && waitOurTurn_();
    if (verb == "end") {
        fight_.OnChangeRound();
        // One frame runs after the round change before the caller's wait begins to look for our
        // next turn.
        engine::Engine::Step();
        return waitOurTurn_();
    }
    return false;
}

std::vector<ScriptCommand> ScriptCommands(const std::string& script) {
    std::vector<ScriptCommand> commands;
    std::istringstream lines(script);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Skipped lines are counted too, so the number matches the script: a comment, a blank line
        // and "end" give one command numbered 3. Only a # in the first column marks a comment.
        ++number;
        if (!line.empty() && line[0] != '#')
            commands.push_back({number, line});
    }
    return commands;
}
