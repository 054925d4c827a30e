/*
 * Writes the message to the log first, then passes it to the tips panel.
 */
#include "ui/TitleToast.h"

#include "engine/core/Log.h"
#include "ui/UIMsgTips.h"

void TitleToast::Show(const std::string& message) {
    engine::Log::Info("Toast: " + message);
    if (UIMsgTips* tips = UIMsgTips::Instance())
        tips->AddMsg(message);
}
