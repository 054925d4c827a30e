// Identity numbers of the player's items: a new weapon's WeaponGuid and a new armour piece's Code.
// They come from counters so that two items alive at the same time never share one. Items read from
// a save record bring their own numbers: the record readers call RaiseAbove with each of them (bag,
// every hero's weapon and armour, the camp lists) so that numbers handed out later stay above them.
// Main thread only; the counters live for the run.
#pragma once

class ItemIds {
  public:
    static int NextWeaponGuid();
    static int NextEquipmentCode();
    // Both counters hand out numbers above id from now on (a no-op when they already do).
    static void RaiseAbove(int id);
    // Both counters start again, as a new run starts.
    static void ResetForNewRun();

  private:
    static inline int lastWeaponGuid_ = 0;
    static inline int lastEquipmentCode_ = 0;
};
