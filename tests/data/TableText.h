// Builds table texts for tests: a header line and rows of `columns` cells, "0" unless given.
#pragma once

#include <map>
#include <string>
#include <vector>

// Joins cells 0 to columns - 1 with commas, so keys beyond that range are ignored; a cell with a
// comma, quote or newline is quoted and its inner quotes doubled, which keeps [1,-10] one cell.
inline std::string TableRow(int columns, const std::map<int, std::string>& cells) {
    std::string line;
    for (int k = 0; k < columns; ++k) {
        if (k > 0)
            line += ",";
        auto it = cells.find(k);
        std::string cell = it == cells.end() ? "0" : it->second;
        if (cell.find_first_of(",\"\n") != std::string::npos) {
            std::string quoted = "\"";
            for (char c : cell) {
                if (c == '"')
                    quoted += '"';
                quoted += c;
            }
            cell = quoted + "\"";
        }
        line += cell;
    }
    return line + "\n";
}

inline std::string TableText(int columns, const std::vector<std::map<int, std::string>>& rows) {
    // Unnamed header cells take the default too: three columns give ID,0,0.
    std::string text = TableRow(columns, {{0, "ID"}});
    for (const auto& row : rows)
        text += TableRow(columns, row);
    return text;
}
