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

inline constexpr std::uint32_t kNoNode = 0xffffffffu;

// One value in a member or array slot.
struct Val {
    enum class K : std::uint8_t { Null, Prim, Ref, Node };
    // K::Prim: the payload, little-endian value widened; K::Ref: the object id (as uint32)
    std::uint64_t bits = 0;
    // K::Node: index of an inline record in Graph::nodes; K::Ref: the record the id names once the
    // whole stream is read, or kNoNode when no record has it.
    std::uint32_t node = kNoNode;
    K k = K::Null;
    Prim prim = Prim::None;
};

// Records hold no storage of their own: values live in Graph::vals, texts and primitive elements
// stay inside the parsed buffer.
struct Node {
    enum class K : std::uint8_t { Class, String, PrimArray, ObjArray };
    K k = K::Class;
    Prim prim = Prim::None;  // K::PrimArray element type
    std::int32_t id = 0;
    std::uint32_t meta = 0;              // K::Class: index in Graph::metas; K::ObjArray: in Graph::elems
    std::uint32_t first = 0;             // K::Class, K::ObjArray: first value in Graph::vals
    std::uint32_t count = 0;             // values (K::Class, K::ObjArray) or elements (K::PrimArray)
    std::uint32_t size = 0;              // K::String, K::PrimArray: bytes at data
    const std::uint8_t* data = nullptr;  // K::String: UTF-8 text; K::PrimArray: elements
};

struct Graph {
    std::vector<Node> nodes;
    std::vector<Val> vals;
    std::vector<Meta> metas;
    std::vector<MemberType> elems;  // declared element types of object arrays
    std::int32_t rootId = 0;
    std::uint32_t root = 0;  // index of the root record

    // The node a value stands for (inline or by reference), or null.
    const Node* Resolve(const Val& v) const {
        if ((v.k != Val::K::Node && v.k != Val::K::Ref) || v.node == kNoNode)
            return nullptr;
        return &nodes[v.node];
    }
    std::int32_t RefId(const Val& v) const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v.bits));
    }
    std::span<const Val> Vals(const Node& n) const { return {vals.data() + n.first, n.count}; }
    std::string_view Text(const Node& n) const { return {reinterpret_cast<const char*>(n.data), n.size}; }
    std::span<const std::uint8_t> Raw(const Node& n) const { return {n.data, n.size}; }
    const MemberType& Elem(const Node& n) const { return elems[n.meta]; }
};

// Parses a whole stream; the graph refers into `bytes`, which must outlive it. Nothing and a reason
// on any malformed, oversized or unsupported input.
std::optional<Graph> Parse(std::span<const std::uint8_t> bytes, std::string& error);

// Hands a graph's arrays back once the caller is done with it, so that the next Parse on this
// thread fills them again: otherwise each read's arrays land on pages the allocator has only just
// given back to the system, and faulting them in again costs as much as the parse. Kept only up to
// a bounded size; a Parse that finds none (another read still holds them) allocates its own.
void Recycle(Graph&& graph);

// "A.B`1[[C.D, Lib, Version=...]]" -> "A.B`1[[C.D]]"; empty when the name does not parse.
std::string CanonicalTypeName(std::string_view name);

std::size_t PrimSize(Prim p);

}  // namespace engine::nrbf::detail
