/*
 * Generates random numbers from one shared state of 624 words. Init fills the state, Rand_int32
 * renews it in a block once it is used up, and both RandomRange forms take one draw from it.
 */
#include "framework/MT19937.h"

#include "framework/RunReset.h"

void MT19937::Init(std::uint64_t seed) {
    mt[0] = seed & 0xFFFFFFFFull;
    for (int i = 1; i < N_VAL; ++i) {
        mt[i] =
            (1812433253ull * (mt[i - 1] ^ (mt[i - 1] >> 30)) + static_cast<std::uint64_t>(i)) & 0xFFFFFFFFull;
    }
    // Marks the block as used up, so the next draw renews it before giving anything out.
    mti = N_VAL;
}

std::uint64_t MT19937::Rand_int32() {
    std::uint64_t y;
    if (mti >= static_cast<std::uint32_t>(N_VAL)) {
        if (mti == static_cast<std::uint32_t>(N_VAL + 1))
            Init(5489);
        int k = 0;
        // The first 227 words combine with old words 397 places ahead; the next loop reaches 227
        // places back, to words already renewed.
        for (; k < N_VAL - M_VAL; ++k) {
            y = (mt[k] & UPPER_MASK) | (mt[k + 1] & LOWER_MASK);
            mt[k] = mt[k + M_VAL] ^ (y >> 1) ^ mag01[y & 1];
        }
        for (; k < N_VAL - 1; ++k) {
            y = (mt[k] & UPPER_MASK) | (mt[k + 1] & LOWER_MASK);
            mt[k] = mt[k + (M_VAL - N_VAL)] ^ (y >> 1) ^ mag01[y & 1];
        }
        y = (mt[N_VAL - 1] & UPPER_MASK) | (mt[0] & LOWER_MASK);
        mt[N_VAL - 1] = mt[M_VAL - 1] ^ (y >> 1) ^ mag01[y & 1];
        mti = 0;
    }
    y = mt[mti++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680ull;
    y ^= (y << 15) & 0xEFC60000ull;
    y ^= y >> 18;
    return y & 0xFFFFFFFFull;
}

int MT19937::RandomRange(int min, int max) {
    // Drawn before max is tested, so a max of 0 still advances the sequence.
    auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(Rand_int32()));
    if (max == 0)
        return min;
    // In 64 bits: -2^31 rem -1 and a sum past the int range must not overflow; the sum wraps as a
    // 32-bit sum does.
    std::int64_t rem = static_cast<std::int64_t>(v) % max;
    // With min 10 and max 5, a v of -7 leaves -2 and gives 8.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(min) + rem));
}

int MT19937::RandomRange(int max) {
    return RandomRange(0, max);
}

namespace {
[[maybe_unused]] const bool kResetRegistered = RunReset::Add(&MT19937::ResetForNewRun);
}  // namespace
