/*
 * Keeps the screen's size, full-screen state and sleep setting in static fields and passes changes
 * to an attached backend. Without a backend a requested size is stored directly; with one, the
 * stored size changes only when the backend calls OnResized.
 */
#include "engine/platform/Screen.h"

#include "engine/core/Log.h"

#include <algorithm>

#include <fmt/format.h>

namespace engine {

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width < 1 || height < 1) {
        Log::Warning(fmt::format("Screen.SetResolution refused {}x{}", width, height));
        return;
    }
    // A device reports the size it really got (OnResized): a window may show fewer pixels.
    if (device_) {
        device_->ApplyResolution(width, height, fullScreen);
        return;
    }
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
}

std::vector<Resolution> Screen::resolutions() {
    std::vector<Resolution> sizes = device_ ? device_->DisplayResolutions() : std::vector<Resolution>{};
    // Unusable sizes go first, so a list holding nothing else still falls back to the current
    // size.
    std::erase_if(sizes, [](const Resolution& r) { return r.width < 1 || r.height < 1; });
    if (sizes.empty())
        return {{width_, height_}};
    const auto smaller = [](const Resolution& a, const Resolution& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    };
    std::sort(sizes.begin(), sizes.end(), smaller);
    // std::unique drops only neighbouring duplicates, so it relies on the sort above.
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

// The value is kept even without a backend, and Attach applies it later.
void Screen::setSleepTimeout(int value) {
    sleepTimeout_ = value;
    if (device_)
        device_->ApplyNeverSleep(value == SleepTimeout::NeverSleep);
}

void Screen::Attach(ScreenDevice* device) {
    device_ = device;
    if (device_)
        device_->ApplyNeverSleep(sleepTimeout_ == SleepTimeout::NeverSleep);
}

void Screen::OnResized(int width, int height, bool fullScreen) {
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
}

// The backend is forgotten without being called or deleted; Screen does not own it.
void Screen::Reset() {
    device_ = nullptr;
    width_ = kDefaultWidth;
    height_ = kDefaultHeight;
    fullScreen_ = false;
    sleepTimeout_ = SleepTimeout::SystemSetting;
}

}  // namespace engine
