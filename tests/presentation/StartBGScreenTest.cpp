// The title backdrop's screen set-up: the display's largest size in full screen, whatever order the
// display lists its sizes in; with no display the current size goes full screen.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Screen.h"
#include "presentation/StartBG.h"

namespace {

using engine::Resolution;
using engine::Screen;

struct Display : engine::ScreenDevice {
    // A display gives what it is asked for and reports it, as a real window does.
    bool ApplyResolution(int width, int height, bool fullScreen) override {
        Screen::OnResized(width, height, fullScreen);
        return true;
    }
    void ApplyNeverSleep(bool) override {}
    std::vector<Resolution> DisplayResolutions() const override {
        return {{1280, 720}, {1920, 1080}, {800, 600}, {1920, 1080}, {0, 0}};
    }
};

TEST(StartBGScreen, ScreenSettingTakesTheDisplaysLargestSizeInFullScreen) {
    Screen::Reset();
    Display display;
    Screen::Attach(&display);
    EXPECT_EQ(Screen::resolutions(), (std::vector<Resolution>{{800, 600}, {1280, 720}, {1920, 1080}}));
    StartBG::ScreenSetting();
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_TRUE(Screen::fullScreen());

    Screen::Reset();
    EXPECT_EQ(Screen::resolutions(),
              (std::vector<Resolution>{{Screen::kDefaultWidth, Screen::kDefaultHeight}}));
    StartBG::ScreenSetting();
    EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
    EXPECT_TRUE(Screen::fullScreen());
    Screen::Reset();
}

}  // namespace
