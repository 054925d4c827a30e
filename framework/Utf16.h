// UTF-8 text as 16-bit code units and back, for the helpers that work on the units of a text (the
// keyed scramblers). A byte sequence that is not UTF-8 becomes U+FFFD; an unpaired surrogate is
// written back as U+FFFD too. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view units);
