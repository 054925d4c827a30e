// The recorded-picture check the drawing tests share: a frame drawn headless by the software renderer
// must equal its picture under tests/fixtures pixel for pixel. Glyphs depend on the face, so pictures
// holding text are compared only under the font they were drawn with (GoldenFontSkipReason says why
// not); TAVREL_UPDATE_GOLDEN=1 writes the pictures instead of comparing them.
#pragma once

#include "engine/platform/DrawTypes.h"

#include <string>

namespace testsupport {

// The CJK face every recorded picture holding text was drawn with.
inline constexpr const char* kGoldenFont = "wqy-microhei.ttc";

// File name of the CJK face fontconfig finds here, empty when it finds none.
std::string CjkFontName();

// Empty when this machine's CJK face is the golden one; else the reason to skip, led by `recorded`
// ("the golden picture was drawn with <face>; this machine's CJK font is <other>").
std::string GoldenFontSkipReason(const std::string& recorded = "the golden picture was drawn");

// True when TAVREL_UPDATE_GOLDEN=1 asks for the pictures to be written.
bool UpdatingGolden();

// Under UpdatingGolden writes `frame` to `recorded` (making its folder) and returns true, a failed
// write failing the test; otherwise fails the test unless the picture read from `recorded` has the
// frame's size and every pixel, and returns false.
bool CompareWithGolden(const engine::RgbImage& frame, const std::string& recorded);

}  // namespace testsupport
