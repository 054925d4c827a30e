// A player's battle commands as text, one a line, played the way a player gives them: a click on the
// cell's screen point (the camera put straight above the cell), a press on the operate menu, the end
// of the turn. The soak tool's scripts and the play-through tests both speak it:
//
//   select X Y    our unit on the cell is selected
//   move X Y      the selected unit walks there and the operate menu opens
//   menu Attack   the attack entry is pressed and a target is to be picked
//   target X Y    the blow on that cell, then the battle's answer until our next idle moment
//   wait          the unit waits, then the same
//   end           our turn ends, then the same
//
// `ScriptCommands` keeps the command lines of a script (a line starting with # and a blank line are
// left out). Each command answers whether it did what it says; what "our next idle moment" is stays
// the caller's (`waitOurTurn`: frames until our side may act again or the level ends). Main thread;
// the fight and the camera outlive the player.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}
class GameFight;
enum class GameOperateType;

class BattleCommands {
  public:
    BattleCommands(GameFight& fight, engine::GameObject& camera, std::function<bool()> waitOurTurn);

    // Whether the verb is one of the commands above.
    static bool Known(std::string_view verb);
    // One command line; false when it is no command or did not do what it says.
    bool Run(const std::string& line);
    // A click on the cell's screen point, the camera straight above it; false when the cell has none.
    bool ClickCell(int x, int y);

  private:
    bool Settle(GameOperateType want);

    GameFight& fight_;
    engine::GameObject& camera_;
    std::function<bool()> waitOurTurn_;
};

// One command line of a script with its line number (from 1).
struct ScriptCommand {
    int number = 0;
    std::string text;
};
// The command lines of a script, comments and blank lines left out.
std::vector<ScriptCommand> ScriptCommands(const std::string& script);
