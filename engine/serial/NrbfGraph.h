// The untyped form of a binary object stream, between the bytes and the typed objects: what the
// parser builds after checking every length, count and id against the bytes, and what the typed
// binder in Nrbf.h walks. Nothing here names a C++ type, so a file cannot make us construct one.
// Internal to the serialiser.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::nrbf::detail {

// The format's primitive type codes.
enum class Prim : std::uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

// The format's member type codes.
enum class Bt : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
    Untyped = 255,  // a class record without type information
};

// A member's or an array element's declared type. Class names are kept in canonical form (generic
// arguments without their library names), since a class is matched by name and never by library.
struct MemberType {
    Bt bt = Bt::Untyped;
    Prim prim = Prim::None;
    std::string canon;
};

struct Meta {
    std::string canon;
    std::vector<std::string> names;
    std::vector<MemberType> types;
};

// One value in a member or array slot.
struct Val {
    enum class K : std::uint8_t { Null, Prim, Ref, Node };
    K k = K::Null;
    Prim prim = Prim::None;
    std::uint64_t bits = 0;  // primitive payload, little-endian value widened
    std::int32_t ref = 0;    // K::Ref: object id
    std::uint32_t node = 0;  // K::Node: index of an inline record in Graph::nodes
};

struct Node {
    enum class K : std::uint8_t { Class, String, PrimArray, ObjArray };
    K k = K::Class;
    std::int32_t id = 0;
    std::uint32_t meta = 0;             // K::Class
    std::vector<Val> vals;              // class members in the record's order, or array elements
    std::string text;                   // K::String
    Prim prim = Prim::None;             // K::PrimArray element type
    std::uint32_t count = 0;            // K::PrimArray element count
    std::span<const std::uint8_t> raw;  // K::PrimArray elements, inside the parsed buffer
    MemberType elem;                    // K::ObjArray declared element type
};

struct Graph {
    std::vector<Node> nodes;
    std::vector<Meta> metas;
    std::unordered_map<std::int32_t, std::uint32_t> byId;
    std::int32_t rootId = 0;

    // The node a value stands for (inline or by reference), or null.
    const Node* Resolve(const Val& v) const;
};

// Parses a whole stream; the graph refers into `bytes`, which must outlive it. Nothing and a reason
// on any malformed, oversized or unsupported input.
std::optional<Graph> Parse(std::span<const std::uint8_t> bytes, std::string& error);

// "A.B`1[[C.D, Lib, Version=...]]" -> "A.B`1[[C.D]]"; empty when the name does not parse.
std::string CanonicalTypeName(std::string_view name);

std::size_t PrimSize(Prim p);

}  // namespace engine::nrbf::detail
