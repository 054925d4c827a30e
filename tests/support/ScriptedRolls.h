// Scripts the engine's random draws for one test: each expected draw is its kind, its bounds and the
// value to answer. A draw of another kind or other bounds, a draw beyond the script, or a scripted
// draw left unused when the script goes out of scope fails the test with the bounds named. Install
// one per test (it replaces the generator while it lives); draws that are not scripted answer min.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include <fmt/format.h>

#include "engine/core/Random.h"

class ScriptedRolls : public engine::Random::Source {
  public:
    ScriptedRolls() : previous_(engine::Random::CurrentSource()) { engine::Random::SetSource(this); }
    ~ScriptedRolls() override {
        engine::Random::SetSource(previous_);
        for (const Roll& roll : rolls_)
            ADD_FAILURE() << "scripted draw left unused: " << Describe(roll);
    }
    ScriptedRolls(const ScriptedRolls&) = delete;
    ScriptedRolls& operator=(const ScriptedRolls&) = delete;

    // An integer draw in [min, maxExclusive) answering value.
    ScriptedRolls& Int(int min, int maxExclusive, int value) {
        rolls_.push_back(
            {false, static_cast<double>(min), static_cast<double>(maxExclusive), static_cast<double>(value)});
        return *this;
    }
    // A float draw in [min, max] answering value.
    ScriptedRolls& Float(float min, float max, float value) {
        rolls_.push_back({true, min, max, value});
        return *this;
    }
    // The passive-skill chance roll.
    ScriptedRolls& Chance(float value) { return Float(1, 100, value); }

    bool Done() const { return rolls_.empty(); }

    int RangeInt(int min, int maxExclusive) override {
        return static_cast<int>(
            Take({false, static_cast<double>(min), static_cast<double>(maxExclusive), 0}));
    }
    float RangeFloat(float min, float max) override { return static_cast<float>(Take({true, min, max, 0})); }

  private:
    struct Roll {
        bool isFloat;
        double min;
        double max;
        double value;
    };
    static std::string Describe(const Roll& roll) {
        return roll.isFloat ? fmt::format("float [{}, {}]", roll.min, roll.max)
                            : fmt::format("int [{}, {})", roll.min, roll.max);
    }
    double Take(const Roll& asked) {
        if (rolls_.empty()) {
            ADD_FAILURE() << "draw beyond the script: " << Describe(asked);
            return asked.min;
        }
        const Roll roll = rolls_.front();
        rolls_.pop_front();
        if (roll.isFloat != asked.isFloat || roll.min != asked.min || roll.max != asked.max) {
            ADD_FAILURE() << "draw " << Describe(asked) << " where the script expects " << Describe(roll);
            return asked.min;
        }
        return roll.value;
    }

    engine::Random::Source* previous_;
    std::deque<Roll> rolls_;
};
