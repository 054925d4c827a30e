// Analytics points ("dots"): the event names the game sends, the value records that go with them,
// and the two texts a value record becomes. A value record is any described type (DotLevel, DotStep):
// its fields become an ordered list of name and text-or-number pairs (DotValues), which is what the
// services' analytics modules receive; no record at all is std::nullopt. DotToString_TapTap writes the
// store's form ({"#level":"L012","#round":7}), with texts JSON-escaped so that a quote or backslash in a
// level name cannot break the text; DotToJson writes plain JSON. Events leave only through
// SDK::SdkManager::DotEvent (SdkManager.h). Pure functions; main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/reflect/Describe.h"

namespace SDK {

class DotConst {
  public:
    static constexpr std::string_view Evn_SceneLauncher = "scene_luancher";
    static constexpr std::string_view Evn_SceneLogo = "scene_logo";
    static constexpr std::string_view Evn_SceneStart = "scene_start";
    // Named for the store's verification step; no event of the game sends it.
    static constexpr std::string_view Evn_RealName = "real_name";
    static constexpr std::string_view Evn_StartGame = "start_game";
    static constexpr std::string_view Evn_LevelWin = "level_win";
    static constexpr std::string_view Evn_GameOver = "game_over";
    // Nothing sends it.
    static constexpr std::string_view Evn_NowLevel = "now_level";
};

// ---- value records ----
// Nothing creates it.
struct DotNormal {};
struct DotLevel {
    std::string level;
    std::int32_t round = 0;
};
struct DotStep {
    std::string step;
};

// One value: a text, a number, or a missing text (written as an empty text).
struct DotValue {
    std::string name;
    std::variant<std::monostate, std::string, std::int64_t> value;
    friend bool operator==(const DotValue&, const DotValue&) = default;
};
using DotValues = std::optional<std::vector<DotValue>>;

class DotHelper {
  public:
    // The fields of a described record, in declaration order: texts as texts (an empty optional text
    // as a missing one), integers and enumerations as numbers.
    template <engine::reflect::Described D>
    static DotValues Values(const D& dot);
    static DotValues Values(const DotNormal&) { return std::vector<DotValue>{}; }

    // "" for no record or no values; otherwise "{" + the "#name":value items joined by "," + "}".
    static std::string DotToString_TapTap(const DotValues& dot);
    // "" for no record; otherwise a JSON object of the values by name, in order.
    static std::string DotToJson(const DotValues& dot);
};

template <engine::reflect::Described D>
DotValues DotHelper::Values(const D& dot) {
    std::vector<DotValue> values;
    engine::reflect::ForEachField<D>([&](const auto& field) {
        using M = std::decay_t<decltype(field.Get(dot))>;
        const M& v = field.Get(dot);
        DotValue item{std::string(field.name), {}};
        if constexpr (std::is_same_v<M, std::string>) {
            item.value = v;
        } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
            if (v)
                item.value = *v;
        } else if constexpr (std::is_enum_v<M>) {
            item.value = static_cast<std::int64_t>(v);
        } else {
            static_assert(std::is_integral_v<M>, "analytics values are texts or integers");
            item.value = static_cast<std::int64_t>(v);
        }
        values.push_back(std::move(item));
    });
    return values;
}

}  // namespace SDK

TAVREL_DESCRIBE(SDK::DotLevel, "SDK.DotLevel", level, round)
TAVREL_DESCRIBE(SDK::DotStep, "SDK.DotStep", step)
