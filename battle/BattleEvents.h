// The events of the battle event bus (MyEventSystem): what the battle screens and the engine tell each
// other across the screen boundary. Each event is its own class derived from EventBase; handlers
// subscribe per exact class.
#pragma once

#include <functional>

#include "framework/GameTypes.h"

struct TbArmyAdviserPlotData;

class EventBase {
  public:
    virtual ~EventBase() = default;
};

// An item of the selected unit was replaced.
class Event_SelectedActorChangeItem : public EventBase {
  public:
    GameItemType Type = GameItemType::None;
};

// A weapon was smelted.
class Event_WeaponSmelt : public EventBase {};

// The player designated an adviser.
class Event_AdviserChange : public EventBase {};

// The player picked a stratagem.
class Event_AdviserSelectPlot : public EventBase {
  public:
    const TbArmyAdviserPlotData* PlotData = nullptr;
};

// The adviser screen was left.
class Event_AdviserUIBack : public EventBase {};

// The adviser's points changed.
class Event_AdviserSpChange : public EventBase {};

// The round of a plan must be picked: proposed Now, at most Max, the choice goes to CallBack.
class Event_AdviserUIShowRoundSet : public EventBase {
  public:
    int Now = 2;
    int Max = 99;
    std::function<void(int)> CallBack;
};
