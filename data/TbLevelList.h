// The level list "tb_level_list": every level with its number, display name, battle map and level
// file. The game reads it through FindItemByFileName; the level-editing tool also adds and removes
// rows and writes the list back as CSV (Save, SaveToCsvFile), in the format its loader reads. Unlike
// the other tables, a row whose id is refused as a duplicate is dropped from Items as well. Owned by
// the registry GameGloble for the whole run; main thread only.
#pragma once

#include <string>
#include <string_view>

#include "data/GameTable.h"

struct TbLevelListItem {
    int ID = 0;  // the level's number; ids from 1000 up are outside what Add numbers from
    TableString Name;
    TableString MapName;
    TableString FileName;  // the level file's name without extension

    static std::string GetCsvHead() { return "ID,名称,地图,文件"; }
    // The row's line; a cell holding a comma, a quote or a line break is quoted so that it reads back.
    std::string GetCsvStr() const;
};

class TbLevelList : public GameTable<TbLevelListItem> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;

    // The row of a level file; anything from the first "." on is ignored. Null for an empty name.
    TbLevelListItem* FindItemByFileName(std::string_view fileName) const;
    // The largest id below 1000, 0 when there is none.
    int GetMaxId() const;

    // Editing operations of the level-editing tool.
    void Add(std::string name, std::string mapName, std::string fileName);
    // With delFile, also deletes the row's level file in GameGloble::LevelPath(); a missing file is no
    // error, a delete that fails is logged.
    void Remove(int id, bool delFile);
    // Writes the list to GameGloble::TablePath() + table name + ".csv".
    bool Save() const;
    // Replaces the file atomically; false with a log line when it cannot be written.
    bool SaveToCsvFile(const std::string& fileName) const;
};
