// The generated pictures that layouts name by key and that no table row draws: the health bar's two
// fills, its shield and weapon-warning icons, and the empty portraits (UIHeadManager's "Unknow") a
// layout shows before code gives it a hero. Registered with the UI's sprites before any layout
// loads, each drawn the first time it is shown; again after a sprite reset. Main thread only.
#pragma once

namespace UiArt {

inline constexpr const char* kHpGreen = "UI/Fight/hp_green";
inline constexpr const char* kHpRed = "UI/Fight/hp_red";
inline constexpr const char* kShield = "UI/Fight/Icon_Dun";
inline constexpr const char* kWeaponWarning = "UI/Fight/Icon_Weapon";

// Registers every key that is not registered yet; the number registered.
int RegisterAll();

}  // namespace UiArt
