#include "presentation/WorldLabel.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "engine/platform/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace {

constexpr int kRim = 1;

// The labels' own faces, by size (null once a face failed to open). Kept apart from the interface's:
// whether an interface face is open changes how its texts measure and page, and a label on the map
// must not change that.
engine::Font* FaceAt(int size) {
    static std::map<int, std::unique_ptr<engine::Font>> faces;
    static bool failed = false;
    if (size <= 0 || failed)
        return nullptr;
    std::unique_ptr<engine::Font>& face = faces[size];
    if (!face) {
        face = engine::Font::OpenDefault(size);
        failed = !face;
    }
    return face.get();
}

// The text's coverage in its colour over a dark rim one pixel wide; null when nothing can be drawn.
std::shared_ptr<engine::Picture> Draw(const std::string& text, int size, engine::ColorF color) {
    engine::Font* font = text.empty() ? nullptr : FaceAt(size);
    if (!font)
        return nullptr;
    int w = 0, h = 0;
    const std::vector<std::uint8_t> coverage = font->RenderCoverage(text, w, h);
    if (coverage.empty() || w <= 0 || h <= 0)
        return nullptr;
    const int pw = w + 2 * kRim, ph = h + 2 * kRim;
    auto at = [&](int x, int y) -> int {
        x -= kRim;
        y -= kRim;
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : coverage[static_cast<std::size_t>(y * w + x)];
    };
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    std::vector<std::uint8_t> px(static_cast<std::size_t>(pw) * ph * 4);
    for (int y = 0; y < ph; ++y) {
        for (int x = 0; x < pw; ++x) {
            int rim = 0;
            for (int dy = -kRim; dy <= kRim; ++dy)
                for (int dx = -kRim; dx <= kRim; ++dx)
                    rim = std::max(rim, at(x + dx, y + dy));
            const float ink = static_cast<float>(at(x, y)) / 255, under = static_cast<float>(rim) / 255;
            // The text over its rim: dark where only the rim is, the text's colour where it inks.
            const float alpha = ink + under * (1 - ink);
            const float k = alpha > 0 ? ink / alpha : 0;
            std::uint8_t* p = &px[static_cast<std::size_t>(y * pw + x) * 4];
            p[0] = byte(color.r * k + 0.08f * (1 - k));
            p[1] = byte(color.g * k + 0.06f * (1 - k));
            p[2] = byte(color.b * k + 0.05f * (1 - k));
            p[3] = byte(alpha * color.a);
        }
    }
    return std::make_shared<engine::Picture>(pw, ph, std::move(px));
}

}  // namespace

engine::SpriteRenderer* WorldLabel::face() const {
    return face_ ? face_->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void WorldLabel::Update() {
    const engine::ui::Text* text = GetComponent<engine::ui::Text>();
    if (!text || (text->text == shownText_ && text->fontSize == shownSize_ && text->color == shownColor_))
        return;
    shownText_ = text->text;
    shownSize_ = text->fontSize;
    shownColor_ = text->color;
    if (!face_) {
        engine::GameObject* quad = engine::GameObject::Create("Face", transform());
        quad->setLayer(gameObject()->layer());
        // The quad lies in its own x-z plane; turned up it stands in ours, its top up.
        quad->transform()->setLocalRotation(engine::Quaternion::Euler(-90, 0, 0));
        auto* sprite = quad->AddComponent<engine::SpriteRenderer>();
        // Read from the front, the quad's own x runs to the reader's left.
        sprite->flipX = true;
        // In front of the marker picture it is written on, upright pictures included (they sort
        // 0.3 nearer than where they stand).
        sprite->depthOffset = 0.6f;
        face_ = quad;
    }
    engine::SpriteRenderer* sprite = face();
    std::shared_ptr<engine::Picture> picture = Draw(shownText_, shownSize_, shownColor_);
    if (!picture) {
        sprite->sprite = nullptr;
        sprite->setEnabled(false);
        return;
    }
    auto shown = std::make_shared<engine::Sprite>();
    shown->name = "WorldLabel";
    shown->rect = {0, 0, static_cast<float>(picture->width()), static_cast<float>(picture->height())};
    shown->pixelsPerUnit = pixelsPerUnit;
    shown->picture = std::move(picture);
    sprite->sprite = std::move(shown);
    sprite->size = {};
    sprite->setEnabled(true);
}
