/*
 * Loads the level list, looks rows up, and adds, removes and saves them. Items owns the rows and
 * IDList indexes them by id, so Add and Remove have to change both together. Row edits stay in
 * memory until Save, whereas Remove with delFile touches the disk at once.
 */
#include "data/TbLevelList.h"

#include <algorithm>
#include <filesystem>

#include "data/GameGloble.h"
#include "engine/core/Files.h"

namespace {

// Inner quotes are doubled and the cell is then wrapped in quotes: a,"b" becomes "a,""b""".
std::string CsvCell(std::string_view cell) {
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(cell);
    std::string out = "\"";
    for (char c : cell) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// A level file's name as the level loader forms it: ".lv" becomes ".xml", otherwise ".xml" is added.
std::string LevelFileName(std::string_view fileName) {
    std::string name(fileName);
    if (name.size() >= 3 && name.compare(name.size() - 3, 3, ".lv") == 0)
        return name.substr(0, name.size() - 3) + ".xml";
    return name + ".xml";
}

// Keeps a deletion inside the level folder, since a separator or a dot name could lead the joined
// path elsewhere.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace

// The column order must match GetCsvHead and LoadFromString, which reads cells 0 to 3 by position.
std::string TbLevelListItem::GetCsvStr() const {
    return std::to_string(ID) + "," + CsvCell(Name) + "," + CsvCell(MapName) + "," + CsvCell(FileName);
}

void TbLevelList::LoadFromString(std::string_view text) {
    LoadRows(
        text,
        [](TbLevelListItem& d, const RowCells& c) {
            d.ID = c.Int(0);
            d.Name = c.Text(1);
            d.MapName = c.Text(2);
            d.FileName = c.Text(3);
            return d.ID;
        },
        true);
}

TbLevelListItem* TbLevelList::FindItemByFileName(std::string_view fileName) const {
    if (fileName.empty())
        return nullptr;
    // Without a dot, find gives npos and substr keeps the whole name.
    fileName = fileName.substr(0, fileName.find('.'));
    for (const auto& item : Items) {
        if (item->FileName == fileName)
            return item.get();
    }
    return nullptr;
}

int TbLevelList::GetMaxId() const {
    int max = 0;
    for (const auto& item : Items) {
        // Ids 1, 7 and 1005 give 7, so the next Add takes 8.
        if (item->ID < 1000)
            max = std::max(max, item->ID);
    }
    return max;
}

void TbLevelList::Add(std::string name, std::string mapName, std::string fileName) {
    auto item = std::make_unique<TbLevelListItem>();
    item->ID = GetMaxId() + 1;
    item->Name = std::move(name);
    item->MapName = std::move(mapName);
    item->FileName = std::move(fileName);
    // The row stays at its heap address when the unique_ptr moves into Items, so the pointer given
    // here remains valid. A refused row is freed on return.
    if (AddItem(item->ID, item.get()))
        Items.push_back(std::move(item));
}

void TbLevelList::Remove(int id, bool delFile) {
    TbLevelListItem* item = Find(id);
    if (item == nullptr)
        return;
    if (delFile) {
        const std::string name = LevelFileName(item->FileName);
        // Tests the raw cell, because the added ".xml" would make an empty name look plain. A
        // refusal skips only the file; the row still goes.
        if (!IsPlainFileName(item->FileName)) {
            engine::Log::Warning(
                fmt::format("[Error] TbLevelList.Remove refuses level file:{0}", item->FileName));
        } else {
            std::error_code ec;
            const std::filesystem::path path = GameGloble::LevelPath() + name;
            // The error_code overloads report failure without throwing, and the exists test keeps
            // a missing file from being logged.
            if (std::filesystem::exists(path, ec) && !std::filesystem::remove(path, ec)) {
                engine::Log::Error(fmt::format("[Error] TbLevelList.Remove cannot delete:{0} {1}",
                                               path.string(), ec.message()));
            }
        }
    }
    IDList.erase(id);
    // Frees the row, so item must not be used afterwards.
    std::erase_if(Items, [&](const auto& row) { return row.get() == item; });
}

bool TbLevelList::Save() const {
    return SaveToCsvFile(GameGloble::TablePath() + tableName + ".csv");
}

bool TbLevelList::SaveToCsvFile(const std::string& fileName) const {
    std::string text = TbLevelListItem::GetCsvHead() + "\r\n";
    for (const auto& item : Items)
        text += item->GetCsvStr() + "\r\n";
    if (engine::WriteFileAtomic(fileName, text))
        return true;
    engine::Log::Error(fmt::format("[Error] TbLevelList.SaveToCsvFile cannot write:{0}", fileName));
    return false;
}
