/*
 * Writes object graphs to bytes and reads them back through Serialize and Deserialize, then
 * compares text dumps of what came out. Graphs supplies the sample graphs, each with closures that
 * write it and read it as its own type, so one loop serves them all. The same graphs are checked
 * against stored fixture bytes, against our own output and, where Mono is installed, against a
 * peer program in both directions. The later tests use small records and hand-altered bytes to pin
 * down which streams are refused and with what message.
 */
#include "engine/core/Files.h"
#include "engine/serial/Nrbf.h"
#include "support/RecordFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;
using engine::nrbf::Deserialize;
using engine::nrbf::Serialize;

namespace {

// A file that cannot be read comes back as empty bytes, so the test of the peer files checks for
// that first and names the missing fixture instead of reporting a parse error.
std::vector<std::uint8_t> FixtureFile(const std::string& name) {
    return engine::ReadBinaryFile(std::string(TAVREL_FIXTURES_DIR) + "/nrbf/" + name + ".bin")
        .value_or(std::vector<std::uint8_t>{});
}

std::vector<std::uint8_t> Bytes(const auto& root) {
    return Serialize(root).value();
}

// The fixture graphs under their peer names, as dumps of what a read must give.
struct Named {
    std::string name;
    // Serialises again on each call, so a caller may damage or drop the bytes it was given.
    std::function<std::vector<std::uint8_t>()> write;
    // Gives "null" for a refused read, which differs from the expected dump, so the comparison
    // fails and prints the error text.
    std::function<std::string(std::span<const std::uint8_t>, std::string*)> readDump;
    std::string expected;
};

// The type T lives on only inside the two closures, which lets graphs of different types share one
// vector. The write closure owns the graph through its captured pointer; the expected dump is
// taken here, before anything is written.
template <class T>
Named Make(std::string name, std::shared_ptr<T> graph) {
    return {name, [graph] { return Bytes(*graph); },
            [](std::span<const std::uint8_t> b, std::string* e) {
                auto r = Deserialize<T>(b, e);
                return r ? Fixture::Dump(r) : std::string("null");
            },
            Fixture::Dump(graph)};
}

std::vector<Named> Graphs() {
    return {Make("Summary", Fixture::MakeSummary(3, "第一章·黄巾之乱")),
            Make("EmptyRecord", std::make_shared<Fixture::Record>()), Make("Record", Fixture::BuildRecord())};
}

fs::path TempDir() {
    // mkdtemp replaces the X's in the buffer it is given, hence a writable string and not a
    // literal.
    std::string t = (fs::temp_directory_path() / "tavrel_nrbf_XXXXXX").string();
    return fs::path(::mkdtemp(t.data()));
}

bool HaveMono() {
    return std::system("command -v mono >/dev/null 2>&1 && command -v mcs >/dev/null 2>&1") == 0;
}

}  // namespace

TEST(Nrbf, PeerFilesReadAsTheSameGraphs) {
    for (const auto& g : Graphs()) {
        auto bytes = FixtureFile(g.name);
        ASSERT_FALSE(bytes.empty()) << g.name;
        std::string error;
        EXPECT_EQ(g.readDump(bytes, &error), g.expected) << g.name << ": " << error;
    }
}

TEST(Nrbf, RoundTripKeepsValuesAndSharing) {
    for (const auto& g : Graphs()) {
        std::string error;
        EXPECT_EQ(g.readDump(g.write(), &error), g.expected) << g.name << ": " << error;
    }
    // The dumps compare contents; these compare pointers, so an object written once and referred
    // to twice has to come back as one object, not as two equal copies. The EXPECT_NE guards the
    // other way: two separate objects must not be merged.
    auto r = Deserialize<Fixture::Record>(Bytes(*Fixture::BuildRecord()));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->viewData, r->sameView);
    EXPECT_EQ(r->slots[1], r->viewData);
    EXPECT_EQ(r->owned.at(7), r->bags[0]->at(0));
    EXPECT_NE(r->owned.at(-1), r->bags[0]->at(1));
    EXPECT_TRUE(r->viewData->sprite.empty());  // not serialised
}

// Mono writes the same bytes as the committed fixtures, and reads our files as the same graphs.
TEST(Nrbf, PeerRegeneratesFixturesAndReadsOurFiles) {
    if (!HaveMono())
        GTEST_SKIP() << "mono not installed";
    fs::path dir = TempDir();
    std::string peer = (dir / "TavrelRecords.exe").string();
    std::string src = std::string(TAVREL_SOURCE_DIR) + "/tests/support/RecordPeer.cs";
    ASSERT_EQ(std::system(("mcs -out:" + peer + " " + src + " >/dev/null").c_str()), 0);
    fs::create_directories(dir / "mono");
    fs::create_directories(dir / "ours");
    ASSERT_EQ(std::system(("mono " + peer + " write " + (dir / "mono").string()).c_str()), 0);
    for (const auto& g : Graphs()) {
        // An unreadable file is an empty optional, which never equals a vector, so this fails even
        // if the fixture could not be read either.
        EXPECT_EQ(engine::ReadBinaryFile((dir / "mono" / (g.name + ".bin")).string()), FixtureFile(g.name))
            << g.name;
        auto bytes = g.write();
        ASSERT_TRUE(
            engine::WriteFileAtomic((dir / "ours" / (g.name + ".bin")).string(), bytes.data(), bytes.size()));
    }
    // The peer reports through its exit status: 0 means it accepted the files written in the loop
    // above.
    EXPECT_EQ(std::system(("mono " + peer + " check " + (dir / "ours").string()).c_str()), 0);
    fs::remove_all(dir);
}

namespace {
struct Older {
    int index = 5;
};
// The defaults are all non-empty, so a member that was reset can be told from one left as
// constructed.
struct Defaults {
    int index = -1;
    std::string name = "x";
    std::vector<int> list{1};
};
// Same member name as Older but 64 bits wide, to show that a stored value is not narrowed to fit.
struct Wider {
    std::int64_t index = 0;
};
struct Link {
    int id = 0;
    std::shared_ptr<Link> next;
};
struct Bag {
    std::map<int, int> counts;
};
}  // namespace
// Three C++ types share the stored name T.Item, so bytes written from one can be read as another,
// as if the record had changed between versions.
TAVREL_DESCRIBE(Older, "T.Item", index)
TAVREL_DESCRIBE(Defaults, "T.Item", index, name, list)
TAVREL_DESCRIBE(Wider, "T.Item", index)
TAVREL_DESCRIBE(Link, "T.Link", id, next)
TAVREL_DESCRIBE(Bag, "T.Bag", counts)

TEST(Nrbf, MembersAFileLacksReadEmptyAndForeignMembersFail) {
    auto d = Deserialize<Defaults>(Bytes(Older{7}));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->index, 7);
    EXPECT_EQ(d->name, "");  // reset, not the constructor's value
    EXPECT_TRUE(d->list.empty());

    // The rule is one-sided: a member the file lacks is reset, but one the type lacks is refused,
    // as is one whose type differs.
    std::string error;
    EXPECT_FALSE(Deserialize<Older>(Bytes(Defaults{}), &error));
    EXPECT_NE(error.find("T.Item has no member name"), std::string::npos) << error;
    EXPECT_FALSE(Deserialize<Older>(Bytes(Wider{}), &error));
    EXPECT_NE(error.find("T.Item.index has another type"), std::string::npos) << error;
}

// Class records without member types carry each value as a typed primitive record.
TEST(Nrbf, ClassRecordsWithoutTypesRead) {
    std::vector<std::uint8_t> b = {
        0,  1,   0,   0,   0,   0xff, 0xff, 0xff, 0xff, 1,   0,   0,   0, 0, 0, 0, 0,  // header
        12, 2,   0,   0,   0,   1,    'L',                                             // library
        3,  1,   0,   0,   0,   6,    'T',  '.',  'I',  't', 'e', 'm', 1, 0, 0, 0,     // class
        5,  'i', 'n', 'd', 'e', 'x',  2,    0,    0,    0,                             // member
        8,  8,   7,   0,   0,   0,    11};                                             // 7, end
    auto item = Deserialize<Older>(b);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->index, 7);
    // The last row is seven bytes, so size() - 6 is its second byte: the type code after the
    // record kind. It goes from 8 to 15 while the value bytes still spell 7, so the type alone
    // causes the refusal.
    b[b.size() - 6] = 15;  // a UInt32 where an Int32 belongs
    EXPECT_FALSE(Deserialize<Older>(b));
}

TEST(Nrbf, CyclesDoNotRead) {
    auto a = std::make_shared<Link>(Link{1, nullptr});
    a->next = std::make_shared<Link>(Link{2, a});
    auto bytes = Bytes(*a);
    // The two links own each other, so the cycle is cut once the bytes are taken; otherwise
    // neither would ever be freed.
    a->next->next.reset();
    std::string error;
    EXPECT_FALSE(Deserialize<Link>(bytes, &error));
    EXPECT_EQ(error, "reference cycle");
}

TEST(Nrbf, DamagedStreamsFailCleanlyWithAReason) {
    auto summary = FixtureFile("Summary");
    // Every proper prefix must fail, from no bytes at all to the whole file less its last byte, so
    // the end record is required too.
    for (std::size_t n = 0; n < summary.size(); ++n) {
        std::string error;
        EXPECT_FALSE(Deserialize<Fixture::Summary>(std::span(summary.data(), n), &error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }

    // Overwrites the start of the first match in place and never changes the length. The
    // replacement may be shorter than the pattern, whose remaining bytes then only serve to find
    // the right spot: {'X'} over "Fixture.Summary" gives "Xixture.Summary". A pattern that is not
    // found fails the test, so no case runs on undamaged bytes unnoticed.
    auto patched = [](std::vector<std::uint8_t> b, std::vector<std::uint8_t> from,
                      std::vector<std::uint8_t> to) {
        auto it = std::search(b.begin(), b.end(), from.begin(), from.end());
        EXPECT_NE(it, b.end());
        if (it != b.end())
            std::copy(to.begin(), to.end(), it);
        return b;
    };
    auto counters = Bytes(Fixture::Counters{4, {1, 2, 3}});
    const std::string cls = "Fixture.Summary";
    auto lastByte = summary;
    lastByte.back() = 99;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
        bool counters = false;  // else a summary
    };
    // Numbers are stored low byte first: ff ff ff 7f makes a count of 2147483647, and 0f 27 turns
    // the reference to object 3 into one to 9999. Each error text is only a part of the message to
    // look for.
    const Case cases[] = {
        {"array length far past the end", patched(counters, {3, 0, 0, 0, 8, 1}, {0xff, 0xff, 0xff, 0x7f}),
         "needs", true},
        {"member count far past the end",
         patched(summary, {'r', 'y', 5, 0, 0, 0}, {'r', 'y', 0xff, 0xff, 0xff, 0x7f}), "needs"},
        {"unknown class", patched(summary, {cls.begin(), cls.end()}, {'X'}), "class Xixture.Summary where"},
        {"reference to no object", patched(counters, {9, 3, 0, 0, 0}, {9, 0x0f, 0x27, 0, 0}), "missing",
         true},
        {"other format version", patched(summary, {1, 0, 0, 0, 0, 0, 0, 0, 12}, {9}), "unsupported version"},
        {"record kind unknown", lastByte, "unknown record 99"},
        {"root id 0", patched(summary, {0, 1, 0, 0, 0}, {0, 0, 0, 0, 0}), "root object missing"},
    };
    for (const auto& c : cases) {
        std::string error;
        bool read = c.counters ? static_cast<bool>(Deserialize<Fixture::Counters>(c.bytes, &error))
                               : static_cast<bool>(Deserialize<Fixture::Summary>(c.bytes, &error));
        EXPECT_FALSE(read) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    // The pair array renumbered, so the dictionary refers to no object: a failure, not an empty one.
    auto bag = patched(Bytes(Bag{{{1, 2}, {3, 4}}}), {7, 5, 0, 0, 0, 0, 1, 0, 0, 0}, {7, 0x70});
    // The array's id went from 5 to 0x70, that is 112, while the dictionary still refers to 5.
    std::string error;
    EXPECT_FALSE(Deserialize<Bag>(bag, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    // Random bytes, and random damage to a real record: a clean refusal or a graph, never a crash.
    std::mt19937 rng(20240607);
    auto record = FixtureFile("Record");
    for (int i = 0; i < 300; ++i) {
        std::vector<std::uint8_t> junk(rng() % 512);
        for (auto& b : junk)
            b = static_cast<std::uint8_t>(rng());
        // A stream opens with a 0 byte, so this takes the junk past the first check and into the
        // parsing behind it.
        if (!junk.empty())
            junk[0] = 0;
        EXPECT_FALSE(Deserialize<Fixture::Record>(junk));
        auto damaged = record;
        for (int k = 0; k < 4; ++k)
            damaged[rng() % damaged.size()] = static_cast<std::uint8_t>(rng());
        // The result is not checked, since a changed byte may fall inside a plain value and leave
        // a readable record.
        Deserialize<Fixture::Record>(damaged);
    }
}
