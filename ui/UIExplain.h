// Two text panels. UIExplain (key "UI_Explain"), the rules and help pages of the in-battle system
// menu: one tab per explanation type (tab i shows type i + 1), each page the matching rows of the
// explanation table as headings in red at size 35 over their paragraphs, one blank line between
// entries; it opens on the rules page. UINotice (key "UI_Notice"), the update notes: the whole text of
// "Data/UpdateLog.txt", read again at every opening and released once copied; a missing file leaves
// the text shown before. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "data/TableTypes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/UIPanel.h"

class UIExplain : public UIPanel {
  public:
    engine::Ref<engine::ui::Text> mDataMsg;
    engine::Ref<engine::ui::Button> mBtnClose;
    std::vector<engine::Ref<engine::ui::Toggle>> mFlags;

    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void OnClickClose();
    void OnChangeFlag(ExplainType style, bool state);
    void CheckData(ExplainType style);
    // The page text of a type, as CheckData shows it.
    static std::string PageText(ExplainType style);
};

class UINotice : public UIPanel {
  public:
    static constexpr const char* kNoticeKey = "Data/UpdateLog.txt";

    engine::Ref<engine::ui::Button> mBtnClose;
    engine::Ref<engine::ui::Text> mContent;

    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void OnClickClose();
    engine::Task<void> LoadNotice();
};
