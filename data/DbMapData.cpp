/*
 * Writes a battle map as one byte image and reads it back. Init creates the work buffer that both
 * directions share, and the load and write paths stop early without it. Loads by asset key or by
 * path all end in LoadFromBytes, which checks the layout over the raw bytes and only then replaces
 * the map's fields. Saving goes the other way: WriteDataToBuffer checks the arrays and builds the
 * image in the buffer, and SaveToFile stores it.
 */
#include "data/DbMapData.h"

#include "engine/assets/Addressables.h"

#include <fmt/format.h>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "framework/WWWLoader.h"

namespace {

void LoadError(std::string_view source, std::string_view reason) {
    engine::Log::Error(fmt::format("DbMapData load error: {0}. Map:{1}", reason, source));
}

// Low 8 bits of the nearest integer, halves to even (the default rounding mode).
std::uint8_t RoundToByte(float v) {
    // NaN and infinity have no integer value to convert, so they become 0.
    if (!std::isfinite(v))
        return 0;
    double r = std::nearbyint(static_cast<double>(v));
    // Wraps rather than clamps: 260 gives 4, and -1 gives a remainder of -1, which the next step
    // lifts to 255.
    double wrapped = std::fmod(r, 256.0);
    if (wrapped < 0)
        wrapped += 256.0;
    return static_cast<std::uint8_t>(wrapped);
}

}  // namespace

// Takes 8 bytes in the order Write puts them; the size sums in WriteDataToBuffer and LoadFromBytes
// count on that 8.
void DbMapItemData::Read(DataBuffer& data) {
    ItemID = data.GetInt();
    X = data.GetByte();
    Y = data.GetByte();
    Z = data.GetByte();
    Rotate = data.GetByte();
}

void DbMapItemData::Write(DataBuffer& data) {
    data.AddBytes(ItemID);
    data.AddByte(X);
    data.AddByte(Y);
    data.AddByte(Z);
    data.AddByte(Rotate);
}

void DbMapFileHeader::Read(DataBuffer& data) {
    MapName = data.GetString();
    SizeWidth = data.GetByte();
    SizeHeight = data.GetByte();
}

void DbMapFileHeader::Write(DataBuffer& data) {
    data.AddString_LenInHead(MapName);
    data.AddByte(SizeWidth);
    data.AddByte(SizeHeight);
}

void DbMapData::Init() {
    lstItems_.clear();
    dataBuffer = std::make_unique<DataBuffer>(kBufferSize);
}

// Leaves the name, size, cell and adviser bytes alone; LoadFromBytes overwrites those itself after
// calling this.
void DbMapData::Clear() {
    lstItems_.clear();
    if (dataBuffer)
        dataBuffer->Reset();
}

bool DbMapData::Ready(std::string_view operation) const {
    if (dataBuffer)
        return true;
    engine::Log::Error(fmt::format("DbMapData {0} before Init. Map:{1}", operation, MapName));
    return false;
}

void DbMapData::AddMapItem(int itemID, float pos_x, float pos_y, float pos_z, std::uint8_t rotate) {
    DbMapItemData item;
    item.ItemID = itemID;
    item.X = RoundToByte(pos_x);
    item.Y = RoundToByte(pos_y);
    item.Z = RoundToByte(pos_z);
    item.Rotate = rotate;
    lstItems_.push_back(item);
}

bool DbMapData::WriteDataToBuffer() {
    if (!Ready("WriteDataToBuffer"))
        return false;
    const std::size_t cellCount = static_cast<std::size_t>(SizeWidth) * SizeHeight;
    if (cells_.size() != cellCount) {
        engine::Log::Error(fmt::format("DbMapData write refused: {0} cell bytes for a {1}x{2} map. Map:{3}",
                                       cells_.size(), SizeWidth, SizeHeight, MapName));
        return false;
    }
    if (!adviser_ || adviser_->size() != cellCount) {
        engine::Log::Error(
            fmt::format("DbMapData write refused: {0} adviser bytes for a {1}x{2} map. Map:{3}",
                        adviser_ ? adviser_->size() : 0, SizeWidth, SizeHeight, MapName));
        return false;
    }
    if (MapName.size() > 0xFFFF) {
        engine::Log::Error(fmt::format("DbMapData write refused: the name is too long. Map:{0}", MapName));
        return false;
    }
    DataBuffer& data = *dataBuffer;
    data.Reset();
    data.AddString_LenInHead(MapName);
    data.AddByte(SizeWidth);
    data.AddByte(SizeHeight);
    data.AddBytes(static_cast<std::int32_t>(lstItems_.size()));
    for (DbMapItemData& item : lstItems_)
        item.Write(data);
    data.AddBytes(cells_);
    data.AddBytes(*adviser_);
    // The fixed 8 bytes are name length 2, width 1, height 1 and item count 4. A 5-byte name, 3
    // items and a 4x2 map give 8 + 5 + 24 + 16 = 53; any other length means that the buffer did
    // not take everything.
    const std::size_t expected = 8 + MapName.size() + 8 * lstItems_.size() + 2 * cellCount;
    if (static_cast<std::size_t>(data.Length()) != expected) {
        engine::Log::Error(fmt::format("DbMapData write refused: the map does not fit in {0} bytes. Map:{1}",
                                       DbMapData::kBufferSize, MapName));
        // Drops the partial image so that GetBytes cannot hand it out.
        data.Reset();
        return false;
    }
    return true;
}

std::vector<std::uint8_t> DbMapData::GetBytes() const {
    return dataBuffer ? dataBuffer->GetBytes() : std::vector<std::uint8_t>{};
}

bool DbMapData::SaveToFile(std::string fileName) {
    AutoExt(fileName);
    if (!WriteDataToBuffer())
        return false;
    return dataBuffer->SaveToFile(fileName);
}

bool DbMapData::LoadFromBytes(const std::vector<std::uint8_t>& bytes, std::string_view source) {
    if (!Ready("LoadFromBytes"))
        return false;
    const std::size_t size = bytes.size();
    // The work buffer is this large, so a longer file could not be copied into it below.
    if (size > static_cast<std::size_t>(kBufferSize)) {
        LoadError(source, fmt::format("the file has {0} bytes, more than {1}", size, kBufferSize));
        return false;
    }
    // Walk the layout over the raw bytes first, so that nothing is taken from a file that lies.
    if (size < 2) {
        LoadError(source, "the file ends inside the name length");
        return false;
    }
    // Low byte first: 0x2C, 0x01 is 300, which puts the width at offset 302.
    const std::size_t nameLength = bytes[0] | (static_cast<std::size_t>(bytes[1]) << 8);
    std::size_t pos = 2 + nameLength;
    if (size < pos + 6) {
        LoadError(source, "the file ends inside the header");
        return false;
    }
    const std::size_t w = bytes[pos];
    const std::size_t h = bytes[pos + 1];
    const std::int32_t itemCount = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[pos + 2]) | (static_cast<std::uint32_t>(bytes[pos + 3]) << 8) |
        (static_cast<std::uint32_t>(bytes[pos + 4]) << 16) |
        (static_cast<std::uint32_t>(bytes[pos + 5]) << 24));
    pos += 6;
    // Must come before the cast to size_t, which would turn -1 into a huge count.
    if (itemCount < 0) {
        LoadError(source, fmt::format("negative item count {0}", itemCount));
        return false;
    }
    // Dividing the remaining bytes avoids a product that could wrap where size_t has 32 bits:
    // 536870912 items times 8 would give 0.
    if ((size - pos) / 8 < static_cast<std::size_t>(itemCount)) {
        LoadError(source, fmt::format("{0} items do not fit in the file", itemCount));
        return false;
    }
    pos += 8 * static_cast<std::size_t>(itemCount);
    const std::size_t cellCount = w * h;
    if (size - pos < cellCount) {
        LoadError(source, fmt::format("the cell bytes of a {0}x{1} map are cut short", w, h));
        return false;
    }
    pos += cellCount;
    // What follows the cells is nothing or one full adviser block: for a 4x2 map, 0 or 8 bytes
    // pass and 5 do not.
    const std::size_t rest = size - pos;
    if (rest != 0 && rest != cellCount) {
        LoadError(source, rest < cellCount
                              ? "the file ends inside the adviser bytes"
                              : fmt::format("{0} bytes are left after the adviser bytes", rest - cellCount));
        return false;
    }

    // Every check has passed, so the old map may go now. The buffer must be empty before the bytes
    // are added, because reading starts from its beginning.
    Clear();
    DataBuffer& data = *dataBuffer;
    data.AddBytes(bytes);
    DbMapFileHeader header;
    header.Read(data);
    MapName = std::move(header.MapName);
    SizeWidth = header.SizeWidth;
    SizeHeight = header.SizeHeight;
    const std::int32_t n = data.GetInt();
    lstItems_.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        DbMapItemData item;
        item.Read(data);
        lstItems_.push_back(item);
    }
    cells_ = data.GetBytes(static_cast<int>(cellCount));
    // A file that ends after its cells has no adviser bytes; nothing of an earlier map is kept.
    if (data.ReadIndex() < data.Length()) {
        // The check on the rest guarantees that bytes left here are exactly one adviser block.
        adviser_ = data.GetBytes(static_cast<int>(cellCount));
    } else {
        adviser_.reset();
    }
    return true;
}

bool DbMapData::LoadFromFile(std::string fileName) {
    if (!Ready("LoadFromFile"))
        return false;
    AutoExt(fileName);
    std::error_code ec;
    auto fileSize = std::filesystem::file_size(fileName, ec);
    // Refuses an oversized file before reading it into memory. When the size cannot be read, the
    // decision is left to LoadBytes.
    if (!ec && fileSize > static_cast<std::uintmax_t>(kBufferSize)) {
        LoadError(fileName, fmt::format("the file has {0} bytes, more than {1}", fileSize, kBufferSize));
        return false;
    }
    auto bytes = WWWLoader::LoadBytes(fileName);
    if (!bytes)
        return false;
    return LoadFromBytes(*bytes, fileName);
}

bool DbMapData::LoadFromAA(std::string key) {
    if (!Ready("LoadFromAA"))
        return false;
    AutoExt(key);
    // Read through the file the entry names, so the size limit of LoadFromFile applies.
    std::optional<std::string> path = engine::Addressables::FilePath(key);
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) {
        engine::Log::Error("DbMapData LoadFromAA: no entry " + key);
        return false;
    }
    return LoadFromFile(*path);
}

bool DbMapData::Load(const std::string& /*path*/, std::string name) {
    return LoadFromAA("Data/Maps/" + AutoExt(name));
}

// Changes the caller's string and returns it. A second pass adds nothing, so Load, LoadFromAA and
// LoadFromFile can each call it: "map01" becomes "map01.bytes" once.
std::string& DbMapData::AutoExt(std::string& fileName) {
    if (fileName.find(FileExt) == std::string::npos)
        fileName += FileExt;
    return fileName;
}

std::optional<DbMapFileHeader> DbMapData::LoadFileHeader(const std::string& fileName) {
    DataBuffer data(32);
    if (!data.LoadFromFile(fileName))
        return std::nullopt;
    // The length is tested first so that the two name-length bytes exist. With 32 bytes loaded,
    // the name can have at most 28: 2 + 28 + 2.
    if (data.Length() < 2 || 2 + data.GetUShort() + 2 > data.Length()) {
        LoadError(fileName, "the header does not fit in the first 32 bytes");
        return std::nullopt;
    }
    // GetUShort moved the read position, and Read has to start at the name length again.
    data.ResetGetIndex();
    DbMapFileHeader header;
    header.Read(data);
    return header;
}
