#include "ui/UIGuide.h"

#include <utility>

void UIGuide::SetImage(const std::string& imageName, std::function<void()> onClose) {
    imageName_ = imageName;
    onClose_ = std::move(onClose);
}

void UIGuide::Exit() {
    UIPanel::Exit();
    if (std::function<void()> close = std::exchange(onClose_, nullptr))
        close();
}
