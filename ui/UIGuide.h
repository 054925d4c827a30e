// The full-screen picture window the level script opens (ShowIamge): it shows the image of a key and
// invokes its close callback, once, when the window is closed.
//
// not yet complete: the window's layout, its picture and its close button come with the picture
// screens; until then no key opens it, so the script's caller falls back to logging the picture's
// name and going on a frame later. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/UIPanel.h"

class UIGuide : public UIPanel {
  public:
    void SetImage(const std::string& imageName, std::function<void()> onClose);
    const std::string& ImageName() const { return imageName_; }
    void Exit() override;

  private:
    std::string imageName_;
    std::function<void()> onClose_;
};
