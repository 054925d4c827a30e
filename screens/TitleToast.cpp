/*
 * Writes the notice to the info log behind a "Toast: " mark.
 */
#include "screens/TitleToast.h"

#include "engine/core/Log.h"

void TitleToast::Show(const std::string& message) {
    engine::Log::Info("Toast: " + message);
}
