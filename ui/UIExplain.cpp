/*
 * Fills two text panels, one with pages built from the explanation table and one with a text asset
 * loaded in a task. In the first, Enter or a tab going on leads through CheckData to PageText,
 * which joins the whole page into one rich-text string. In the second, each Enter starts
 * LoadNotice. Both rebuild the layout after setting the text, so that it fits the new length.
 */
#include "ui/UIExplain.h"

#include <exception>

#include "data/GameGloble.h"
#include "engine/assets/Addressables.h"
#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/ui/Layout.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "ui/UIUtils.h"

// ---- rules ----

void UIExplain::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    mDataMsg = c.Get<engine::ui::Text>("Page/Content/Msg", "mDataMsg");
    mBtnClose = c.Get<engine::ui::Button>("btnClose", "mBtnClose");
    mFlags = UIUtils::GroupToggles(c.Child("Tabs", "mFlags"));
    if (mBtnClose)
        mBtnClose->onClick.AddListener([this] { OnClickClose(); });
    for (std::size_t i = 0; i < mFlags.size(); ++i) {
        const auto style = static_cast<ExplainType>(i + 1);
        mFlags[i]->onValueChanged.AddListener([this, style](bool on) { OnChangeFlag(style, on); });
    }
}

void UIExplain::Enter() {
    UIPanel::Enter();
    if (!mFlags.empty())
        mFlags[0]->setIsOn(true);
    // Filled directly, so the page does not depend on the first tab raising a change.
    CheckData(ExplainType::Rule);
}

void UIExplain::OnClickClose() {
    if (UISystem* ui = Game::UI())
        ui->Pop<UIExplain>();
}

void UIExplain::OnChangeFlag(ExplainType style, bool state) {
    if (state)
        CheckData(style);
}

// Entries keep the order of the table; a type without rows gives an empty page.
std::string UIExplain::PageText(ExplainType style) {
    std::vector<const TbExplainData*> rows;
    for (const auto& row : GameGloble::explain.Items)
        if (row && row->type == style)
            rows.push_back(row.get());
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        text += "<color=red><size=35>" + rows[i]->name + "</size></color>\n";
        text += rows[i]->des + "\n";
        // With three entries the blank line follows the first two, so the page does not end in
        // one.
        if (i + 1 < rows.size())
            text += "\n";
    }
    return text;
}

void UIExplain::CheckData(ExplainType style) {
    UIUtils::SetText(mDataMsg.get(), PageText(style));
    if (mTran)
        engine::ui::Layout::RebuildNow(mTran.get());
}

// ---- update notes ----

void UINotice::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    mBtnClose = c.Get<engine::ui::Button>("btnClose", "mBtnClose");
    mContent = c.Get<engine::ui::Text>("Page/Content/Content", "mContent");
    if (mBtnClose)
        mBtnClose->onClick.AddListener([this] { OnClickClose(); });
}

void UINotice::Enter() {
    UIPanel::Enter();
    StartTask([this] { return LoadNotice(); }, "UINotice.LoadNotice");
}

void UINotice::OnClickClose() {
    if (UISystem* ui = Game::UI())
        ui->Pop<UINotice>();
}

engine::Task<void> UINotice::LoadNotice() {
    // The load may outlast the panel; this reference tells whether it is still there afterwards.
    const engine::Ref<UINotice> self = this;
    const engine::AsyncOperationHandle handle =
        engine::Addressables::LoadAssetAsync<engine::TextAsset>(kNoticeKey);
    engine::TextAsset* asset = nullptr;
    try {
        asset = co_await handle.As<engine::TextAsset>();
    } catch (const std::exception& e) {
        // A failed load leaves asset null and goes on, so the release at the end still runs.
        engine::Log::Warning(std::string("UINotice LoadNotice ") + kNoticeKey + ": " + e.what());
    }
    if (asset && self) {
        UIUtils::SetText(self->mContent.get(), asset->text());
        if (self->mTran)
            engine::ui::Layout::RebuildNow(self->mTran.get());
    }
    // Reached after success, after a caught failure and when the panel is gone, so the handle is
    // given back in each case. The text has to be read before this.
    engine::Addressables::Release(handle);
}
