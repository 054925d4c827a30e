// The map cursor: a record, for the whole run, of the grid cell under the pointer. Moving it to a new
// cell places the selection frame there (through OperateHelper), remembers the unit on the cell and
// updates the battle HUD's three hover panels (terrain, the hovered unit's hit points, the attack
// forecast). The battle controller shows it on every hover move and reads CurrMapPos, IsShowing and
// NowActor to decide what a click means; the battle engine shows it on a unit when a turn starts.
// The panels live in the screens above and the selected unit in the battle above: both are reached
// through GameCursorPanels, an Installable that game/GameWiring.cpp installs; without one the default
// logs once, skips the panels and counts no unit as selected. Asking for a pointer look stores the
// type only: the game keeps the system's pointer. Main thread only.
#pragma once

#include <string_view>

#include "data/GameGloble.h"
#include "engine/core/Object.h"
#include "framework/Installable.h"

class GameActor;
struct TbMapCellData;

enum class MouseCursorType { Default = 0, Select = 1, Move = 2, Attack = 3 };

// What the cursor needs of the HUD and of the battle.
class GameCursorPanels : public Installable<GameCursorPanels> {
  public:
    virtual ~GameCursorPanels() = default;
    static GameCursorPanels& Default();
    // The terrain panel for a cell's row, or hidden.
    virtual void ShowMapInfo(const TbMapCellData& cellData, GamePos cell) = 0;
    virtual void HideMapInfo() = 0;
    // The hovered unit's hit points, or hidden.
    virtual void ShowHeroHP(GameActor& actor) = 0;
    virtual void HideHeroHP() = 0;
    // The attack forecast of the selected unit against the target.
    virtual void ShowFightInfo(GameActor& selected, GameActor& target) = 0;
    virtual bool IsFightInfoShowing() const = 0;
    virtual void HideFightInfo() = 0;
    // The battle's selected unit, or null.
    virtual GameActor* SelectedActor() const = 0;
};

class GameCursor {
  public:
    // ---- state ----
    static GamePos CurrMapPos;
    static bool IsShowing;
    static engine::Ref<GameActor> NowActor;
    static MouseCursorType CursorType() { return _cursorType; }

    // ---- showing ----
    // To the cell of a world point (x and z truncated).
    static bool Show(engine::Vector3 pos, bool showFightInfo);
    // False, and nothing changes, when the cursor already shows on that cell.
    static bool Show(GamePos mapPos, bool showFightInfo);
    static void Hide();

    // ---- pointer look ----
    static void SetMouseCursor(MouseCursorType cursorType);
    // The launcher names the pointer image once; it has no effect.
    static void SetMouseCursor(std::string_view) {}

  private:
    static inline MouseCursorType _cursorType = MouseCursorType::Default;
};
