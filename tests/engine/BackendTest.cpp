#include "engine/platform/Backend.h"

#include "engine/core/Log.h"
#include "engine/platform/ImageFile.h"
#include "engine/platform/Screen.h"
#include "support/ImageRead.h"
#include "support/ScreenShots.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;
using engine::Color32;
using testsupport::PixelAt;

namespace {

constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};

class BackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::Reset();
        backend_ = testsupport::HeadlessBackend(64, 48);
        ASSERT_TRUE(backend_);
    }
    void TearDown() override {
        backend_.reset();
        engine::Screen::Reset();
    }

    std::unique_ptr<engine::Backend> backend_;
};

TEST_F(BackendTest, ShapesLandOnTheirPixels) {
    auto& b = *backend_;
    b.Clear(kBlack);
    b.FillRect({2, 2, 6, 6}, kRed);
    b.DrawRect({20, 2, 10, 10}, kGreen);
    b.DrawLine(0, 40, 63, 40, kWhite);
    const engine::Vertex triangle[] = {{40, 20, kBlue, 0, 0}, {60, 20, kBlue, 0, 0}, {40, 36, kBlue, 0, 0}};
    ASSERT_TRUE(b.DrawGeometry(nullptr, triangle));
    // An opaque triangle is drawn without blending; a translucent one, and everything after, blends.
    const Color32 halfWhite{255, 255, 255, 128};
    const engine::Vertex veil[] = {
        {2, 20, halfWhite, 0, 0}, {18, 20, halfWhite, 0, 0}, {2, 36, halfWhite, 0, 0}};
    ASSERT_TRUE(b.DrawGeometry(nullptr, veil));
    b.FillRect({50, 2, 8, 8}, halfWhite);  // blends over black
    b.Present();                           // the frame stays readable after it is shown

    const engine::RgbImage frame = b.ReadPixelsRGB();
    ASSERT_EQ(frame.width, 64);
    ASSERT_EQ(frame.height, 48);
    ASSERT_EQ(frame.pixels.size(), 64u * 48u * 3u);
    struct Probe {
        int x, y;
        Color32 expected;
    } probes[] = {
        {4, 4, kRed},     {1, 1, kBlack},   {8, 8, kBlack},   // filled rectangle and just outside it
        {20, 6, kGreen},  {25, 2, kGreen},  {25, 6, kBlack},  // outline only
        {10, 40, kWhite}, {10, 39, kBlack},                   // line
        {43, 23, kBlue},  {58, 34, kBlack},                   // inside and outside the triangle
    };
    for (const Probe& p : probes)
        EXPECT_EQ(PixelAt(frame, p.x, p.y), p.expected) << p.x << "," << p.y;
    for (const auto& [x, y] : {std::pair{54, 6}, std::pair{4, 22}}) {
        const Color32 half = PixelAt(frame, x, y);
        EXPECT_NEAR(half.r, 128, 2) << x << "," << y;
        EXPECT_EQ(half.r, half.b) << x << "," << y;
    }
}

TEST_F(BackendTest, ImagesLoadAndDrawWithTint) {
    const fs::path dir = fs::temp_directory_path() / "tavrel_backend_images";
    fs::create_directories(dir);
    engine::RgbImage source{2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}};
    const std::string png = (dir / "four.png").string();
    ASSERT_TRUE(engine::SavePng(png, source));
    auto texture = backend_->LoadTexture(png);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 2);

    backend_->Clear(kBlack);
    backend_->DrawImage(*texture, {0, 0, 20, 20});
    backend_->DrawImage(*texture, {30, 0, 20, 20}, Color32{255, 255, 255, 128});
    const engine::RectF whiteCorner{1, 1, 1, 1};
    backend_->DrawImage(*texture, {0, 30, 10, 10}, Color32{0, 255, 255, 255}, &whiteCorner);
    // Textured quads of two triangles: the texels land where their coordinates say, tinted by the
    // vertex colour; a triangle of mixed colours takes its first corner's.
    const Color32 cyan{0, 255, 255, 255};
    const engine::Vertex quad[] = {{40, 20, kWhite, 0, 0}, {50, 20, kWhite, 1, 0}, {50, 30, kWhite, 1, 1},
                                   {40, 30, kWhite, 0, 1}, {52, 20, cyan, 0, 0},   {62, 20, kWhite, 1, 0},
                                   {62, 30, kRed, 1, 1},   {52, 30, kWhite, 0, 1}};
    const int corners[] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    ASSERT_TRUE(backend_->DrawGeometry(texture.get(), quad, corners));
    const engine::RgbImage frame = backend_->ReadPixelsRGB();
    EXPECT_EQ(PixelAt(frame, 41, 21), kRed);
    EXPECT_EQ(PixelAt(frame, 48, 21), kGreen);
    EXPECT_EQ(PixelAt(frame, 41, 28), kBlue);
    EXPECT_EQ(PixelAt(frame, 48, 28), kWhite);
    EXPECT_EQ(PixelAt(frame, 53, 21), kBlack);  // red texel under cyan
    EXPECT_EQ(PixelAt(frame, 60, 28), cyan);    // white texel under cyan
    EXPECT_EQ(PixelAt(frame, 5, 5), kRed);
    EXPECT_EQ(PixelAt(frame, 15, 15), kWhite);
    EXPECT_EQ(PixelAt(frame, 5, 15), kBlue);
    EXPECT_NEAR(PixelAt(frame, 35, 5).r, 128, 2);                   // alpha
    EXPECT_EQ(PixelAt(frame, 5, 35), (Color32{0, 255, 255, 255}));  // tint of a part

    // Encoders agree with a decoder; JPEG is lossy, so near enough.
    const auto decoded = testsupport::ReadImageRGB(png);
    EXPECT_EQ(decoded.pixels, source.pixels);
    engine::RgbImage flat{8, 8, std::vector<std::uint8_t>(8 * 8 * 3, 200)};
    const auto jpeg = testsupport::DecodeImageRGB(engine::EncodeJpeg(flat, 75));
    ASSERT_EQ(jpeg.width, 8);
    EXPECT_NEAR(PixelAt(jpeg, 3, 3).g, 200, 3);
    EXPECT_TRUE(engine::EncodePng(engine::RgbImage{2, 2, {1, 2, 3}}).empty());

    engine::LogCapture log;
    EXPECT_FALSE(backend_->LoadTexture((dir / "missing.png").string()));
    EXPECT_TRUE(log.Contains("missing.png"));
    fs::remove_all(dir);
}

TEST_F(BackendTest, ChineseTextMeasuresAndDraws) {
    const engine::FontFile file = engine::FindCjkFont();
    ASSERT_FALSE(file.path.empty());
    auto font = engine::Font::OpenDefault(20);
    ASSERT_TRUE(font);
    const engine::TextSize two = font->Measure("版本");
    const engine::TextSize four = font->Measure("版本设置");
    EXPECT_GT(two.width, 0);
    EXPECT_GT(four.width, two.width);
    EXPECT_EQ(font->FitCount("版本设置", two.width), 2);
    EXPECT_EQ(font->FitCount("版本设置", 10000), 4);
    EXPECT_GE(font->lineHeight(), two.height / 2);

    backend_->Clear(kBlack);
    const engine::TextSize drawn = backend_->DrawText(*font, "版本", 2, 2, kWhite);
    EXPECT_EQ(drawn.width, two.width);
    const engine::RgbImage frame = backend_->ReadPixelsRGB();
    int lit = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const bool inside = x >= 2 && y >= 2 && x < 2 + drawn.width && y < 2 + drawn.height;
            if (PixelAt(frame, x, y) == kBlack)
                continue;
            EXPECT_TRUE(inside) << x << "," << y;
            ++lit;
        }
    }
    EXPECT_GT(lit, 20);
    const engine::TextSize wrapped = backend_->DrawText(*font, "版本设置", 0, 0, kWhite, two.width + 2);
    EXPECT_GT(wrapped.height, drawn.height);  // wrapped between characters
    EXPECT_EQ(backend_->DrawText(*font, "", 0, 0, kWhite).width, 0);
}

// Picture regions drawn at another size, and textured quads, are kept as copies; the frame must be
// the one that drawing them afresh at every draw gives: regions with and without partly transparent
// pixels, whole and fractional rectangles, mirrored quads, and draws the renderer clips (frame edge,
// clip rectangle), which go the old way.
TEST_F(BackendTest, KeptScaledCopiesDrawTheSamePixels) {
    // Two 24 x 32 parts side by side: left holes and opaque texels only, right some half alpha.
    constexpr int kW = 48, kH = 32;
    std::vector<std::uint8_t> rgba(kW * kH * 4);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = &rgba[static_cast<std::size_t>(y * kW + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 11);
            p[1] = static_cast<std::uint8_t>(y * 7);
            p[2] = static_cast<std::uint8_t>((x + y) * 5);
            const bool hole = (x % 24 - 12) * (x % 24 - 12) + (y - 16) * (y - 16) > (x < 24 ? 120 : 40);
            p[3] = hole ? 0 : (x >= 24 && y % 3 == 0) ? 128 : 255;
        }
    }
    auto texture = backend_->CreateTexture(kW, kH, rgba.data());
    ASSERT_TRUE(texture);
    const engine::RectF parts[] = {{0, 0, 24, 32}, {24, 0, 24, 32}};
    const engine::RectF dests[] = {
        {3.3f, 2.7f, 17.6f, 29.2f}, {10, 5, 48, 40}, {0.4f, 0, 11, 13}, {40.9f, 20.2f, 23.5f, 27.9f},
        {50, 30, 30, 30},           {-3, 4, 20, 20}, {5, 5, 24, 32},    {7.99f, 1.01f, 35.5f, 9.5f},
    };
    const engine::RectF clip{8, 8, 30, 30};
    auto draw = [&] {
        for (int i = 0; i < 16; ++i)
            backend_->FillRect({i * 4.0f, 0, 4, 48}, Color32{static_cast<std::uint8_t>(i * 16), 90,
                                                             static_cast<std::uint8_t>(255 - i * 9), 255});
        for (const engine::RectF& part : parts) {
            for (const engine::RectF& dest : dests)
                backend_->DrawImage(*texture, dest, kWhite, &part);
            backend_->SetClip(&clip);
            backend_->DrawImage(*texture, dests[1], kWhite, &part);
            backend_->SetClip(nullptr);
            // The UI clips on the SDL renderer itself; the clip must hold over every draw inside it.
            const SDL_Rect panel{4, 6, 40, 30};
            SDL_RenderSetClipRect(backend_->sdlRenderer(), &panel);
            for (const engine::RectF& dest : {dests[0], dests[7], dests[1]})
                backend_->DrawImage(*texture, dest, kWhite, &part);
            SDL_RenderSetClipRect(backend_->sdlRenderer(), nullptr);
            // The same parts as quads, mirrored (u from right to left) and not, one tinted.
            // Shifted by fractions of a pixel, a quad may fall on the whole pixels of a kept one.
            std::vector<engine::RectF> quads(std::begin(dests), std::end(dests));
            for (const float shift : {0.25f, 0.5f, 0.75f, 10.6f, 21.1f})
                quads.push_back({dests[0].x + shift, dests[0].y + shift * 0.5f, dests[0].w, dests[0].h});
            // Corners on the same whole pixels, sizes that truncate differently.
            quads.push_back({10.9f, 3.9f, 23.3f, 20.3f});
            quads.push_back({10, 3, 24, 21});
            const float u0 = part.x / kW, u1 = (part.x + part.w) / kW;
            for (const engine::RectF& d : quads) {
                for (const bool mirror : {true, false}) {
                    const float a = mirror ? u1 : u0, b = mirror ? u0 : u1;
                    const Color32 c = d.x == dests[2].x ? Color32{255, 200, 200, 255} : kWhite;
                    const engine::Vertex quad[] = {
                        {d.x, d.y, c, a, 0}, {d.x + d.w, d.y, c, b, 0},       {d.x + d.w, d.y + d.h, c, b, 1},
                        {d.x, d.y, c, a, 0}, {d.x + d.w, d.y + d.h, c, b, 1}, {d.x, d.y + d.h, c, a, 1}};
                    backend_->DrawGeometry(texture.get(), quad);
                }
            }
        }
        return backend_->ReadPixelsRGB();
    };
    backend_->SetKeepScaledCopies(false);
    const engine::RgbImage reference = draw();
    backend_->SetKeepScaledCopies(true);
    // Copies are made at a picture's second draw, and drawn from after.
    for (int round = 0; round < 3; ++round)
        EXPECT_TRUE(draw().pixels == reference.pixels) << round;
    EXPECT_GT(backend_->keptScaledCopies(), 10u);
    backend_->SetKeepScaledCopies(false);
    EXPECT_EQ(backend_->keptScaledCopies(), 0u);
}

TEST_F(BackendTest, FillsBlendedByTheBackendGiveTheRenderersPixels) {
    // Over a picture of every shade, fills at fractions of a pixel, below one pixel, past each edge and
    // over one another, in several alphas; into the frame and into a layer, clipped or not.
    constexpr int kW = 64, kH = 48;
    std::vector<std::uint8_t> rgba(kW * kH * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    auto shades = backend_->CreateTexture(kW, kH, rgba.data());
    auto layer = backend_->CreateLayer(kW, kH);
    ASSERT_TRUE(shades && layer);
    const engine::RectF rects[] = {
        {3.3f, 2.7f, 17.6f, 29.2f},
        {-5.5f, -2.2f, 20, 10},
        {50.9f, 40.1f, 30, 30},
        {10.2f, 30.7f, 0.6f, 0.3f},
        {0, 0, 64, 48},
        {20, 10, 0, 5},
        {70, 10, 5, 5},
        {30.99f, 5.01f, 12.5f, 7.5f},
    };
    const std::uint8_t alphas[] = {1, 48, 128, 192, 254, 255};
    auto draw = [&](const engine::Texture* into) {
        backend_->DrawInto(into);
        backend_->DrawImage(*shades, {0, 0, kW, kH});
        int n = 0;
        for (const engine::RectF& r : rects)
            for (const std::uint8_t a : alphas) {
                const Color32 c{static_cast<std::uint8_t>(n * 37), static_cast<std::uint8_t>(200 - n * 3),
                                static_cast<std::uint8_t>(n * 91), a};
                ++n;
                backend_->FillRect(r, c);
            }
        const engine::RectF clip{8, 8, 30, 30};
        backend_->SetClip(&clip);
        backend_->FillRect(rects[0], {250, 20, 120, 100});
        backend_->SetClip(nullptr);
        backend_->DrawInto(nullptr);
        if (into)
            backend_->DrawImage(*into, {0, 0, kW, kH});
        return backend_->ReadPixelsRGB();
    };
    const engine::Texture* const targets[] = {nullptr, layer.get()};
    for (const engine::Texture* into : targets) {
        SCOPED_TRACE(into ? "into a layer" : "into the frame");
        backend_->SetKeepScaledCopies(false);
        const engine::RgbImage reference = draw(into);
        backend_->SetKeepScaledCopies(true);
        EXPECT_TRUE(draw(into).pixels == reference.pixels);
    }
}

// A layer keeps its pixels in memory on the software renderer and fills plain triangles and tinted
// textures itself: drawn into a layer and copied, a scene must give the frame drawn straight.
TEST_F(BackendTest, ALayerHoldsThePixelsTheFrameDrawnStraightHas) {
    constexpr int kTw = 8, kTh = 8;
    std::vector<std::uint8_t> rgba(kTw * kTh * 4);
    for (int i = 0; i < kTw * kTh; ++i) {
        rgba[4 * i] = static_cast<std::uint8_t>(i * 37);
        rgba[4 * i + 1] = static_cast<std::uint8_t>(i * 11);
        rgba[4 * i + 2] = static_cast<std::uint8_t>(255 - i * 3);
        rgba[4 * i + 3] = i % 7 == 0 ? 0 : i % 5 == 0 ? 120 : 255;
    }
    auto texture = backend_->CreateTexture(kTw, kTh, rgba.data());
    ASSERT_TRUE(texture);
    const Color32 shade{90, 140, 200, 255};
    auto scene = [&](int step) {
        auto& b = *backend_;
        b.Clear({12, 34, 56, 255});
        // Plain triangles, an upright rectangle as two of them, and a clipped fan.
        const engine::Vertex plain[] = {
            {3.4f, 2.2f, kRed, 0, 0},   {40.7f, 9.9f, kRed, 0, 0}, {11.1f, 30.5f, kRed, 0, 0},
            {20, 10, kGreen, 0, 0},     {50, 10, kGreen, 0, 0},    {50, 30, kGreen, 0, 0},
            {20, 10, kGreen, 0, 0},     {50, 30, kGreen, 0, 0},    {20, 30, kGreen, 0, 0},
            {60.5f, 1.5f, kBlue, 0, 0}, {33.3f, 47, kBlue, 0, 0},  {2, 44.9f, kBlue, 0, 0}};
        b.DrawGeometry(nullptr, plain);
        const engine::RectF clip{10.5f, 12.2f, 30, 20};
        b.SetClip(&clip);
        const engine::Vertex fan[] = {{0, 0, kWhite, 0, 0}, {64, 20, kWhite, 0, 0}, {30, 48, kWhite, 0, 0}};
        b.DrawGeometry(nullptr, fan);
        b.SetClip(nullptr);
        // A tinted texture on slanted triangles (the water), an untinted quad (kept as a copy on its
        // second draw) and a translucent triangle, which the renderer draws.
        const engine::Vertex water[] = {{5.2f, 40.1f, shade, 0, 1},  {30.8f, 20.3f, shade, 1, 0},
                                        {58.6f, 44.4f, shade, 1, 1}, {5.2f, 40.1f, shade, 0, 1},
                                        {12.5f, 8.5f, shade, 0, 0},  {30.8f, 20.3f, shade, 1, 0}};
        b.DrawGeometry(texture.get(), water);
        const float dx = static_cast<float>(step);
        const engine::Vertex quad[] = {{30 + dx, 4, kWhite, 0, 0},  {46 + dx, 4, kWhite, 1, 0},
                                       {46 + dx, 20, kWhite, 1, 1}, {30 + dx, 4, kWhite, 0, 0},
                                       {46 + dx, 20, kWhite, 1, 1}, {30 + dx, 20, kWhite, 0, 1}};
        b.DrawGeometry(texture.get(), quad);
        const engine::Vertex veil[] = {{0, 20, {255, 255, 255, 100}, 0, 0},
                                       {40, 26, {255, 255, 255, 100}, 0, 0},
                                       {8, 46, {255, 255, 255, 100}, 0, 0}};
        b.DrawGeometry(nullptr, veil);
        b.DrawImage(*texture, {40.5f, 28.3f, 21.7f, 15.2f});
        b.FillRect({1, 1, 5, 5}, {255, 255, 0, 160});
        b.DrawRect({44, 30, 12, 9}, kWhite);
        b.DrawLine(0, 47, 63, 30, kGreen);
    };
    for (int step = 0; step < 3; ++step) {
        backend_->DrawInto(nullptr);
        scene(step);
        const engine::RgbImage straight = backend_->ReadPixelsRGB();
        auto layer = backend_->CreateLayer(64, 48);
        ASSERT_TRUE(layer);
        backend_->DrawInto(layer.get());
        scene(step);
        backend_->DrawInto(nullptr);
        backend_->Clear(kBlack);
        backend_->DrawImage(*layer, {0, 0, 64, 48});
        EXPECT_TRUE(backend_->ReadPixelsRGB().pixels == straight.pixels) << step;
        // Drawn into again in part, under a clip, and copied again.
        backend_->DrawInto(layer.get());
        const engine::RectF part{20, 5, 20, 30};
        backend_->SetClip(&part);
        const engine::Vertex over[] = {{0, 0, kBlue, 0, 0}, {64, 0, kBlue, 0, 0}, {32, 48, kBlue, 0, 0}};
        backend_->DrawGeometry(nullptr, over);
        backend_->SetClip(nullptr);
        backend_->DrawInto(nullptr);
        backend_->DrawImage(*layer, {0, 0, 64, 48});
        const engine::RgbImage redrawn = backend_->ReadPixelsRGB();
        EXPECT_EQ(PixelAt(redrawn, 30, 10), kBlue);
        EXPECT_EQ(PixelAt(redrawn, 10, 40), PixelAt(straight, 10, 40));
        backend_->Present();
    }
}

TEST_F(BackendTest, ScreenResolutionResizesTheFrameAndKeepsTextures) {
    EXPECT_EQ(engine::Screen::width(), 64);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    auto texture = backend_->CreateTexture(1, 1, white);
    ASSERT_TRUE(texture);
    engine::Screen::SetResolution(100, 30, false);
    EXPECT_EQ(backend_->width(), 100);
    EXPECT_EQ(engine::Screen::height(), 30);
    backend_->Clear(kBlack);
    backend_->DrawImage(*texture, {90, 20, 5, 5});
    const engine::RgbImage frame = backend_->ReadPixelsRGB();
    EXPECT_EQ(frame.width, 100);
    EXPECT_EQ(frame.height, 30);
    EXPECT_EQ(PixelAt(frame, 92, 22), kWhite);

    // A texture kept past its backend holds nothing and frees nothing twice.
    backend_.reset();
    EXPECT_EQ(texture->handle(), nullptr);
    engine::Screen::SetResolution(10, 10, false);  // detached: only stored
    EXPECT_EQ(engine::Screen::width(), 10);
}

}  // namespace

namespace {

TEST(BackendWindow, ResolutionAndFullScreenKeepTheFrameSize) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);  // a window without a display
    engine::Screen::Reset();
    engine::BackendOptions options;
    options.width = 320;
    options.height = 200;
    options.softwareRenderer = true;
    auto window = engine::Backend::Create(options);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->headless());
    EXPECT_EQ(window->rendererName(), "software");
    engine::Screen::setSleepTimeout(engine::SleepTimeout::NeverSleep);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    engine::Screen::setSleepTimeout(engine::SleepTimeout::SystemSetting);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());

    for (bool full : {true, false}) {
        engine::Screen::SetResolution(400, 300, full);
        EXPECT_EQ(engine::Screen::fullScreen(), full);
        window->Clear(kRed);
        window->Present();
        const engine::RgbImage frame = window->ReadPixelsRGB();
        EXPECT_EQ(frame.width, 400);
        EXPECT_EQ(frame.height, 300);
        EXPECT_EQ(PixelAt(frame, 399, 299), kRed);
    }
    window.reset();
    engine::Screen::Reset();
}

// The dummy display is 1024×768. A frame larger than what the window shows would be shrunk on the
// way to it, its text blurred and broken: it is drawn at the size shown instead, of the same shape,
// and game code lays out at that size. A window that shows the whole frame draws it as it is.
TEST(BackendWindow, AFrameLargerThanTheWindowShowsIsDrawnAtTheSizeShown) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::Screen::Reset();
    engine::BackendOptions options;
    options.softwareRenderer = true;
    auto window = engine::Backend::Create(options);
    ASSERT_TRUE(window);
    ASSERT_NE(window->sdlWindow(), nullptr);
    auto expectFrame = [&](int width, int height, const std::string& what) {
        EXPECT_EQ(engine::Screen::width(), width) << what;
        EXPECT_EQ(engine::Screen::height(), height) << what;
        window->Clear(kRed);
        window->Present();
        const engine::RgbImage frame = window->ReadPixelsRGB();
        EXPECT_EQ(frame.width, width) << what;
        EXPECT_EQ(frame.height, height) << what;
    };
    expectFrame(1280, 720, "a window the size asked for");
    struct Case {
        int width, height;
        bool full;
        int drawnWidth, drawnHeight;
    };
    for (const Case& c : {Case{1280, 720, true, 1024, 576}, Case{2048, 768, true, 1024, 384},
                          Case{960, 540, true, 960, 540}, Case{1600, 900, false, 1600, 900}}) {
        engine::Screen::SetResolution(c.width, c.height, c.full);
        expectFrame(c.drawnWidth, c.drawnHeight, std::to_string(c.width) + "x" + std::to_string(c.height));
    }
    // The window made smaller by the platform (a window manager, the player), then larger again.
    engine::Screen::SetResolution(1280, 720, false);
    std::vector<SDL_Event> events;
    for (const auto& [w, h, drawnWidth, drawnHeight] :
         {std::tuple{960, 540, 960, 540}, std::tuple{800, 600, 800, 450}, std::tuple{1280, 720, 1280, 720}}) {
        SDL_SetWindowSize(window->sdlWindow(), w, h);
        window->PollEvents(events);
        expectFrame(drawnWidth, drawnHeight, "resized to " + std::to_string(w) + "x" + std::to_string(h));
    }
    window.reset();
    engine::Screen::Reset();
}

}  // namespace
