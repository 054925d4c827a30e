// The line-by-line CSV reader that the auxiliary lists load through: each line is cut into cells by
// the reader's matching rule (a hand-written equivalent of one look-behind regular expression), the
// header line's column names are matched to the described fields of a row class, and every following
// line fills one new row. One instance per parse; main thread only.
//
// Matching rule, per line: a plain cell starts at the line's start or after a comma and runs to the
// next comma or the line's end without meeting a quote; a quoted cell starts at the line's start or
// after a comma-quote pair and runs to the first quote that is not doubled (doubled quotes stay
// doubled). Lines never span line breaks. So a line that begins with a quoted cell yields an empty
// first cell, and a quoted cell preceded by a blank yields no cell; both are kept as they come.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Text.h"
#include "engine/reflect/Describe.h"
#include "framework/ExcelImportUtils.h"

namespace csv_detail {

std::string_view Trim(std::string_view s);
std::string ToLowerAscii(std::string_view s);
// False when the cell does not convert (ListCellReader's rules); the target is then left as it was.
template <class M>
bool ConvertCell(std::string_view cell, M& out) {
    return engine::reflect::VisitValue(out, ListCellReader(cell));
}

// The fields whose kind the cells are read into; any other is left at its empty value.
template <class M>
concept Convertible =
    (engine::reflect::KindOf<M>() != engine::reflect::ValueKind::Other) || std::is_same_v<M, engine::ColorF>;

}  // namespace csv_detail

class CSV {
  public:
    // Constructs a reader, loads `text` and reads the rows after header line `startLine`.
    template <engine::reflect::Described T>
    static std::vector<T> Parse(std::string_view text, std::size_t startLine) {
        CSV reader;
        reader.loadData(text);
        return reader.GetDataList<T>(startLine);
    }

    void loadData(std::string_view data);

    // Throws std::out_of_range when the header line does not exist or a line has more cells than it.
    template <engine::reflect::Described T>
    std::vector<T> GetDataList(std::size_t startLine);

    // The cells of each line, as the matching rule cut them.
    const std::vector<std::vector<std::string>>& Lines() const { return _arrayData; }

    // The cells of one line.
    static std::vector<std::string> SplitLine(std::string_view line);

  private:
    std::vector<std::vector<std::string>> _arrayData;
};

template <engine::reflect::Described T>
std::vector<T> CSV::GetDataList(std::size_t startLine) {
    using Setter = std::function<bool(T&, std::string_view)>;
    struct Slot {
        Setter set;
        std::string_view fieldName;
    };
    if (startLine >= _arrayData.size())
        throw std::out_of_range("CSV header line does not exist");
    std::vector<std::string>& header = _arrayData[startLine];
    for (std::string& cell : header)
        cell = csv_detail::ToLowerAscii(csv_detail::Trim(cell));
    std::vector<Slot> slots(header.size());
    engine::reflect::ForEachField<T>([&](const auto& field) {
        const std::string lowered = csv_detail::ToLowerAscii(field.name);
        for (std::size_t j = 0; j < header.size(); ++j) {
            if (header[j] != lowered)
                continue;
            using M = typename std::remove_cvref_t<decltype(field)>::Type;
            auto ptr = field.ptr;
            slots[j].fieldName = field.name;
            slots[j].set = [ptr](T& row, std::string_view cell) {
                if constexpr (csv_detail::Convertible<M>) {
                    return csv_detail::ConvertCell(cell, row.*ptr);
                } else {
                    row.*ptr = M{};
                    return true;
                }
            };
            break;
        }
    });
    std::vector<T> result;
    for (std::size_t i = startLine + 1; i < _arrayData.size(); ++i) {
        const std::vector<std::string>& line = _arrayData[i];
        if (line.size() > slots.size())
            throw std::out_of_range(fmt::format("CSV line {0} is wider than its header", i + 1));
        T row{};
        for (std::size_t j = 0; j < line.size(); ++j) {
            if (!slots[j].set)
                continue;
            std::string_view cell = csv_detail::Trim(line[j]);
            if (!slots[j].set(row, cell)) {
                engine::Log::Error(fmt::format("Csv Parse Error. Type:{0} Field:{1} Line:{2} Val:{3}",
                                               engine::ShortName(engine::reflect::Describe<T>::FullName),
                                               slots[j].fieldName, i + 1, cell));
            }
        }
        result.push_back(std::move(row));
    }
    return result;
}
