/*
 * Fills three text tables by column position, each row function handing its id back to LoadRows,
 * and draws a random loading tip.
 */
#include "data/TextTables.h"

#include "engine/core/Random.h"

void TbAchievement::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbAchievementData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.name = c.Text(1);
        d.icon = c.Text(2);
        const auto pairs = c.PairList(3);
        // An achievement needs a condition: an empty list throws with the cell's text, before
        // front() would read from nothing.
        if (pairs.empty())
            throw CellParseError::Index(c.At(3));
        // Only the first pair counts; (3, 50) gives type number 3 and count 50.
        d.condition = AchievementCondition{static_cast<AchievementType>(pairs.front().x), pairs.front().y};
        d.describe = c.Text(4);
        return d.ID;
    });
}

void TbExplain::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbExplainData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.name = c.Text(1);
        d.type = c.Enum<ExplainType>(2);
        d.des = c.Text(3);
        return d.ID;
    });
}

void TbLoadingNotice::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbLoadingNoticeData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.des = c.Text(1);
        return d.ID;
    });
}

std::string TbLoadingNotice::GetRandomNotice() const {
    // An empty table has no row to index, so this returns before the draw.
    if (Items.empty())
        return "";
    // The engine's source, so that a seeded run shows the same notices.
    return Items[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(Items.size())))]->des;
}
