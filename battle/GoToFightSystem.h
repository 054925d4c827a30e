// GoToFightSystem: the sortie roster of the ready phase (which heroes go into the battle). The engine
// empties it when a battle is torn down.
// not yet complete: the roster comes with the battle set-up; until then Clear has nothing to empty.
#pragma once

class GoToFightSystem {
  public:
    static void Clear() {}
};
