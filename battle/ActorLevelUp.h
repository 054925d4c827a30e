// The rule steps of showing a unit's experience gain, in the order the level-up popup interleaves
// them with its bars: compute the gain, apply it, level up, then apply the attribute gains one by one.
// The popup and the engine's stand-in for it (which applies everything at once) share them, so the two
// cannot drift. Main thread only.
#pragma once

#include <array>

#include "framework/GameTypes.h"

class GameActor;

namespace ActorLevelUp {

// What the operation's gain does to the experience bar.
struct ExpGain {
    int add = 0;      // the operation's gain (OperationAddEXP)
    int need = 0;     // the part that fills the current level's bar
    int surplus = 0;  // the part carried into the next level
    bool isUp = false;
};

// One attribute's level-up gain: its value before, its cap, and the gain.
struct PointGain {
    int old = 0;
    int cap = 0;
    int add = 0;
};

// The attributes a level-up raises, in the order they are applied and shown.
inline constexpr std::array<HeroPoint, 11> kLevelUpPoints{
    HeroPoint::HP,     HeroPoint::CE,  HeroPoint::DEF,  HeroPoint::INT,        HeroPoint::TE,  HeroPoint::MP,
    HeroPoint::Spirit, HeroPoint::AGI, HeroPoint::Luck, HeroPoint::Leadership, HeroPoint::Move};

// num + add < max: need = add, no surplus, false; otherwise need fills to max and the rest is surplus.
bool CheckIsUp(int num, int max, int add, int& need, int& surplus);
// The difficulty and passive-skill rules set the operation's gain; the bar split follows from it.
ExpGain ComputeGain(GameActor& actor);
// Adds the gain (experience wraps at 100 and the gain is reset).
void ApplyGain(GameActor& actor);
void LevelUp(GameActor& actor);
// Applies one attribute's level-up gain.
PointGain ApplyPoint(GameActor& actor, HeroPoint point);
// Every step at once; what the popup does without its bars.
void ApplyAll(GameActor& actor);

}  // namespace ActorLevelUp
