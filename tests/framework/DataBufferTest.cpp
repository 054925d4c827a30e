/*
 * Pins DataBuffer, a byte buffer of fixed capacity with a write length and a separate read index.
 * Writes append at Length and are refused when the room is too small, while reads move the read
 * index on and are limited by the capacity, not by Length. The tests also fix the byte layout of
 * numbers, strings and digests, the two reversible scrambles and the exchange with files. Data
 * already saved depends on these layouts, so a change here shows up as a failed byte comparison.
 */
#include "framework/DataBuffer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Files.h"
#include "support/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the characters as they stand and decodes no digits: ababa gives the five letter codes.
Bytes Hex(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace

TEST(DataBuffer, NumbersAreLittleEndianAndReadBack) {
    DataBuffer buf(64);
    // The casts pick the overload and so the number of bytes written; without this one, -2 would
    // be an int and take four.
    buf.AddBytes(static_cast<std::int16_t>(-2));
    buf.AddBytes(static_cast<std::uint16_t>(0xBEEF));
    buf.AddBytes(static_cast<std::int32_t>(0x01020304));
    buf.AddBytes(static_cast<std::uint32_t>(0xFFFFFFFEu));
    buf.AddBytes(1.5f);
    buf.AddBytes(static_cast<std::int64_t>(-3));
    buf.AddBytes(static_cast<std::uint64_t>(0x0102030405060708ull));
    buf.AddBytes(-0.25);
    buf.AddBytes(true);
    buf.AddBytes(static_cast<std::int64_t>(630822816000000000));  // 2000-01-01 in ticks
    EXPECT_EQ(buf.Length(), 2 + 2 + 4 + 4 + 4 + 8 + 8 + 8 + 1 + 8);
    // Low byte first: -2 is FE FF, 0xBEEF is EF BE, and the int follows as 04 03 02 01.
    EXPECT_EQ(buf.GetBytes(0, 8), (Bytes{0xFE, 0xFF, 0xEF, 0xBE, 0x04, 0x03, 0x02, 0x01}));
    // Offset 12 is 2 + 2 + 4 + 4, where the float starts; 1.5f is 0x3FC00000.
    EXPECT_EQ(buf.GetBytes(12, 4), (Bytes{0x00, 0x00, 0xC0, 0x3F}));

    EXPECT_EQ(buf.GetShort(), -2);
    EXPECT_EQ(buf.GetUShort(), 0xBEEF);
    EXPECT_EQ(buf.GetInt(), 0x01020304);
    // ReadIndexOld is where the last read began: the int took bytes 4 to 7, so the read index is 8
    // and the old one 4.
    EXPECT_EQ(buf.ReadIndexOld(), 4);
    EXPECT_EQ(buf.GetUInt(), 0xFFFFFFFEu);
    EXPECT_EQ(buf.GetFloat(), 1.5f);
    EXPECT_EQ(buf.GetLong(), -3);
    EXPECT_EQ(buf.GetULong(), 0x0102030405060708ull);
    EXPECT_EQ(buf.GetDouble(), -0.25);
    EXPECT_EQ(buf.GetByte(), 1);
    EXPECT_EQ(buf.GetDateTime(), 630822816000000000);
    EXPECT_EQ(buf.ReadIndex(), buf.Length());
    // Reads are not bounded by Length: the fresh storage reads as zeros up to the capacity ...
    EXPECT_EQ(buf.GetInt(), 0);
    // ... and past the capacity they throw.
    DataBuffer small(3);
    EXPECT_THROW(small.GetInt(), std::out_of_range);
}

TEST(DataBuffer, FullBufferRefusesWholeWrites) {
    DataBuffer buf(4);
    buf.AddBytes(static_cast<std::int32_t>(1));
    EXPECT_EQ(buf.GetBytes(), (Bytes{1, 0, 0, 0}));
    EXPECT_FALSE(buf.AddByte(9));
    // This overload's result is not looked at; the unchanged Length shows that no part of the
    // number was written.
    buf.AddBytes(static_cast<std::int16_t>(7));
    EXPECT_EQ(buf.Length(), 4);

    DataBuffer three(3);
    EXPECT_TRUE(three.AddByte(1));
    // Only the count of a length-prefixed string fits: the count stays, the result is false.
    EXPECT_FALSE(three.AddString_LenInHead("ab"));
    EXPECT_EQ(three.GetBytes(), (Bytes{1, 2, 0}));
    three.Reset();
    EXPECT_EQ(three.Length(), 0);
    EXPECT_EQ(three.ReadIndex(), 0);
}

TEST(DataBuffer, PaddedAndOffsetWrites) {
    struct Case {
        Bytes source;
        int offset, length;
        Bytes written;
    };
    // length is the number of bytes written, whatever the source holds. From offset 2 of three
    // bytes only the 3 is left, so two zeros fill up to length 3.
    const Case cases[] = {
        {{1, 2, 3}, 2, 3, {3, 0, 0}},
        {{1, 2, 3}, 0, 2, {1, 2}},
        {{1, 2, 3}, 0, 5, {1, 2, 3, 0, 0}},
        {{}, 0, 2, {0, 0}},
    };
    for (const Case& c : cases) {
        DataBuffer buf(8);
        EXPECT_TRUE(buf.AddBytes(c.source, c.offset, c.length));
        EXPECT_EQ(buf.GetBytes(), c.written) << "offset " << c.offset << " length " << c.length;
    }
    DataBuffer buf(16);
    EXPECT_TRUE(buf.AddString("你好", 4));  // 6 UTF-8 bytes cut at 4
    EXPECT_TRUE(buf.AddString("ab", 4));
    EXPECT_EQ(buf.GetBytes(4, 4), (Bytes{'a', 'b', 0, 0}));
    // The cut at 4 kept the three bytes of the first character and one byte of the second, so only
    // the first three bytes make a whole character.
    EXPECT_EQ(buf.GetString(0, 3), "你");
    // The padded size counts, not the text: 256 bytes can't fit in 16, though x is a single byte.
    EXPECT_FALSE(buf.AddString("x", 256));
}

TEST(DataBuffer, LengthPrefixedStringsAndDigests) {
    DataBuffer buf(128);
    EXPECT_TRUE(buf.AddString_LenInHead("青石"));
    // The prefix counts UTF-8 bytes, not characters: two characters of three bytes each give 6,
    // low byte first.
    EXPECT_EQ(buf.GetBytes(0, 2), (Bytes{6, 0}));
    EXPECT_EQ(buf.Length(), 8);
    buf.ResetGetIndex();
    EXPECT_EQ(buf.GetString(), "青石");
    EXPECT_EQ(buf.ReadIndex(), 8);
    // The last read was the text itself, which starts after the two-byte count.
    EXPECT_EQ(buf.ReadIndexOld(), 2);

    buf.Reset();
    EXPECT_TRUE(buf.AddMD5String_LenInHead(""));
    EXPECT_EQ(buf.GetBytes(0, 2), (Bytes{32, 0}));
    EXPECT_EQ(buf.GetString(2, 32), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_TRUE(buf.AddMD5String(""));
    // Offset 34 is the 2-byte count plus 32 hex characters. This form is the raw 16 bytes without
    // a count, which brings the total to 50.
    EXPECT_EQ(buf.GetBytes(34, 16), (Bytes{0xD4, 0x1D, 0x8C, 0xD9, 0x8F, 0x00, 0xB2, 0x04, 0xE9, 0x80, 0x09,
                                           0x98, 0xEC, 0xF8, 0x42, 0x7E}));
    EXPECT_EQ(buf.Length(), 50);
}

TEST(DataBuffer, IntegerKeyScrambleCoversLengthOnlyAndReverses) {
    DataBuffer zeros(8);
    // Zeros let the key bytes show through unchanged, so the order in which they are applied can
    // be read off the result.
    zeros.AddBytes(Bytes(5, 0));
    zeros.DoMyEncrypt(static_cast<std::uint32_t>(0x11223344));
    // k0..k3 = 11 22 33 44; groups of four take k1, k3, k2, k0.
    EXPECT_EQ(zeros.GetBytes(), (Bytes{0x22, 0x44, 0x33, 0x11, 0x22}));
    // Byte 5 lies past Length but inside the capacity, and must stay untouched.
    EXPECT_EQ(zeros.buffer()[5], 0);

    DataBuffer buf(8);
    const Bytes content{9, 8, 7, 6, 5};
    buf.AddBytes(content);
    buf.DoMyEncrypt(static_cast<std::uint32_t>(0xA1B2C3D4));
    EXPECT_NE(buf.GetBytes(), content);
    // Running the same key again restores the content, so one method serves both directions.
    buf.DoMyEncrypt(static_cast<std::uint32_t>(0xA1B2C3D4));
    EXPECT_EQ(buf.GetBytes(), content);
}

TEST(DataBuffer, TextKeyScrambleRepeatsKeyAndRefusesEmptyKey) {
    DataBuffer buf(8);
    buf.AddBytes(Bytes(5, 0));
    EXPECT_TRUE(buf.DoMyEncrypt(std::string_view("ab")));
    EXPECT_EQ(buf.GetBytes(), Hex("ababa"));
    EXPECT_TRUE(buf.DoMyEncrypt(std::string_view("ab")));
    EXPECT_EQ(buf.GetBytes(), Bytes(5, 0));
    EXPECT_FALSE(buf.DoMyEncrypt(std::string_view("")));
    // A character outside ASCII counts as one '?' byte of the key, whatever its UTF-8 length.
    EXPECT_TRUE(buf.DoMyEncrypt(std::string_view("密a")));
    EXPECT_EQ(buf.GetBytes(), Hex("?a?a?"));
}

TEST(DataBuffer, FilesReplaceWholeAndLoadCutsToCapacity) {
    TempDir dir("databuffer");
    const std::string path = dir.File("buf.bin");
    // The old file is longer than the new content; a save that only wrote over its start would
    // leave 100 bytes and not 10.
    ASSERT_TRUE(engine::WriteFileAtomic(path, std::string(100, 'x')));

    DataBuffer ten(16);
    ten.AddBytes(Bytes(10, 7));
    ASSERT_TRUE(ten.SaveToFile(path));
    EXPECT_EQ(engine::ReadBinaryFile(path)->size(), 10u);
    DataBuffer back(16);
    // Leaves Length and the read index at 1, so the checks below show that loading sets both anew.
    back.AddByte(1);
    back.GetByte();
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.Length(), 10);
    EXPECT_EQ(back.ReadIndex(), 0);
    EXPECT_EQ(back.GetBytes(), Bytes(10, 7));

    ASSERT_TRUE(engine::WriteFileAtomic(path, std::string(100, 'y')));
    DataBuffer header(32);
    ASSERT_TRUE(header.LoadFromFile(path));
    // The file has 100 bytes and the buffer room for 32; the rest is dropped and the load still
    // counts as a success.
    EXPECT_EQ(header.Length(), 32);

    // Neither a missing file nor a folder can be read. The failed load also empties the buffer, so
    // the 32 bytes loaded before are no longer counted.
    for (const std::string& unreadable : {dir.File("missing.bin"), dir.path().string()}) {
        EXPECT_FALSE(header.LoadFromFile(unreadable)) << unreadable;
        EXPECT_EQ(header.Length(), 0);
    }
}
