#include "data/SdkManager.h"

void SdkManager::DotEvent(std::string_view, std::string_view, bool) {
    if (!Instance())
        return;
    // Not yet complete: the analytics module sends the event here.
}
