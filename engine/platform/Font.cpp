/*
 * Finds a font file with Chinese characters and wraps the SDL_ttf face opened from it. The file
 * comes from the override, else from the environment, else from a fontconfig search that runs once
 * and keeps its answer. Opening a font starts SDL_ttf when no other font holds it, and each Font
 * keeps a share until it is destroyed. Measuring and rendering go through the font's one face and
 * report failure as zeros or an empty result.
 */
#include "engine/platform/Font.h"

#include "engine/core/Log.h"

#include <SDL2/SDL_ttf.h>
#include <fmt/format.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <optional>

namespace engine {
namespace {

std::optional<FontFile>& Override() {
    static std::optional<FontFile> file;
    return file;
}

// Characters that a face must have to show the game's text.
constexpr char32_t kSample[] = {U'版', U'本', U'设', U'置', U'开', U'始', U'我', U'军', U'敌', U'战'};

// Takes the first face, best match first, that has every character of kSample; matching the
// language alone does not prove that. An empty path means that none was found or fontconfig did
// not start.
FontFile SearchFontconfig() {
    FontFile found;
    if (!FcInit())
        return found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
    FcFontSet* fonts = nullptr;
    if (pattern) {
        // Fontconfig expects both substitutions, in this order, before a pattern is sorted against
        // the fonts.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    }
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        // Both pointers borrow from the font set: they are not freed here and must not be used
        // after FcFontSetDestroy.
        FcChar8* file = nullptr;
        FcCharSet* chars = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) {
            continue;
        }
        bool covers = true;
        for (char32_t c : kSample)
            covers = covers && FcCharSetHasChar(chars, c);
        if (!covers)
            continue;
        // One file can hold several faces; the index names the face whose characters were just
        // tested, and stays 0 when the pattern has none.
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        found = {reinterpret_cast<const char*>(file), index};
        break;
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    if (pattern)
        FcPatternDestroy(pattern);
    // The answer is kept and nothing else here uses fontconfig: free its configuration now.
    FcFini();
    return found;
}

// TTF_Init once; fonts hold a share so the library outlives every font.
std::shared_ptr<void> Library() {
    // Only a weak share is kept here, so closing the last font runs TTF_Quit and the next Open
    // starts the library again.
    static std::weak_ptr<void> shared;
    if (auto lib = shared.lock())
        return lib;
    if (TTF_Init() != 0) {
        Log::Error(fmt::format("Font library failed to start: {}", TTF_GetError()));
        return nullptr;
    }
    // The pointer is a mark that is never followed. It must not be null, since callers test the
    // share to see whether the library started.
    std::shared_ptr<void> lib(reinterpret_cast<void*>(1), [](void*) { TTF_Quit(); });
    shared = lib;
    return lib;
}

// Numbers are not reused, so one remembered from a closed font does not match a later font.
std::uint64_t NextId() {
    static std::uint64_t next = 1;
    return next++;
}

}  // namespace

FontFile FindCjkFont() {
    if (Override())
        return *Override();
    // An empty variable counts as unset. The environment is read at each call, and its file is not
    // tested against kSample; an index that is missing or no number gives face 0.
    if (const char* env = std::getenv("TAVREL_FONT"); env && env[0]) {
        const char* index = std::getenv("TAVREL_FONT_INDEX");
        return {env, index ? std::atoi(index) : 0};
    }
    // A failed search is kept as well, so the error is logged once and later calls return the
    // empty path.
    static const FontFile searched = [] {
        FontFile f = SearchFontconfig();
        if (f.path.empty())
            Log::Error("No font with Chinese characters was found (fontconfig, lang zh-cn)");
        return f;
    }();
    return searched;
}

void SetCjkFontOverride(FontFile file) {
    if (file.path.empty()) {
        Override().reset();
    } else {
        Override() = std::move(file);
    }
}

std::unique_ptr<Font> Font::Open(const FontFile& file, int pointSize) {
    auto lib = Library();
    if (!lib)
        return nullptr;
    TTF_Font* font =
        file.path.empty() ? nullptr : TTF_OpenFontIndex(file.path.c_str(), pointSize, file.index);
    if (!font) {
        Log::Error(
            fmt::format("Font {} (face {}) could not be opened: {}", file.path, file.index, TTF_GetError()));
        return nullptr;
    }
    return std::unique_ptr<Font>(new Font(font, pointSize, std::move(lib)));
}

std::unique_ptr<Font> Font::OpenDefault(int pointSize) {
    return Open(FindCjkFont(), pointSize);
}

Font::Font(TTF_Font* font, int pointSize, std::shared_ptr<void> library)
    : font_(font), pointSize_(pointSize), id_(NextId()), library_(std::move(library)) {}

// The body runs before the members are destroyed, so the face closes while library_ still keeps
// SDL_ttf running.
Font::~Font() {
    TTF_CloseFont(font_);
}

// Draws the text in white, so its shape lies in the alpha channel alone, and returns that channel
// row by row without padding. Width and height stay 0 when a step fails.
std::vector<std::uint8_t> Font::RenderCoverage(std::string_view utf8, int& width, int& height) const {
    width = height = 0;
    const std::string text(utf8);
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!drawn)
        return {};
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(drawn);
    if (!argb)
        return {};
    width = argb->w;
    height = argb->h;
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // Rows lie `pitch` bytes apart, which can be more than width * 4, so the row's start is
        // computed in bytes.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch);
        // Alpha is the top byte of an ARGB8888 pixel: 0x80FFFFFF gives 128, about half covered.
        for (int x = 0; x < width; ++x)
            coverage[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(row[x] >> 24);
    }
    SDL_FreeSurface(argb);
    return coverage;
}

int Font::lineHeight() const {
    return TTF_FontLineSkip(font_);
}

TextSize Font::Measure(std::string_view utf8) const {
    TextSize size;
    // SDL_ttf reads up to a zero byte, which a string_view need not have, hence the copy.
    std::string text(utf8);
    if (TTF_SizeUTF8(font_, text.c_str(), &size.width, &size.height) != 0)
        return {};
    return size;
}

// The count is in characters, not bytes: 2 for "版本" stands for 6 bytes of UTF-8.
int Font::FitCount(std::string_view utf8, int width) const {
    std::string text(utf8);
    int extent = 0;
    int count = 0;
    if (TTF_MeasureUTF8(font_, text.c_str(), width, &extent, &count) != 0)
        return 0;
    return count;
}

int Font::GlyphAdvance(char32_t codepoint) const {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // Asked first, because a missing character could otherwise report the width of the face's
    // placeholder glyph.
    if (!HasGlyph(codepoint) ||
        TTF_GlyphMetrics32(font_, static_cast<Uint32>(codepoint), &minx, &maxx, &miny, &maxy, &advance) != 0)
        return 0;
    return advance;
}

bool Font::HasGlyph(char32_t codepoint) const {
    return TTF_GlyphIsProvided32(font_, static_cast<Uint32>(codepoint)) != 0;
}

}  // namespace engine
