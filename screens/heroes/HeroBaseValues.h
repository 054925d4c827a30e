// The ten base attributes a hero screen shows with their caps, as read from the hero's record, and
// the bar and attribute each one is shown by, in the order the screens list them.
#pragma once

#include <array>

#include "framework/GameTypes.h"
#include "units/ActorTypes.h"

class ActorData;

namespace TavrelFrame::UI {

struct HeroBaseValues {
    int HeroForce = 0, HeroForceMax = 0, HeroIntellect = 0, HeroIntellectMax = 0, HeroMana = 0,
        HeroManaMax = 0, HeroAgile = 0, HeroAgileMax = 0, HeroDefense = 0, HeroDefenseMax = 0, HeroSkill = 0,
        HeroSkillMax = 0, HeroSpirit = 0, HeroSpiritMax = 0, HeroMove = 0, HeroMoveMax = 0, HeroCommander = 0,
        HeroCommanderMax = 0, HeroLucky = 0, HeroLuckyMax = 0;

    struct Base {
        HeroPoint key;
        ActorATRPoint point;
        int value, max;
    };

    // Each base attribute of `d` with the cap its profession and level allow.
    void ReadBases(const ActorData& d);
    std::array<Base, 10> Bases() const;
};

}  // namespace TavrelFrame::UI
