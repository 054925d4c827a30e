// The folder order of docs/layers.md, checked over every include of the source folders that names a
// project file: quoted ones, and angle-bracket ones whose first component is a folder of the order. The
// rows come from the document itself, so a folder joins the order by one row there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct LayerRow {
    int layer = 0;  // 0: a consumer outside the order
    std::vector<std::string> also;
};
using LayerTable = std::map<std::string, LayerRow>;

struct Violation {
    std::string file;  // relative to the checked root
    int line = 0;
    std::string include;
    bool angle = false;  // written as <...>

    friend bool operator==(const Violation&, const Violation&) = default;
};

std::ostream& operator<<(std::ostream& os, const Violation& v) {
    const char* open = v.angle ? "<" : "\"";
    const char* close = v.angle ? ">" : "\"";
    return os << v.file << ":" << v.line << ": #include " << open << v.include << close;
}

bool IsNumber(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The words of a table cell, backticks dropped.
std::vector<std::string> Words(std::string cell) {
    cell.erase(std::remove(cell.begin(), cell.end(), '`'), cell.end());
    std::istringstream in(cell);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The rows of the table that follows the marker comment: folder | layer | also | ...
LayerTable ReadLayerTable(const fs::path& doc) {
    std::ifstream in(doc);
    LayerTable table;
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        if (!inTable) {
            inTable = line.find("The layer test reads the rows") != std::string::npos;
            continue;
        }
        if (line.empty() || line[0] != '|') {
            if (!table.empty())
                break;
            continue;
        }
        std::vector<std::string> cells;
        std::istringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');)
            cells.push_back(cell);
        if (cells.size() < 3)
            continue;
        const std::vector<std::string> folder = Words(cells[0]);
        const std::vector<std::string> layer = Words(cells[1]);
        if (folder.size() != 1 || layer.size() != 1 || folder[0] == "folder" || folder[0].starts_with("-") ||
            (layer[0] != "-" && !IsNumber(layer[0])))
            continue;
        LayerRow r;
        r.layer = layer[0] == "-" ? 0 : std::stoi(layer[0]);
        r.also = Words(cells[2]);
        table[folder[0]] = r;
    }
    return table;
}

bool Allows(const LayerTable& table, const std::string& from, const std::string& to) {
    if (from == to)
        return true;
    const auto f = table.find(from);
    const auto t = table.find(to);
    if (f == table.end() || t == table.end())
        return false;
    const int toLayer = t->second.layer;
    if (f->second.layer > 0 && toLayer > 0 && toLayer <= f->second.layer)
        return true;
    for (const std::string& word : f->second.also) {
        if (word == "*" || word == to || (IsNumber(word) && toLayer > 0 && toLayer <= std::stoi(word)))
            return true;
    }
    return false;
}

std::string TopFolder(const fs::path& relative) {
    return relative.empty() ? std::string() : relative.begin()->string();
}

// The top folder an include names: its first component when that is a folder of the table, else
// the folder of the file it finds beside the includer or under tests/; nullopt when it finds none.
std::optional<std::string> IncludedFolder(const LayerTable& table, const fs::path& root,
                                          const fs::path& includer, const std::string& include) {
    const std::string first = TopFolder(fs::path(include));
    if (table.contains(first))
        return first;
    for (const fs::path& base : {includer.parent_path(), root / "tests"}) {
        const fs::path found = (base / include).lexically_normal();
        if (fs::is_regular_file(found))
            return TopFolder(found.lexically_relative(root));
    }
    return std::nullopt;
}

bool IsSource(const fs::path& p) {
    static const std::vector<std::string> kinds = {".h", ".hpp", ".cpp", ".cc", ".inl"};
    return std::find(kinds.begin(), kinds.end(), p.extension().string()) != kinds.end();
}

// Every include of a project file under the table's folders of `root` that the table does not allow;
// folders named "fixtures" are skipped. An angle-bracket include names a project file when its first
// component is a folder of the table; any other is a library's (<vector>, <gtest/gtest.h>).
std::vector<Violation> CheckIncludes(const fs::path& root, const LayerTable& table) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>))re");
    std::vector<Violation> found;
    for (const auto& [folder, row] : table) {
        if (!fs::is_directory(root / folder))
            continue;
        std::vector<fs::path> files;
        for (auto it = fs::recursive_directory_iterator(root / folder);
             it != fs::recursive_directory_iterator(); ++it) {
            // Fixture trees are data, such as this test's own tree of wrong includes.
            if (it->is_directory() && it->path().filename() == "fixtures")
                it.disable_recursion_pending();
            else if (it->is_regular_file() && IsSource(it->path()))
                files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file);
            int number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                std::smatch m;
                if (!std::regex_search(line, m, kInclude))
                    continue;
                const bool angle = m[2].matched;
                const std::string include = angle ? m[2].str() : m[1].str();
                if (angle && !table.contains(TopFolder(fs::path(include))))
                    continue;
                const std::optional<std::string> to = IncludedFolder(table, root, file, include);
                if (!to || !Allows(table, folder, *to))
                    found.push_back({file.lexically_relative(root).generic_string(), number, include, angle});
            }
        }
    }
    return found;
}

// Top folders of `root` holding C++ sources that the table has no row for (build trees skipped).
std::vector<std::string> FoldersWithoutRow(const fs::path& root, const LayerTable& table) {
    std::vector<std::string> missing;
    for (const auto& top : fs::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        if (!top.is_directory() || name.starts_with(".") || table.contains(name) ||
            fs::exists(top.path() / "CMakeCache.txt"))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
            if (entry.is_regular_file() && IsSource(entry.path())) {
                missing.push_back(name);
                break;
            }
        }
    }
    return missing;
}

const fs::path kSource = TAVREL_SOURCE_DIR;

class LayersTest : public ::testing::Test {
  protected:
    LayerTable table_ = ReadLayerTable(kSource / "docs/layers.md");
};

TEST_F(LayersTest, TheDocumentGivesTheOrderFromTheEngineUp) {
    ASSERT_EQ(table_.count("engine"), 1u);
    EXPECT_EQ(table_.at("engine").layer, 1);
    EXPECT_TRUE(table_.at("engine").also.empty());
    EXPECT_EQ(table_.at("framework").layer, 2);
    EXPECT_TRUE(table_.at("framework").also.empty());
    EXPECT_EQ(table_.at("data").layer, table_.at("units").layer);
    // The level's files reach the battle only through the interface it installs.
    EXPECT_LT(table_.at("level").layer, table_.at("battle").layer);
    for (const auto& [folder, row] : table_) {
        if (folder == "app" || folder == "tests" || folder == "game")
            continue;
        EXPECT_FALSE(Allows(table_, folder, "game")) << folder << " may include game/";
    }
    EXPECT_TRUE(Allows(table_, "app", "game"));
    EXPECT_TRUE(Allows(table_, "tests", "game"));
}

TEST_F(LayersTest, EveryIncludeOfTheSourcesKeepsTheOrder) {
    for (const Violation& v : CheckIncludes(kSource, table_))
        ADD_FAILURE() << v << " is not allowed by docs/layers.md";
    for (const std::string& folder : FoldersWithoutRow(kSource, table_))
        ADD_FAILURE() << folder << "/ holds sources but has no row in docs/layers.md";
}

TEST_F(LayersTest, UpwardIncludesOfAFixtureTreeAreNamedByFileAndLine) {
    const fs::path tree = fs::path(TAVREL_FIXTURES_DIR) / "layers";
    const std::vector<Violation> expected = {
        {"bench/GameBench.cpp", 2, "game/Launcher.h"},
        {"data/Table.cpp", 3, "presentation/Effects.h"},
        {"engine/core/Clock.h", 4, "framework/Game.h"},
        {"framework/Game.cpp", 3, "game/Launcher.h"},
        {"level/Script.cpp", 5, "battle/Engine.h", false},
        {"level/Script.cpp", 6, "battle/Engine.h", true},
        {"units/Unit.h", 3, "nowhere/Thing.h"},
        {"units/Unit.h", 4, "Missing.h"},
    };
    EXPECT_EQ(CheckIncludes(tree, table_), expected);
}

}  // namespace
