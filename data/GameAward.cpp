/*
 * Turns an award into text, naming its type through reflection.
 */
#include "data/GameAward.h"

#include <fmt/format.h>

std::string GameAward::GetString() const {
    return fmt::format("({0},{1},{2})", engine::reflect::EnumName(Type), Id, Count);
}
