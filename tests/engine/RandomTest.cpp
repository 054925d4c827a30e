// The engine's random source: the same seed draws the same numbers, draws stay in their bounds, and
// an installed source answers instead of the generator.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Random;

TEST(Random, SeededDrawsRepeatAndStayInBounds) {
    auto draws = [] {
        std::vector<float> out;
        for (int i = 0; i < 200; ++i) {
            out.push_back(static_cast<float>(Random::Range(1, 101)));
            out.push_back(Random::Range(1.0f, 100.0f));
        }
        return out;
    };
    Random::InitState(42);
    const std::vector<float> first = draws();
    Random::InitState(42);
    EXPECT_EQ(draws(), first);
    for (std::size_t i = 0; i < first.size(); i += 2) {
        EXPECT_GE(first[i], 1);
        EXPECT_LE(first[i], 100);
        EXPECT_GE(first[i + 1], 1.0f);
        EXPECT_LE(first[i + 1], 100.0f);
    }
    EXPECT_EQ(Random::Range(7, 7), 7);
    EXPECT_EQ(Random::Range(3.0f, 2.0f), 3.0f);
}

// Names and codes drawn between two rolls repeat under the seed and leave the rolls where they were.
TEST(Random, NamingBitsRepeatUnderTheSeedAndNeverMoveTheRolls) {
    Random::InitState(7);
    const int first = Random::Range(0, 1 << 30);
    const int second = Random::Range(0, 1 << 30);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1 << 30), first);
    const std::uint32_t a = Random::Bits();
    const std::uint32_t b = Random::Bits();
    EXPECT_NE(a, b);
    EXPECT_EQ(Random::Range(0, 1 << 30), second);
    Random::InitState(7);
    EXPECT_EQ(Random::Bits(), a);
    EXPECT_EQ(Random::Bits(), b);
}

TEST(Random, InstalledSourceAnswersUntilRemoved) {
    struct Fixed : Random::Source {
        int RangeInt(int, int maxExclusive) override { return maxExclusive; }
        float RangeFloat(float, float max) override { return max + 1; }
    } fixed;
    Random::SetSource(&fixed);
    EXPECT_EQ(Random::Range(0, 5), 5);
    EXPECT_EQ(Random::Range(0.0f, 5.0f), 6.0f);
    Random::SetSource(nullptr);
    EXPECT_LT(Random::Range(0, 5), 5);
}

}  // namespace
