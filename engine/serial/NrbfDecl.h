// The binary object serialisation's calls and its array type (engine/serial/Nrbf.h describes the
// format), without the codecs: enough for a type that holds an Array, and for a unit that calls
// Serialize or Deserialize of a root whose codec is compiled elsewhere (an explicit instantiation
// declared beside the root type).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/Describe.h"

namespace engine::nrbf {

inline constexpr std::string_view kDefaultLibrary =
    "TavrelRecords, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// A single-dimensional array (X[]), as opposed to std::vector, which is a list.
template <class X>
struct Array : std::vector<X> {
    using std::vector<X>::vector;
};

// Serialises the graph under root. Nothing (and a reason) only when a count exceeds the format.
template <reflect::Described T>
std::optional<std::vector<std::uint8_t>> Serialize(const T& root, std::string* error = nullptr,
                                                   std::string_view library = kDefaultLibrary);

// Reads a graph whose root is a T. Null (and a reason) when the bytes are not such a graph;
// otherType is set when they are a sound stream whose root is a class of another name.
template <reflect::Described T>
std::shared_ptr<T> Deserialize(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                               bool* otherType = nullptr);

}  // namespace engine::nrbf
