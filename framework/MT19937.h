// The 32-bit Mersenne Twister MT19937 with its reference seeding and output, as one generator for the
// run. Drawing before any Init seeds with 5489. Main thread only (one state, no lock).
//
// Kept for the framework's generator that a battle seeds as it starts (GameEngine::Init, from
// GameEngine::SeedSource, so --seed reaches it); the game's own draws (hit tests, level-up rolls,
// passive skills, notices, the ready screen's node codes) come from engine::Random, which --seed
// seeds too.
#pragma once

#include <cstdint>

class MT19937 {
  public:
    static constexpr int N_VAL = 624;
    static constexpr int M_VAL = 397;
    static constexpr std::uint64_t MATRIX_A = 0x9908B0DFull;
    static constexpr std::uint64_t UPPER_MASK = 0x80000000ull;
    static constexpr std::uint64_t LOWER_MASK = 0x7FFFFFFFull;

    static void Init(std::uint64_t seed);
    // The next output, below 2^32.
    static std::uint64_t Rand_int32();
    // min + (v rem max) with v the next output read as a signed 32-bit number, so the result lies
    // between min - (max - 1) and min + (max - 1). A max of 0 gives min.
    static int RandomRange(int min, int max);
    static int RandomRange(int max);
    // Back to never seeded, as a new run starts.
    static void ResetForNewRun() { mti = N_VAL + 1; }

  private:
    static inline std::uint64_t mt[N_VAL] = {};
    // 625: never seeded.
    static inline std::uint32_t mti = N_VAL + 1;
    static constexpr std::uint64_t mag01[2] = {0, MATRIX_A};
};
