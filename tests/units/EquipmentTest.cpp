/*
 * Checks single pieces of equipment and the bag that holds them. A piece takes a code from a
 * shared counter unless it is given one, and turns experience into levels while its running total
 * keeps growing. The bag groups pieces by id and orders each group by that total, highest first,
 * and it tells pieces apart by code. The same lists are what a bag hands out for saving and takes
 * back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "units/EquipmentBag.h"
#include "units/EquipmentData.h"
#include "units/ItemIds.h"
#include "units/WeaponFixtureRows.h"

namespace {

// Sets the total directly instead of through AddExp, so the level and the current experience stay
// at their starting values and only the sort key differs.
std::shared_ptr<EquipmentData> Piece(int id, int expSum) {
    auto piece = std::make_shared<EquipmentData>(id, 1, -1);
    piece->ExpSum = expSum;
    return piece;
}

TEST(EquipmentDataTest, NewPiecesGetFreshCodes) {
    EquipmentData a(201, 1, -1);
    EquipmentData b(201, 0, -1);
    EXPECT_GT(a.Code, 0);
    EXPECT_NE(a.Code, b.Code);
    EXPECT_EQ(b.Level, 1);
    EXPECT_EQ(EquipmentData(201, 1, 77).Code, 77);

    // The counter is shared by all pieces, so the test compares codes with each other and not with
    // fixed numbers. After the raise a new code must lie beyond the raised mark.
    ItemIds::RaiseAbove(b.Code + 300);
    EXPECT_GT(EquipmentData(201, 1, -1).Code, b.Code + 300);
}

TEST(EquipmentDataTest, ExperienceRaisesAtMostOneLevelPerGain) {
    struct Case {
        // A level costs 100 and one gain pays for one level at most: 0 + 250 at level 1 gives
        // level 2 with 150 left. Level 3 is the top, where 90 + 30 stops at 100 and the callback
        // stays silent.
        int level, exp, gain;
        int wantLevel, wantExp, wantCalls;
    };
    const Case cases[] = {
        {1, 50, 30, 1, 80, 0},  {2, 99, 1, 3, 0, 1}, {1, 0, 250, 2, 150, 1},
        {3, 90, 30, 3, 100, 0}, {3, 0, 5, 3, 5, 0},
    };
    for (const Case& c : cases) {
        EquipmentData piece(201, c.level, -1);
        piece.Exp = c.exp;
        int calls = 0;
        piece.AddExp(c.gain, [&](bool up) { calls += up ? 1 : 0; });
        EXPECT_EQ(piece.Level, c.wantLevel) << c.level << "/" << c.exp << "+" << c.gain;
        EXPECT_EQ(piece.Exp, c.wantExp);
        // The total takes the whole gain, even the part cut off at the top level.
        EXPECT_EQ(piece.ExpSum, c.gain);
        EXPECT_EQ(calls, c.wantCalls);
    }
    EquipmentData piece(201, 1, -1);
    // An empty callback is accepted. The first gain leaves level 2 with 150, and the next single
    // point makes 151, which pays for level 3 and leaves 51.
    piece.AddExp(250, nullptr);
    piece.AddExp(1, nullptr);
    EXPECT_EQ(piece.Level, 3);
    EXPECT_EQ(piece.Exp, 51);
}

using EquipmentRowsTest = ItemRulesTest;

TEST_F(EquipmentRowsTest, AdditionsScaleWithLevel) {
    EquipmentData piece(201, 3, -1);
    EXPECT_EQ(piece.HPAddition(), 30);
    EXPECT_EQ(piece.CEAddition(), 3);
    EXPECT_EQ(piece.DEFAddition(), 12);
    EXPECT_EQ(piece.AGIAddition(), 6);
    EXPECT_EQ(piece.SpiritAddition(), 9);
    EXPECT_EQ(piece.MPAddition(), 15);
    EXPECT_EQ(piece.INTAddition(), 18);
    // An id of 999 yields a plain zero instead of an error.
    EXPECT_EQ(EquipmentData(999, 3, -1).HPAddition(), 0);
}

TEST(EquipmentBagTest, PiecesSortByExpSumAndEqualsKeepTheirOrder) {
    EquipmentBag bag;
    auto a = Piece(201, 10);
    auto b = Piece(201, 40);
    auto c = Piece(201, 10);
    auto d = Piece(201, 10);
    for (const auto& piece : {a, b, c, d})
        EXPECT_TRUE(bag.AddEquipment(piece));
    // Adding a piece the bag already holds is refused and changes nothing in the order.
    EXPECT_FALSE(bag.AddEquipment(c));
    EXPECT_EQ(*bag.Get(201), (EquipmentBag::Items{b, a, c, d}));

    EXPECT_TRUE(bag.AddEquipment(201, 3));
    // One new piece joins the four and goes last, as its total of 0 is the lowest.
    ASSERT_EQ(bag.Get(201)->size(), 5u);
    EXPECT_EQ(bag.Get(201)->back()->Level, 1);
}

TEST(EquipmentBagTest, RemoveAndFindGoByCode) {
    EquipmentBag bag;
    auto a = Piece(201, 0);
    auto b = Piece(201, 0);
    bag.AddEquipment(a);
    bag.AddEquipment(b);
    EXPECT_EQ(bag.GetEquipment(201, b->Code), b);
    // The code alone is not enough; the id must match too.
    EXPECT_EQ(bag.GetEquipment(202, b->Code), nullptr);
    EXPECT_TRUE(bag.RemoveEquipment(201, a->Code));
    EXPECT_FALSE(bag.RemoveEquipment(201, a->Code));
    EXPECT_FALSE(bag.RemoveEquipment(202, b->Code));
    EXPECT_EQ(*bag.Get(201), EquipmentBag::Items{b});
    EXPECT_TRUE(bag.RemoveEquipment(201, b->Code));
    // Removing the last piece leaves an empty list for the id, not a null one.
    ASSERT_NE(bag.Get(201), nullptr);
    EXPECT_TRUE(bag.Get(201)->empty());
}

TEST(EquipmentBagTest, SavedListsRestoreTheSameBag) {
    EquipmentBag bag;
    auto helm = Piece(201, 5);
    auto robe = Piece(202, 5);
    auto worn = Piece(201, 30);
    for (const auto& piece : {helm, robe, worn})
        bag.AddEquipment(piece);

    EquipmentBag restored;
    restored.Push(bag.ToList());
    ASSERT_EQ(restored.ToList().size(), 2u);
    EXPECT_EQ(*restored.ToList()[0], (EquipmentBag::Items{worn, helm}));
    EXPECT_EQ(*restored.ToList()[1], EquipmentBag::Items{robe});
}

// Pins the names and the order in which reflection visits the fields, so renaming or moving one
// fails here.
TEST(EquipmentDataTest, SavedFieldsInSaveOrder) {
    std::vector<std::string> names;
    engine::reflect::ForEachField<EquipmentData>([&](const auto& field) { names.emplace_back(field.name); });
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "Code", "Exp", "Level", "ExpSum"}));
}

}  // namespace
