// The engine's random source: one seedable generator for the run, drawn by the game's chance rolls
// (passive skills, growth, critical hits). InitState reseeds it; a run that seeds the same way and
// asks in the same order draws the same numbers. Tests replace the generator with a Source of their
// own (tests/support/ScriptedRolls.h), installed until they take it away again. Main thread only.
#pragma once

#include <cstdint>

namespace engine {

class Random {
  public:
    // What a draw asks: an integer in [min, maxExclusive) or a float in [min, max].
    class Source {
      public:
        virtual ~Source() = default;
        virtual int RangeInt(int min, int maxExclusive) = 0;
        virtual float RangeFloat(float min, float max) = 0;
    };

    static void InitState(std::uint32_t seed);

    // An integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // A float in [min, max], both ends included; min when max is below min.
    static float Range(float min, float max);

    // 32 random bits for a name or code that no rule reads (the copy screen's node codes), from a
    // generator of their own that InitState seeds too: a seeded run names alike, and naming never
    // moves the chance rolls. An installed Source does not take these.
    static std::uint32_t Bits();

    // Draws go to `source` (not owned) instead of the generator; null restores the generator.
    static void SetSource(Source* source);
    static Source* CurrentSource();

    // Back to the generator with its first seed and no installed source (a new run).
    static void Reset();
};

}  // namespace engine
