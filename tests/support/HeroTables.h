// Loads the campaign's own tables and unit rules into the registry, for tests of the hero rules and
// the inventory; and a scripted draw for the growth rolls.
#pragma once

#include <string>

#include "data/GameGloble.h"
#include "engine/core/Random.h"

namespace hero_tables {

// The text of a file under the source tree, or "" when it cannot be read.
std::string Read(const std::string& relative);

template <class Table>
void Load(Table& table) {
    table.Items.clear();
    table.IDList.clear();
    table.LoadFromString(Read("assets/resources/Table/" + table.TableName() + ".csv"));
}

// Every table a hero reads (its passive skills included), the campaign's ActorConfig and WeaponConfig.
void LoadCampaign();

// Growth draws: every chance roll succeeds; each gain is its row's minimum or maximum. The float
// draws of passive-skill chances answer 100, so only skills that always trigger take effect.
enum class Draw { Min, Max };
class GrowthDraws : public engine::Random::Source {
  public:
    explicit GrowthDraws(Draw draw) : draw_(draw) {}
    int RangeInt(int min, int maxExclusive) override {
        if (min == 1 && maxExclusive == 101)
            return 1;
        return draw_ == Draw::Min ? min : maxExclusive - 1;
    }
    float RangeFloat(float, float max) override { return max; }

  private:
    Draw draw_;
};
// Installs the rule until Unscript (or the next Script).
inline void Script(Draw draw) {
    static GrowthDraws min(Draw::Min), max(Draw::Max);
    engine::Random::SetSource(draw == Draw::Min ? &min : &max);
}
inline void Unscript() {
    engine::Random::SetSource(nullptr);
}

}  // namespace hero_tables
