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
    std::function<std::vector<std::uint8_t>()> write;
    std::function<std::string(std::span<const std::uint8_t>, std::string*)> readDump;
    std::string expected;
};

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
        EXPECT_EQ(engine::ReadBinaryFile((dir / "mono" / (g.name + ".bin")).string()), FixtureFile(g.name))
            << g.name;
        auto bytes = g.write();
        ASSERT_TRUE(
            engine::WriteFileAtomic((dir / "ours" / (g.name + ".bin")).string(), bytes.data(), bytes.size()));
    }
    EXPECT_EQ(std::system(("mono " + peer + " check " + (dir / "ours").string()).c_str()), 0);
    fs::remove_all(dir);
}
