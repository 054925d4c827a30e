/*
 * Drives a picture panel whose image arrives asynchronously. SetImage starts a task that loads and
 * decodes the asset, registers the result as a sprite and assigns it to the bound image. opening_
 * ties a task to the opening it was started in: Exit raises it, so a load still running then sees
 * a different number and only gives its handle back. Release frees the held sprite and handle, on
 * Exit and just before a newly decoded picture takes their place.
 */
#include "ui/UIGuide.h"

#include <exception>

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "ui/AlphaAnimator.h"
#include "ui/UIUtils.h"

void UIGuide::RegisterController() {
    // Each pair is a time and an alpha: Show rises from 0 to 1 by 0.25, Hide falls back over the
    // same span.
    RegisterAlphaController(
        "UIGuide", {{"Idle", {{0, 1}}}, {"Show", {{0, 0}, {0.25f, 1}}}, {"Hide", {{0, 1}, {0.25f, 0}}}});
}

void UIGuide::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    mImage = c.Get<engine::ui::Image>("Image", "mImage");
    mBtnClose = c.Get<engine::ui::Button>("btnClose", "mBtnClose");
    mAnim = GetComponent<engine::Animator>();
    if (mBtnClose)
        mBtnClose->onClick.AddListener([this] { OnClose(); });
    if (mAnim && mImage) {
        // The callback keeps its own reference and tests it on each call, so it needs nothing from
        // the panel.
        engine::Ref<engine::ui::Image> image = mImage;
        mAnim->Bind("alpha", [image](float a) {
            if (image)
                image->color.a = a;
        });
    }
    UIUtils::SetImage(mImage.get(), "");
}

void UIGuide::Enter() {
    UIPanel::Enter();
    if (mAnim)
        mAnim->SetTrigger("Show");
}

void UIGuide::Exit() {
    UIPanel::Exit();
    // Raised before the callback runs, so a picture the callback requests carries the new number
    // and is not dropped as stale.
    ++opening_;
    UIUtils::SetImage(mImage.get(), "");
    Release();
    // Taken first, and the fade started before it runs: a callback that opens the next picture
    // sets a callback of its own and is shown again.
    auto callback = std::exchange(mCallBack, nullptr);
    if (mAnim)
        mAnim->SetTrigger("Hide");
    if (callback)
        callback();
}

void UIGuide::SetImage(std::string key) {
    StartTask([this, key = std::move(key), opening = opening_] { return LoadImage(key, opening); },
              "UIGuide.SetImage");
}

void UIGuide::SetImage(std::string key, std::function<void()> closeCallback) {
    SetCall(std::move(closeCallback));
    SetImage(std::move(key));
}

void UIGuide::OnClose() {
    if (UISystem* ui = Game::UI())
        ui->Pop<UIGuide>();
}

// May be called with nothing held; clearing both members keeps a second call from releasing the
// handle twice.
void UIGuide::Release() {
    if (!mSprite.empty())
        engine::ui::Sprites::Register(mSprite, std::shared_ptr<engine::Picture>());
    mSprite.clear();
    if (handle_)
        engine::Addressables::Release(*handle_);
    handle_.reset();
}

engine::Task<void> UIGuide::LoadImage(std::string key, int opening) {
    // The panel can go away during the await, so self is tested before a member is touched.
    const engine::Ref<UIGuide> self = this;
    const engine::AsyncOperationHandle handle = engine::Addressables::LoadAssetAsync<engine::TextAsset>(key);
    engine::TextAsset* asset = nullptr;
    try {
        asset = co_await handle.As<engine::TextAsset>();
    } catch (const std::exception& e) {
        engine::Log::Warning("UIGuide SetImage " + key + ": " + e.what());
    }
    // Closed (or another picture asked for) meanwhile: nobody shows this one.
    if (!self || self->opening_ != opening || !asset) {
        engine::Addressables::Release(handle);
        co_return;
    }
    const std::vector<std::uint8_t> bytes = asset->bytes();
    std::shared_ptr<engine::Picture> picture = engine::Picture::Decode(bytes, key);
    if (!picture) {
        engine::Addressables::Release(handle);
        co_return;
    }
    // The previous picture is given up only here, so a failed load or decode leaves it showing.
    self->Release();
    self->handle_ = handle;
    self->mSprite = "UIGuide/" + key;
    engine::ui::Sprites::Register(self->mSprite, std::move(picture));
    if (UIUtils::SetImage(self->mImage.get(), self->mSprite))
        self->mImage->SetNativeSize();
}
