// The battle map file: a map's name and size, the scenery items placed on it, one terrain byte per
// grid cell and, optionally, one adviser byte per cell, as one little-endian ".bytes" file.
//
//   u16 n, n bytes name (UTF-8), u8 W, u8 H, i32 N,
//   N × (i32 ItemID, u8 X, u8 Y, u8 Z, u8 Rotate),
//   W×H cell bytes (cell (x, y) at x + y×W; 0 = no cell), [W×H adviser bytes]
//
// Loading checks the whole layout against the file's length before anything is taken: a file whose
// counts do not fit its length, or that is over 10 MiB, fails with one log line and leaves the map
// object as it was. A file that ends right after the cell bytes has no adviser bytes. The writer
// refuses cell or adviser arrays that are not W×H long, and files are replaced atomically.
//
// The battle engine creates one object per battle map; the editor fills one and saves it. Main
// thread only. Init must be called once before any other operation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/DataBuffer.h"

// A record that reads itself from, or writes itself to, a DataBuffer.
class IDataReader {
  public:
    virtual ~IDataReader() = default;
    virtual void Read(DataBuffer& data) = 0;
};

class IDataWriter {
  public:
    virtual ~IDataWriter() = default;
    virtual void Write(DataBuffer& data) = 0;
};

// One placed scenery item: a map_items row at a lattice position (x, height level, z).
class DbMapItemData : public IDataReader, public IDataWriter {
  public:
    std::int32_t ItemID = 0;
    std::uint8_t X = 0;
    std::uint8_t Y = 0;
    std::uint8_t Z = 0;
    // Quarter turns about the vertical axis.
    std::uint8_t Rotate = 0;

    void Read(DataBuffer& data) override;
    void Write(DataBuffer& data) override;
    bool operator==(const DbMapItemData& o) const {
        return ItemID == o.ItemID && X == o.X && Y == o.Y && Z == o.Z && Rotate == o.Rotate;
    }
};

// The first three fields of a map file.
class DbMapFileHeader : public IDataReader, public IDataWriter {
  public:
    std::string MapName;
    std::uint8_t SizeWidth = 0;
    std::uint8_t SizeHeight = 0;

    void Read(DataBuffer& data) override;
    void Write(DataBuffer& data) override;
};

class DbMapData {
  public:
    static constexpr int kBufferSize = 10 * 1024 * 1024;
    static inline const std::string FileExt = ".bytes";

    std::string MapName;
    std::uint8_t SizeWidth = 0;
    std::uint8_t SizeHeight = 0;

    DbMapData() = default;
    void Init();
    void Clear();

    std::vector<DbMapItemData>& lstItems() { return lstItems_; }
    const std::vector<DbMapItemData>& lstItems() const { return lstItems_; }
    const std::vector<std::uint8_t>& CellsData() const { return cells_; }
    // Absent on a map loaded from a file without adviser bytes.
    const std::optional<std::vector<std::uint8_t>>& AdviserData() const { return adviser_; }

    // ---- filling (editor, map tool) ----
    // Coordinates round to the nearest integer, halves to even, and are stored as their low 8 bits.
    void AddMapItem(int itemID, float pos_x, float pos_y, float pos_z, std::uint8_t rotate);
    void AddMapCells(std::vector<std::uint8_t> cells) { cells_ = std::move(cells); }
    void AddAdviserData(std::vector<std::uint8_t> datas) { adviser_ = std::move(datas); }

    // ---- writing ----
    // The whole file image into the work buffer; false (with a log line) when the cell or adviser
    // bytes are missing or not W×H long.
    bool WriteDataToBuffer();
    // The file image, as WriteDataToBuffer leaves it.
    std::vector<std::uint8_t> GetBytes() const;
    bool SaveToFile(std::string fileName);

    // ---- reading; false (with a log line) on any failure, the object unchanged ----
    // `source` names the bytes in log lines.
    bool LoadFromBytes(const std::vector<std::uint8_t>& bytes, std::string_view source = "bytes");
    bool LoadFromFile(std::string fileName);
    bool LoadFromAA(std::string key);
    // The folder argument takes no part: maps always come from "Data/Maps/".
    bool Load(const std::string& path, std::string name);

    static std::string& AutoExt(std::string& fileName);
    // Name and size from the first 32 bytes of the file at exactly that path; nothing (with a log
    // line) when the file cannot be read or its header does not fit in those bytes.
    static std::optional<DbMapFileHeader> LoadFileHeader(const std::string& fileName);

  private:
    bool Ready(std::string_view operation) const;

    std::vector<DbMapItemData> lstItems_;
    std::vector<std::uint8_t> cells_;
    std::optional<std::vector<std::uint8_t>> adviser_;
    std::unique_ptr<DataBuffer> dataBuffer;
};
