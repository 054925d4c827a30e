/*
 * Scales floats, then cuts them toward zero.
 */
#include "framework/NumberUtils.h"

#include <cmath>

float NumberUtils::ToDecimal(float num, int unit) {
    float p = std::pow(10.0f, static_cast<float>(unit));
    // 3.149 with unit 2: 314.9, cut to 314, gives 3.14.
    return std::trunc(num * p) / p;
}

int NumberUtils::ToInt(float num, float multiplier) {
    return static_cast<int>(multiplier * num);
}
