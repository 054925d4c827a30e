// Colours as the rich-text tags of log lines and UI texts write them. Works with any colour value that
// has float channels r, g, b in 0..1 (alpha, if any, is not written).
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

template <class C>
concept ColorLike = requires(const C& c) {
    static_cast<float>(c.r);
    static_cast<float>(c.g);
    static_cast<float>(c.b);
};

// Six upper-case hexadecimal digits RRGGBB.
template <ColorLike C>
std::string ColorHex(const C& color) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return fmt::format("{:02X}{:02X}{:02X}", channel(static_cast<float>(color.r)),
                       channel(static_cast<float>(color.g)), channel(static_cast<float>(color.b)));
}
