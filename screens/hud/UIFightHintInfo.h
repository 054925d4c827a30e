// The battle log of the HUD: one line per event, the newest on top, scrolled to the top at each line.
// The engine, the level scripts, gold changes and achievement unlocks add lines through
// UIFight::HintInfo. Only the newest kLimit lines are kept, so a long battle neither grows the text
// without bound nor rebuilds an ever longer one. The background fades in while the pointer rests on the
// log. Main thread only.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/anim/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/Widgets.h"

namespace TavrelFrame::UI {

class UIFightHintInfo : public engine::Behaviour,
                        public engine::ui::LayoutBound,
                        public engine::ui::IPointerEnterHandler,
                        public engine::ui::IPointerExitHandler {
  public:
    static constexpr std::size_t kLimit = 200;

    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Scrollbar> scrollbar_Vertical;
    engine::Ref<engine::ui::Image> imgBg;

    // Takes "Text", "Scrollbar" and its own image.
    void Bind(const engine::ui::BindContext& context) override;

    void AddHintInfo(const std::string& info);
    void Clear();
    void Show();
    void Hide();
    const std::deque<std::string>& Lines() const { return lines_; }

    void OnPointerEnter(const engine::ui::PointerEventData& data) override;
    void OnPointerExit(const engine::ui::PointerEventData& data) override;

  private:
    void FadeBg(float alpha);

    std::deque<std::string> lines_;
    std::shared_ptr<engine::Tween> fade_;
};

}  // namespace TavrelFrame::UI
