// Raw images on the software renderer: a picture in memory, a camera's render texture with its clear
// colour left out (and redrawn when the camera renders a new frame), and the plain fill without a
// source.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "support/ImageRead.h"
#include "support/ScreenShots.h"

namespace {

using engine::Color32;
using engine::GameObject;
using engine::ui::RawImage;
using engine::ui::RectTransform;

std::shared_ptr<engine::Picture> Solid(int w, int h, Color32 c) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < w * h; ++i)
        rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    return std::make_shared<engine::Picture>(w, h, std::move(rgba));
}

// Left half the key colour, right half `right`.
engine::RgbImage HalfKeyed(Color32 key, Color32 right) {
    engine::RgbImage image{8, 8, {}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Color32 c = x < 4 ? key : right;
            image.pixels.insert(image.pixels.end(), {c.r, c.g, c.b});
        }
    return image;
}

class RawImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Screen::Reset();
        backend_ = testsupport::HeadlessBackend(300, 100);
        ASSERT_TRUE(backend_);
        canvas_ = GameObject::Create("Canvas");
        RectTransform::Of(canvas_);
        canvas_->AddComponent<engine::ui::Canvas>();
        auto* back = canvas_->AddComponent<engine::ui::Image>();
        back->color = {0, 0, 1, 1};
    }
    void TearDown() override { engine::Engine::Reset(); }

    // The third of the screen numbered `slot`, from the left.
    RawImage* Slot(int slot) {
        GameObject* go = GameObject::Create("Raw", canvas_->transform());
        RectTransform* r = RectTransform::Of(go);
        r->SetAnchors({slot / 3.f, 0}, {(slot + 1) / 3.f, 1});
        r->sizeDelta = {0, 0};
        return go->AddComponent<RawImage>();
    }
    Color32 At(int x, int y) {
        engine::Graphics::Render(*backend_);
        return testsupport::PixelAt(backend_->ReadPixelsRGB(), x, y);
    }

    std::unique_ptr<engine::Backend> backend_;
    GameObject* canvas_ = nullptr;
};

TEST_F(RawImageTest, PicturesRenderTexturesAndThePlainFillDraw) {
    const Color32 key{255, 0, 255, 255}, green{0, 255, 0, 255};
    Slot(0)->picture = Solid(4, 4, {255, 0, 0, 255});
    RawImage* camera = Slot(1);
    auto texture = std::make_shared<engine::RenderTexture>(8, 8);
    camera->renderTexture = texture;
    camera->transparentColor = key;
    RawImage* plain = Slot(2);
    plain->color = {1, 1, 0, 1};

    // Before the camera's first frame its image draws nothing over what lies behind.
    EXPECT_EQ(At(150, 50), (Color32{0, 0, 255, 255}));
    texture->SetPixels(HalfKeyed(key, green));
    struct Case {
        int x;
        Color32 colour;
    };
    for (const Case& c : {Case{50, {255, 0, 0, 255}}, Case{110, {0, 0, 255, 255}}, Case{185, green},
                          Case{250, {255, 255, 0, 255}}})
        EXPECT_EQ(At(c.x, 50), c.colour) << c.x;

    // A new frame of the camera is shown at the next draw.
    texture->SetPixels(HalfKeyed(key, {255, 255, 255, 255}));
    EXPECT_EQ(At(185, 50), (Color32{255, 255, 255, 255}));
}

TEST(PictureFromRgb, KeysOutOneColourAndRefusesShortImages) {
    const auto picture =
        engine::Picture::FromRgb(HalfKeyed({1, 2, 3, 255}, {9, 9, 9, 255}), Color32{1, 2, 3, 255});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->rgba()[3], 0);
    EXPECT_EQ(picture->rgba()[7 * 4 + 3], 255);
    EXPECT_EQ(engine::Picture::FromRgb(engine::RgbImage{4, 4, std::vector<std::uint8_t>(10)}), nullptr);
    EXPECT_EQ(engine::Picture::FromRgb(engine::RgbImage{}), nullptr);
}

}  // namespace
