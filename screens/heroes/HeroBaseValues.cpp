/*
 * Copies ten base attributes of a hero record, with their caps, into plain fields and hands them
 * out again as rows that a screen can loop over. Bases packs the fields as they stand, so
 * ReadBases has to run first; until then the rows hold zeros.
 */
#include "screens/heroes/HeroBaseValues.h"

#include "units/ActorData.h"

namespace TavrelFrame::UI {

void HeroBaseValues::ReadBases(const ActorData& d) {
    HeroForce = d.actorBaseCE, HeroForceMax = d.CEBaseMax();
    HeroIntellect = d.actorBaseINT, HeroIntellectMax = d.INTBaseMax();
    HeroMana = d.actorBaseMP, HeroManaMax = d.MPBaseMax();
    HeroAgile = d.actorBaseAGI, HeroAgileMax = d.AGIBaseMax();
    HeroDefense = d.actorBaseDEF, HeroDefenseMax = d.DEFBaseMax();
    HeroSkill = d.actorBaseTE, HeroSkillMax = d.TEBaseMax();
    HeroSpirit = d.actorBaseSpirit, HeroSpiritMax = d.SpiritBaseMax();
    HeroMove = d.actorBaseMove, HeroMoveMax = d.MoveBaseMax();
    HeroCommander = d.actorBaseLeadership, HeroCommanderMax = d.LeadershipBaseMax();
    HeroLucky = d.actorBaseLuck, HeroLuckyMax = d.LuckBaseMax();
}

// The array is returned by value, so a later ReadBases does not alter one already taken. In a row,
// key picks the bar and point the attribute whose offsets are looked up, so both must name the
// same attribute as the value beside them.
std::array<HeroBaseValues::Base, 10> HeroBaseValues::Bases() const {
    return {{{HeroPoint::CE, ActorATRPoint::CE, HeroForce, HeroForceMax},
             {HeroPoint::INT, ActorATRPoint::INT, HeroIntellect, HeroIntellectMax},
             {HeroPoint::MP, ActorATRPoint::MP, HeroMana, HeroManaMax},
             {HeroPoint::AGI, ActorATRPoint::AGI, HeroAgile, HeroAgileMax},
             {HeroPoint::DEF, ActorATRPoint::DEF, HeroDefense, HeroDefenseMax},
             {HeroPoint::TE, ActorATRPoint::TE, HeroSkill, HeroSkillMax},
             {HeroPoint::Spirit, ActorATRPoint::Spirit, HeroSpirit, HeroSpiritMax},
             {HeroPoint::Move, ActorATRPoint::Move, HeroMove, HeroMoveMax},
             {HeroPoint::Leadership, ActorATRPoint::Leadership, HeroCommander, HeroCommanderMax},
             {HeroPoint::Luck, ActorATRPoint::Luck, HeroLucky, HeroLuckyMax}}};
}

}  // namespace TavrelFrame::UI
