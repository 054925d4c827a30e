// An award of a battle or a script node: gold or Count items of one kind. Kept apart from the record
// manager, which adds awards to the record, so that the battle's screens can name awards without it.
#pragma once

#include <string>

#include "framework/GameTypes.h"

struct GameAward {
    GameAwardType Type = GameAwardType::Gold;
    int Id = 0;
    int Count = 0;

    // "(Weapon,11,3)": the type's member name, Id and Count.
    std::string GetString() const;
};
