/*
 * Checks the random generator against known MT19937 outputs, and the parabola helper that lifts a
 * straight path into an arc. The generator has one static state, so its test reseeds before each
 * check that needs a known position in the sequence.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/MT19937.h"
#include "framework/MathEx.h"

namespace {
// Plain structs of the test's own: Parabola works on any type with these members, and V2 shows
// that z is optional.
struct V3 {
    float x = 0, y = 0, z = 0;
};
struct V2 {
    float x = 0, y = 0;
};
}  // namespace

// Kept first in this file: the generator's state is one for the run, and this case needs it unseeded.
TEST(MT19937, PublishedOutputs) {
    EXPECT_EQ(MT19937::Rand_int32(), 3499211612u);
    EXPECT_EQ(MT19937::Rand_int32(), 581869302u);
    EXPECT_EQ(MT19937::Rand_int32(), 3890346734u);

    // 5489 is the standard seed, and the unseeded generator above starts from the same state.
    MT19937::Init(5489);
    EXPECT_EQ(MT19937::Rand_int32(), 3499211612u);
    MT19937::Init(5489);
    std::uint64_t last = 0;
    for (int i = 0; i < 10000; ++i)
        last = MT19937::Rand_int32();
    EXPECT_EQ(last, 4123659995u);

    MT19937::Init(5489);
    // The remainder keeps the sign in C++: -795755684 % 100 is -84, plus the minimum 1 gives -83.
    // Results can therefore fall below the minimum.
    EXPECT_EQ(MT19937::RandomRange(1, 100), -83);  // first output as signed: -795755684
    MT19937::Init(5489);
    EXPECT_EQ(MT19937::RandomRange(100), -84);
    MT19937::Init(5489);
    MT19937::Rand_int32();
    // The second output is below 2^31 and stays positive, so this gives 3.
    EXPECT_EQ(MT19937::RandomRange(1, 100), 1 + 581869302 % 100);
    MT19937::Init(5489);
    // A maximum of 0 yields the minimum itself.
    EXPECT_EQ(MT19937::RandomRange(7, 0), 7);

    // Only the low 32 bits of a seed count.
    MT19937::Init((std::uint64_t{1} << 32) + 5489);
    EXPECT_EQ(MT19937::Rand_int32(), 3499211612u);
}

// The line part stops at the ends, but the arc 4 * height * t * (1 - t) uses t as given. At t =
// 1.5 with height 2, x stays at 10 while y is 8 * 1.5 * -0.5 = -6.
TEST(MathEx, ParabolaClampsTheLineButNotTheArc) {
    struct Case {
        float t;
        V3 expected;
    };
    const V3 start{0, 0, 0}, end{10, 0, 0};
    const Case cases[] = {
        {0.5f, {5, 2, 0}}, {1.5f, {10, -6, 0}}, {0, {0, 0, 0}}, {1, {10, 0, 0}}, {-0.5f, {0, -6, 0}}};
    for (const Case& c : cases) {
        V3 p = MathEx::Parabola(start, end, 2.0f, c.t);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.t;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.t;
        EXPECT_FLOAT_EQ(p.z, c.expected.z) << c.t;
    }
    V3 sloped = MathEx::Parabola(V3{0, 1, 0}, V3{0, 3, 8}, 1.0f, 0.25f);
    // The line gives 1 + 2 * 0.25 = 1.5, and the arc adds 4 * 0.25 * 0.75 = 0.75.
    EXPECT_FLOAT_EQ(sloped.y, 1.5f + 0.75f);
    EXPECT_FLOAT_EQ(sloped.z, 2.0f);

    V2 flat = MathEx::Parabola(V2{0, 0}, V2{4, 2}, 3.0f, 0.5f);
    EXPECT_FLOAT_EQ(flat.x, 2.0f);
    EXPECT_FLOAT_EQ(flat.y, 1.0f + 3.0f);
}
