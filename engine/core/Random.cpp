/*
 * Draws numbers from two Mersenne Twister generators, one for rolls and one for names, so drawing
 * names leaves the sequence of rolls unchanged. An installed Source takes over both Range
 * overloads but not Bits.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {

namespace {

constexpr std::uint32_t kFirstSeed = 5489u;

std::mt19937& Generator() {
    static std::mt19937 generator(kFirstSeed);
    return generator;
}

// Apart from the rolls' generator, and seeded apart from it so the two never run in step.
constexpr std::uint32_t kNamesSalt = 0x9E3779B9u;

std::mt19937& NameGenerator() {
    static std::mt19937 generator(kFirstSeed ^ kNamesSalt);
    return generator;
}

Random::Source*& Installed() {
    static Random::Source* source = nullptr;
    return source;
}

}  // namespace

// Leaves an installed Source in place, unlike Reset.
void Random::InitState(std::uint32_t seed) {
    Generator().seed(seed);
    NameGenerator().seed(seed ^ kNamesSalt);
}

void Random::Reset() {
    Installed() = nullptr;
    Generator().seed(kFirstSeed);
    NameGenerator().seed(kFirstSeed ^ kNamesSalt);
}

std::uint32_t Random::Bits() {
    return static_cast<std::uint32_t>(NameGenerator()());
}

int Random::Range(int min, int maxExclusive) {
    if (Source* source = Installed())
        return source->RangeInt(min, maxExclusive);
    // An empty range returns before drawing, so it does not advance the generator.
    if (maxExclusive <= min)
        return min;
    // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Generator());
}

float Random::Range(float min, float max) {
    if (Source* source = Installed())
        return source->RangeFloat(min, max);
    if (max <= min)
        return min;
    // A 32-bit output over its largest value reaches both ends.
    const double unit = static_cast<double>(Generator()()) / static_cast<double>(std::mt19937::max());
    // The width is computed in double so that two far-apart floats cannot overflow it.
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

void Random::SetSource(Source* source) {
    Installed() = source;
}

Random::Source* Random::CurrentSource() {
    return Installed();
}

}  // namespace engine
