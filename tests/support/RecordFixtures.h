// Fixture classes in the shapes of the save records, mirrored one to one by the classes of
// RecordPeer.cs (same full names, members, order and types), with builders of the same graphs and a
// text dump that shows values and which objects are shared.
#pragma once

#include "engine/serial/Nrbf.h"

#include <fmt/format.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Fixture {

enum class Difficulty : int { Easy = 0, Normal = 1, Hard = 2 };
enum class Camp : int { None = 0, Our = 1, Friend = 2, Enemy = 3 };

// Held by value wherever it is used, so the dump prints its fields each time and never gives it an
// object number.
struct Pos {
    int x = 0;
    int y = 0;
};

struct Summary {
    int recordIndex = 0;
    // Named in TAVREL_NOT_SERIALIZED below; the dump leaves such fields out, so a copy that comes
    // back without these bytes still gives the same text.
    std::vector<std::uint8_t> sprite;
    Difficulty difficulty = Difficulty::Easy;
    std::int64_t saveTime = 0;
    std::optional<std::string> levelFileName;
    std::uint64_t runTime = 0;
};

struct Weapon {
    int id = 0;
    std::string name;
    Pos pos;
    bool broken = false;
};

struct Counters {
    int dead = 0;
    engine::nrbf::Array<int> numbers;
};

struct Record {
    std::shared_ptr<Summary> viewData;
    // BuildRecord points this at the very object in viewData, to show whether sharing survives.
    std::shared_ptr<Summary> sameView;
    int gold = 0;
    bool shown = false;
    std::uint8_t level = 0;
    std::int16_t delta = 0;
    std::uint32_t flags = 0;
    float rate = 0;
    double ratio = 0;
    std::int64_t big = 0;
    std::uint64_t ubig = 0;
    Camp camp = Camp::None;
    std::optional<std::string> title;
    std::optional<std::string> nothing;
    Pos where;
    std::shared_ptr<Counters> counters;
    std::map<int, std::shared_ptr<Weapon>> owned;
    std::map<Camp, int> deaths;
    std::vector<int> ids;
    std::vector<std::optional<std::string>> texts;
    // Tells three cases apart: a bag with weapons, an empty bag and no bag at all (nullopt).
    std::vector<std::optional<std::vector<std::shared_ptr<Weapon>>>> bags;
    std::vector<Pos> path;
    engine::nrbf::Array<std::shared_ptr<Summary>> slots;
    engine::nrbf::Array<Pos> fixedPos;
    std::vector<std::shared_ptr<Summary>> history;
};

}  // namespace Fixture

// The dump walks the fields listed in these descriptions. A new member has to be added to its list
// as well, in the place it has in the class, and to the peer class.
TAVREL_ENUM(Fixture::Difficulty, "Fixture.Difficulty", Easy, Normal, Hard)
TAVREL_ENUM(Fixture::Camp, "Fixture.Camp", None, Our, Friend, Enemy)
TAVREL_DESCRIBE(Fixture::Pos, "Fixture.Pos", x, y)
TAVREL_DESCRIBE(Fixture::Summary, "Fixture.Summary", recordIndex, sprite, difficulty, saveTime, levelFileName,
                runTime)
TAVREL_NOT_SERIALIZED(Fixture::Summary, sprite)
TAVREL_DESCRIBE(Fixture::Weapon, "Fixture.Weapon", id, name, pos, broken)
TAVREL_DESCRIBE(Fixture::Counters, "Fixture.Counters", dead, numbers)
TAVREL_DESCRIBE(Fixture::Record, "Fixture.Record", viewData, sameView, gold, shown, level, delta, flags, rate,
                ratio, big, ubig, camp, title, nothing, where, counters, owned, deaths, ids, texts, bags,
                path, slots, fixedPos, history)

namespace Fixture {

// The braces fill Summary by position, so moving or adding a member there means changing this list
// too. Without a level the name stays nullopt, which dumps as null rather than as an empty text.
inline std::shared_ptr<Summary> MakeSummary(int index, std::optional<std::string> level) {
    auto s = std::make_shared<Summary>();
    *s = Summary{index, {1, 2, 3}, Difficulty::Hard, 133485408000000000LL, std::move(level), 3725};
    return s;
}

// All but the name comes from the id: 7 gives position (7, -7) and a whole weapon, 8 gives (8, -8)
// and a broken one.
inline std::shared_ptr<Weapon> MakeWeapon(int id, std::string name) {
    return std::make_shared<Weapon>(Weapon{id, std::move(name), Pos{id, -id}, id % 2 == 0});
}

// The same graphs as RecordPeer.cs builds under these names.
inline std::shared_ptr<Record> BuildRecord() {
    // This one object goes into viewData, sameView and slots[1]. In Dump(*r) it is printed in full
    // as #1 and then twice as @1; a copy that split it would show a second numbered body instead.
    auto view = MakeSummary(2, "level_02");
    auto sword = MakeWeapon(7, "青釭剑");
    auto r = std::make_shared<Record>();
    r->viewData = view;
    r->sameView = view;
    r->gold = 12345;
    r->shown = true;
    // The numbers from here to ubig are picked so that a wrong width or sign changes them: 200
    // read as a signed byte is -56, -300 does not fit in a byte, and 4000000000 is negative as a
    // signed 32-bit value.
    r->level = 200;
    r->delta = -300;
    r->flags = 4000000000u;
    r->rate = 0.75f;
    r->ratio = -1.0 / 3.0;
    r->big = INT64_MIN + 1;
    r->ubig = UINT64_MAX - 1;
    r->camp = Camp::Enemy;
    r->title = "存档：赤壁";
    r->where = Pos{5, 9};
    r->counters = std::make_shared<Counters>(Counters{4, {0, 1, -2, 2147483647}});
    r->owned[7] = sword;
    // The map is walked in key order, so -1 is dumped before 7 although it is added later; in
    // Dump(*r) the counters are #2, this weapon #3 and the sword #4.
    r->owned[-1] = MakeWeapon(8, "丈八蛇矛");
    r->deaths[Camp::Our] = 2;
    r->deaths[Camp::Enemy] = 31;
    r->ids = {1, 2, 3, -4};
    // Null and empty text are different values here and must stay so: the dump prints null for one
    // and a pair of quotes for the other.
    r->texts = {"关羽", std::nullopt, "", "Zhang Fei"};
    // The sword is the object already in owned[7], so sharing is also tested between a map and a
    // nested list: it prints as @4 and the new weapon as #5.
    r->bags.push_back(std::vector<std::shared_ptr<Weapon>>{sword, MakeWeapon(9, "雌雄双股剑")});
    r->bags.push_back(std::vector<std::shared_ptr<Weapon>>{});
    r->bags.push_back(std::nullopt);
    r->path = {Pos{0, 1}, Pos{2, 3}};
    // Slots 0 and 2 stay null, so gaps in the array have to keep their places.
    r->slots.resize(4);
    r->slots[1] = view;
    r->slots[3] = MakeSummary(3, std::nullopt);
    r->fixedPos = {Pos{-1, -1}, Pos{7, 8}};
    return r;
}

// BuildRecord's graph with 1500 more weapons in 30 bags and 200 summaries. Each is an object of
// its own, and the ids differ between bags since j stays below 100: bag 2, weapon 3 has id 203.
inline std::shared_ptr<Record> BuildBig() {
    auto r = BuildRecord();
    for (int i = 0; i < 30; ++i) {
        std::vector<std::shared_ptr<Weapon>> bag;
        for (int j = 0; j < 50; ++j)
            bag.push_back(MakeWeapon(i * 100 + j, fmt::format("武器{}号{}", i, j)));
        r->bags.push_back(std::move(bag));
    }
    for (int i = 0; i < 200; ++i)
        r->history.push_back(MakeSummary(i, fmt::format("level_{}", i)));
    return r;
}

// ---- text dump: stored values in member order; a class object seen before prints as its back reference ----
class Dumper {
  public:
    // The order of the branches matters. Text also has begin(), so it is tested before the lists,
    // and so are maps, which would otherwise match as plain lists of pairs. A type that fits no
    // branch adds nothing to the text.
    template <class X>
    void Put(const X& v) {
        using engine::reflect::Described;
        using engine::reflect::DescribedEnum;
        if constexpr (std::is_same_v<X, std::string>) {
            out += "\"" + v + "\"";
        } else if constexpr (DescribedEnum<X>) {
            out += std::string(engine::reflect::EnumName(v));
        } else if constexpr (std::is_same_v<X, float> || std::is_same_v<X, double>) {
            out += fmt::format("{}", v);
        } else if constexpr (std::is_arithmetic_v<X>) {
            // Bytes and bools widen to int here, so level prints as 200 rather than as a character
            // and true prints as 1.
            out += std::to_string(v);
        } else if constexpr (requires {
                                 v.has_value();
                                 *v;
                             }) {
            if (v)
                Put(*v);
            else
                out += "null";
        } else if constexpr (requires {
                                 v.get();
                                 typename X::element_type;
                             }) {
            if (!v) {
                out += "null";
                return;
            }
            // Objects are told apart by address and numbered from 1 in the order they are met. The
            // number is stored before the body is walked, so a graph that leads back to itself
            // ends in a back reference instead of recursing forever.
            auto [it, fresh] = seen_.emplace(v.get(), static_cast<int>(seen_.size()) + 1);
            out += (fresh ? "#" : "@") + std::to_string(it->second) + (fresh ? " " : "");
            if (fresh)
                Put(*v);
        } else if constexpr (requires { v.begin()->first; }) {
            out += "{";
            for (const auto& [k, val] : v) {
                Put(k);
                out += ": ";
                Put(val);
                out += ", ";
            }
            out += "}";
        } else if constexpr (requires { v.begin(); }) {
            out += "[";
            // The separator follows the last element too: ids prints as [1, 2, 3, -4, ].
            for (const auto& e : v) {
                Put(e);
                out += ", ";
            }
            out += "]";
        } else if constexpr (Described<X>) {
            out += std::string(engine::reflect::Describe<X>::FullName) + " {";
            engine::reflect::ForEachField<X>([&](const auto& f) {
                if (engine::nrbf::detail::IsSkipped<X>(f.name))
                    return;
                out += std::string(f.name) + "=";
                Put(f.Get(v));
                out += " ";
            });
            out += "}";
        }
    }
    std::string out;

  private:
    std::unordered_map<const void*, int> seen_;
};

// A fresh Dumper each time starts the numbers at 1, so two graphs of the same shape give equal
// texts though their addresses differ.
template <class X>
std::string Dump(const X& v) {
    Dumper d;
    d.Put(v);
    return d.out;
}

}  // namespace Fixture
