/*
 * Pins the binary map format of DbMapData from both sides: written bytes must equal a hand-made
 * vector, and that vector must load back into equal fields. Most other tests bend this one map,
 * with cut or padded bytes for the loader, arrays of the wrong length for the writer, and names
 * and sizes for the file functions. A map is built by Init, then the header fields, items, cells
 * and adviser bytes, and WriteDataToBuffer then fills what GetBytes returns. Rejections are
 * checked through the captured log as well as the return value.
 */
#include "data/DbMapData.h"

#include <gtest/gtest.h>

#include "engine/assets/Catalog.h"

#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "support/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 2×1 map "A": one item (7 at 1, 0, 2, rotate 3), cells [1, 0], adviser bytes [0, 1].
const Bytes kVector{0x01, 0x00, 0x41, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00,
                    0x00, 0x00, 0x01, 0x00, 0x02, 0x03, 0x01, 0x00, 0x00, 0x01};

// The object form of kVector. Width times height is 2, so both arrays need two bytes, or
// WriteDataToBuffer would refuse the map.
DbMapData VectorMap() {
    DbMapData map;
    map.Init();
    map.MapName = "A";
    map.SizeWidth = 2;
    map.SizeHeight = 1;
    map.AddMapItem(7, 1, 0, 2, 3);
    map.AddMapCells({1, 0});
    map.AddAdviserData({0, 1});
    return map;
}

// Positions are narrowed to bytes here, so callers pass the value they expect after wrapping, such
// as 254 for -2.
DbMapItemData Item(int id, int x, int y, int z, int rotate) {
    DbMapItemData item;
    item.ItemID = id;
    item.X = static_cast<std::uint8_t>(x);
    item.Y = static_cast<std::uint8_t>(y);
    item.Z = static_cast<std::uint8_t>(z);
    item.Rotate = static_cast<std::uint8_t>(rotate);
    return item;
}

}  // namespace

TEST(DbMapData, TestVectorWritesAndReadsByteForByte) {
    DbMapData map = VectorMap();
    ASSERT_TRUE(map.WriteDataToBuffer());
    EXPECT_EQ(map.GetBytes(), kVector);

    DbMapData back;
    back.Init();
    ASSERT_TRUE(back.LoadFromBytes(kVector));
    EXPECT_EQ(back.MapName, "A");
    EXPECT_EQ(back.SizeWidth, 2);
    EXPECT_EQ(back.SizeHeight, 1);
    ASSERT_EQ(back.lstItems().size(), 1u);
    EXPECT_EQ(back.lstItems()[0], map.lstItems()[0]);
    EXPECT_EQ(back.CellsData(), (Bytes{1, 0}));
    ASSERT_TRUE(back.AdviserData().has_value());
    EXPECT_EQ(*back.AdviserData(), (Bytes{0, 1}));
    ASSERT_TRUE(back.WriteDataToBuffer());
    EXPECT_EQ(back.GetBytes(), kVector);
}

TEST(DbMapData, FileEndingAfterCellsHasNoAdviserBytes) {
    // Even on an object that held another map's adviser bytes before.
    DbMapData map = VectorMap();
    // Dropping the last 2 of 21 bytes ends the file right after the cells. That is a valid map,
    // and the adviser bytes held before must go, or they would pass for this map's own.
    ASSERT_TRUE(map.LoadFromBytes(Bytes(kVector.begin(), kVector.end() - 2)));
    EXPECT_EQ(map.CellsData(), (Bytes{1, 0}));
    EXPECT_FALSE(map.AdviserData().has_value());
    // Such a map is written back only once it has adviser bytes.
    engine::LogCapture log;
    EXPECT_FALSE(map.WriteDataToBuffer());
    EXPECT_TRUE(log.Contains("adviser bytes"));
}

TEST(DbMapData, FilesWhoseCountsDoNotFitTheirLengthFail) {
    // The item count sits at offset 5, after a 2-byte name length, the 1-byte name, the width and
    // the height. It is stored low byte first, so 0x7FFFFFFF becomes FF FF FF 7F.
    auto withCount = [](std::uint32_t n) {
        Bytes b = kVector;
        for (int i = 0; i < 4; ++i)
            b[5 + i] = static_cast<std::uint8_t>(n >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        const char* logged;
    };
    Bytes trailing = kVector;
    trailing.push_back(0);
    // Cells fill bytes 17 and 18 of kVector, so keeping 18 bytes leaves one cell of two. A count
    // of 0xFFFFFFFF reads as -1 in a signed 32-bit field. The name case claims 10 bytes and brings
    // one.
    const Case cases[] = {
        {"empty file", {}, "name length"},
        {"name longer than the file", {0x0A, 0x00, 0x41}, "header"},
        {"negative item count", withCount(0xFFFFFFFF), "negative item count"},
        {"huge item count", withCount(0x7FFFFFFF), "items do not fit"},
        {"cells cut short", Bytes(kVector.begin(), kVector.begin() + 18), "cut short"},
        {"ends inside the adviser bytes", Bytes(kVector.begin(), kVector.end() - 1),
         "inside the adviser bytes"},
        {"bytes after the adviser bytes", trailing, "left after the adviser bytes"},
        {"over 10 MiB", Bytes(DbMapData::kBufferSize + 1, 0), "more than 10485760"},
    };
    for (const Case& c : cases) {
        // Starting from a filled map exposes a loader that overwrites fields before it has
        // rejected the bytes.
        DbMapData map = VectorMap();
        engine::LogCapture log;
        EXPECT_FALSE(map.LoadFromBytes(c.bytes, "bad")) << c.what;
        EXPECT_EQ(log.Count("DbMapData load error"), 1) << c.what;
        EXPECT_TRUE(log.Contains(c.logged))
            << c.what << ": " << (log.Lines().empty() ? "" : log.Lines()[0].text);
        // Nothing of the bad file was taken.
        EXPECT_EQ(map.MapName, "A") << c.what;
        EXPECT_EQ(map.lstItems().size(), 1u) << c.what;
        EXPECT_EQ(map.CellsData(), (Bytes{1, 0})) << c.what;
    }
}

TEST(DbMapData, WriterRefusesArraysThatAreNotWTimesH) {
    struct Case {
        const char* what;
        Bytes cells;
        std::optional<Bytes> adviser;
    };
    // Each case breaks one array while the other keeps the required 2 × 1 = 2 bytes.
    const Case cases[] = {
        {"short cells", {1}, Bytes{0, 1}},
        {"long cells", {1, 1, 1}, Bytes{0, 1}},
        {"no adviser bytes", {1, 0}, std::nullopt},
        {"short adviser bytes", {1, 0}, Bytes{0}},
    };
    for (const Case& c : cases) {
        DbMapData map;
        map.Init();
        map.MapName = "A";
        map.SizeWidth = 2;
        map.SizeHeight = 1;
        map.AddMapCells(c.cells);
        if (c.adviser)
            map.AddAdviserData(*c.adviser);
        engine::LogCapture log;
        EXPECT_FALSE(map.WriteDataToBuffer()) << c.what;
        EXPECT_TRUE(log.Contains("DbMapData write refused")) << c.what;
    }
}

TEST(DbMapData, ItemPositionsRoundHalfToEvenIntoBytes) {
    // Ties go to the even neighbour and the result keeps its low 8 bits: 2.5 gives 2, 3.5 gives 4,
    // -1.5 gives -2 and so 254, and 300.4 gives 300 - 256 = 44.
    DbMapData map;
    map.Init();
    map.AddMapItem(3, 2.5f, 0.49f, -0.5f, 1);
    map.AddMapItem(4, 1.5f, 3.5f, -1.5f, 2);
    map.AddMapItem(5, 2.7f, 256.0f, 300.4f, 0);
    const auto& items = map.lstItems();
    EXPECT_EQ(items[0], Item(3, 2, 0, 0, 1));
    EXPECT_EQ(items[1], Item(4, 2, 4, 254, 2));
    EXPECT_EQ(items[2], Item(5, 3, 0, 44, 0));
}

TEST(DbMapData, AutoExtLooksForTheExtensionAnywhere) {
    const std::pair<std::string, std::string> cases[] = {
        {"map01", "map01.bytes"}, {"map01.bytes", "map01.bytes"}, {"x.bytes.bak", "x.bytes.bak"}};
    for (auto [in, out] : cases)
        EXPECT_EQ(DbMapData::AutoExt(in), out);
}

TEST(DbMapData, FilesSaveAtomicallyAndLoadByNameFromTheMapsFolder) {
    TempDir dir("dbmap");
    std::filesystem::create_directories(dir.path() / "streaming/Data/Maps");
    // The content root is shared by the whole process, so the old one is kept and put back at the
    // end.
    const std::string saved = engine::Paths::ContentRoot();
    engine::Paths::SetContentRoot(dir.path().string());
    // Entries are found through the campaign catalog, whose "Data/" folder rule names these files.
    engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");

    DbMapData map = VectorMap();
    const std::string file = (dir.path() / "streaming/Data/Maps/map01").string();
    // A longer old file stands at the target, so leftovers past byte 21 would show if the save did
    // not replace it whole.
    ASSERT_TRUE(engine::WriteFileAtomic(file + ".bytes", std::string(200, 'z')));
    ASSERT_TRUE(map.SaveToFile(file));
    EXPECT_EQ(*engine::ReadBinaryFile(file + ".bytes"), kVector);

    DbMapData byName;
    byName.Init();
    // The folder argument plays no part in the lookup; the name alone finds the entry.
    ASSERT_TRUE(byName.Load("ignored/folder", "map01"));
    EXPECT_EQ(byName.CellsData(), (Bytes{1, 0}));

    DbMapData byPath;
    byPath.Init();
    ASSERT_TRUE(byPath.LoadFromFile(file));
    EXPECT_EQ(byPath.MapName, "A");

    ASSERT_TRUE(engine::WriteFileAtomic(file + "_big.bytes", std::string(DbMapData::kBufferSize + 1, '\0')));
    engine::LogCapture log;
    EXPECT_FALSE(byPath.LoadFromFile(file + "_big"));
    EXPECT_TRUE(log.Contains("more than 10485760"));
    EXPECT_EQ(byPath.MapName, "A");

    DbMapData missing;
    missing.Init();
    EXPECT_FALSE(missing.LoadFromFile(dir.File("nothing")));
    EXPECT_TRUE(log.Contains("Load bytes error: "));
    EXPECT_FALSE(missing.Load("", "nothing"));
    EXPECT_TRUE(log.Contains("no entry Data/Maps/nothing.bytes"));
    engine::Paths::SetContentRoot(saved);
}

TEST(DbMapData, HeaderIsReadFromTheFirst32Bytes) {
    TempDir dir("dbmapheader");
    // The header needs 2 + name length + 2 bytes: a 28-byte name ends at exactly 32, while a
    // 29-byte one needs 33 and is refused although the file itself is valid.
    for (std::size_t nameLength : {std::size_t{28}, std::size_t{29}}) {
        DbMapData map;
        map.Init();
        map.MapName = std::string(nameLength, 'n');
        map.SizeWidth = 40;
        map.SizeHeight = 30;
        map.AddMapCells(Bytes(1200, 1));
        map.AddAdviserData(Bytes(1200, 0));
        const std::string file = dir.File("m" + std::to_string(nameLength) + ".bytes");
        ASSERT_TRUE(map.SaveToFile(file));
        engine::LogCapture log;
        auto header = DbMapData::LoadFileHeader(file);
        if (nameLength == 28) {
            ASSERT_TRUE(header.has_value());
            EXPECT_EQ(header->MapName, map.MapName);
            EXPECT_EQ(header->SizeWidth, 40);
            EXPECT_EQ(header->SizeHeight, 30);
        } else {
            EXPECT_FALSE(header.has_value());
            EXPECT_TRUE(log.Contains("first 32 bytes"));
        }
    }
}
