// The three auxiliary lists: hero join entries, hero strings and property hints. Each is one
// dictionary from an integer key to a row, filled once from the CSV file that its addressable key
// names ("Data/Table/TbActorJoinInfo.csv" ..., a file of the streaming folder through the catalog's
// "Data/" entry) through the header-mapped reader CSV (header in line 0).
// LoadData's callback always runs, on the next frame, whether the file loaded or not; a list that did
// not load answers nothing. A repeated key keeps the first row and logs a line. INDEX is a row's
// position among the kept rows. The lists live for the whole run; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/reflect/Describe.h"

struct TbActorJoinInfo {
    int INDEX = 0;
    int HeroId = 0;
    int LevelID = 0;  // the level-list id from which on the hero has joined the player
    int HeroLevel = 0;
};
TAVREL_DESCRIBE(TbActorJoinInfo, "Game.Data.TbActorJoinInfo", INDEX, HeroId, LevelID, HeroLevel)

struct TbActorStrings {
    int INDEX = 0;
    int HeroId = 0;
    std::string Name;
    std::string LastWords;  // spoken when the hero dies in battle
    std::string Desc;
};
TAVREL_DESCRIBE(TbActorStrings, "Game.Data.TbActorStrings", INDEX, HeroId, Name, LastWords, Desc)

struct TbPropertyHint {
    int INDEX = 0;
    int Id = 0;
    std::string Name;
    std::string Hint;  // shown when the pointer enters a hero attribute bar
};
TAVREL_DESCRIBE(TbPropertyHint, "Game.Data.TbPropertyHint", INDEX, Id, Name, Hint)

// Where each list's file lives and which field is its key.
template <class Row>
struct AuxListTraits;
template <>
struct AuxListTraits<TbActorJoinInfo> {
    static constexpr std::string_view Asset = "Data/Table/TbActorJoinInfo.csv";
    static int Key(const TbActorJoinInfo& row) { return row.HeroId; }
};
template <>
struct AuxListTraits<TbActorStrings> {
    static constexpr std::string_view Asset = "Data/Table/TbActorStrings.csv";
    static int Key(const TbActorStrings& row) { return row.HeroId; }
};
template <>
struct AuxListTraits<TbPropertyHint> {
    static constexpr std::string_view Asset = "Data/Table/TbPropertyHint.csv";
    static int Key(const TbPropertyHint& row) { return row.Id; }
};

namespace aux_list_detail {
std::optional<std::string> ReadAsset(std::string_view asset);
void LogRepeatedKey(int key, std::string_view asset);
void LogParseFailure(std::string_view asset, std::string_view what);
void Complete(std::function<void()> callBack);
}  // namespace aux_list_detail

template <class Row>
class AuxList {
  public:
    // Reads the list's file and calls callBack on the next frame, loaded or not.
    static void LoadData(std::function<void()> callBack) {
        constexpr std::string_view asset = AuxListTraits<Row>::Asset;
        if (std::optional<std::string> text = aux_list_detail::ReadAsset(asset))
            LoadFromText(*text);
        aux_list_detail::Complete(std::move(callBack));
    }

    // Parses the list's CSV text and replaces the dictionary; nothing changes when it cannot be read.
    static void LoadFromText(std::string_view text) {
        constexpr std::string_view asset = AuxListTraits<Row>::Asset;
        std::vector<Row> rows;
        try {
            rows = CSVParse(text);
        } catch (const std::exception& e) {
            aux_list_detail::LogParseFailure(asset, e.what());
            return;
        }
        Store store;
        for (Row& row : rows) {
            const int key = AuxListTraits<Row>::Key(row);
            if (store.index.contains(key)) {
                aux_list_detail::LogRepeatedKey(key, asset);
                continue;
            }
            store.index.emplace(key, store.rows.size());
            row.INDEX = static_cast<int>(store.rows.size());
            store.rows.push_back(std::move(row));
        }
        _datas = std::move(store);
    }

    // The rows in file order; empty until the list has loaded.
    static const std::vector<Row>& Datas() {
        static const std::vector<Row> none;
        return _datas ? _datas->rows : none;
    }
    static const Row* GetData(int key) {
        if (!_datas)
            return nullptr;
        auto it = _datas->index.find(key);
        return it == _datas->index.end() ? nullptr : &_datas->rows[it->second];
    }
    static std::vector<Row> GetList() { return Datas(); }
    // Forgets the rows, as before the first load.
    static void Unload() { _datas.reset(); }

  private:
    struct Store {
        std::vector<Row> rows;
        std::unordered_map<int, std::size_t> index;
    };
    static std::vector<Row> CSVParse(std::string_view text);
    static inline std::optional<Store> _datas;
};

using TbActorJoinInfoList = AuxList<TbActorJoinInfo>;
using TbActorStringsList = AuxList<TbActorStrings>;
using TbPropertyHintList = AuxList<TbPropertyHint>;

// Loads the three lists before the game root starts; OnFinish runs once, after the last has ended.
class DatasLoader {
  public:
    static void LoadAllData(std::function<void()> onFinish);
    static void OnLoadFinish();
    // Unloads the three lists and forgets the pending finish, as a new run starts.
    static void ResetForNewRun();

    static inline int count = 3;
    static inline std::function<void()> OnFinish;
};

// Lookups in the hero strings.
class DataHelper {
  public:
    // "" when the hero has no row.
    static std::string GetActorLastWords(int actorId);
    static std::string GetActorDesc(int actorId);
};
