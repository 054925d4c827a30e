// The generated looks of the units: the template families of the catalog prefixes "Actor/" (bodies),
// "Horse/" (mounts) and "Weapon/" (weapon models), and the animator controllers "ActorBody",
// "ActorHorse" and "ActorWeapon" they play. A body is an upright figure with a front and a back view
// in the colour its key names (none: our blue, "_red" the enemy's, "_green" an ally's; "_high" adds
// gold trim), the first character of its model row's Name on its chest and a child bone
// "Bone_RightHand"; the name "?" gives the grey placeholder figure of a body that failed to load. A
// horse takes the coat its key names; a weapon takes its shape from the type number in "wNN" and
// carries its WeaponController (arrow ObjJian for bows and crossbows, an Effect for spell weapons).
// A name a family does not know builds nothing, so its load fails. Needs the game tables for the
// body's surname. Main thread only.
#pragma once

class ActorLooks {
  public:
    // Registers the three families and the three animator controllers; again replaces them.
    static void RegisterAll();
};
