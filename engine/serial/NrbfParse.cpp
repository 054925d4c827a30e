#include "engine/serial/NrbfGraph.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace engine::nrbf::detail {
namespace {

enum Record : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

constexpr int kMaxDepth = 64;

struct ParseError {
    std::string what;
};

class Parser {
  public:
    explicit Parser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
        // Null runs are the only way a few bytes can stand for many slots; bound them by the file.
        slotBudget_ = bytes.size() + 65536;
    }

    Graph Run() {
        // A record takes a dozen bytes or more; reserving spares most regrowth.
        const std::size_t guess = std::min<std::size_t>(bytes_.size() / 16, 1 << 16);
        graph_.nodes.reserve(guess);
        graph_.byId.reserve(guess);
        if (U8() != SerializedStreamHeader)
            Throw("stream does not start with a header");
        graph_.rootId = I32();
        I32();  // header id
        std::int32_t major = I32();
        std::int32_t minor = I32();
        if (major != 1 || minor != 0)
            Throw(fmt::format("unsupported version {}.{}", major, minor));
        for (;;) {
            std::uint8_t tag = U8();
            if (tag == MessageEnd)
                break;
            if (tag == BinaryLibrary) {
                ReadLibrary();
                continue;
            }
            if (tag == ObjectNull || tag == MemberReference || tag == MemberPrimitiveTyped ||
                tag == ObjectNullMultiple || tag == ObjectNullMultiple256)
                Throw(fmt::format("record {} at top level", tag));
            ReadObject(tag, 0);
        }
        if (graph_.byId.find(graph_.rootId) == graph_.byId.end())
            Throw("root object missing");
        return std::move(graph_);
    }

  private:
    [[noreturn]] void Throw(std::string what) const {
        throw ParseError{fmt::format("{} (offset {})", what, pos_)};
    }
    std::size_t Left() const { return bytes_.size() - pos_; }
    void Need(std::size_t n) const {
        if (n > Left())
            Throw(fmt::format("needs {} bytes, {} left", n, Left()));
    }
    std::uint8_t U8() {
        Need(1);
        return bytes_[pos_++];
    }
    std::uint64_t Uint(std::size_t n) {
        Need(n);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= std::uint64_t(bytes_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Uint(4))); }
    std::int32_t Count(const char* what) {
        std::int32_t n = I32();
        if (n < 0)
            Throw(fmt::format("negative {}", what));
        return n;
    }
    std::string Lps() {
        std::uint32_t len = 0;
        for (int i = 0;; ++i) {
            if (i == 5)
                Throw("string length too long");
            std::uint8_t b = U8();
            len |= std::uint32_t(b & 0x7f) << (7 * i);
            if (!(b & 0x80))
                break;
        }
        if (len > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
            Throw("string length too long");
        Need(len);
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), len);
        pos_ += len;
        return s;
    }

    Prim ReadPrimCode() {
        std::uint8_t c = U8();
        switch (c) {
            case 1:
            case 2:
            case 3:
            case 5:
            case 6:
            case 7:
            case 8:
            case 9:
            case 10:
            case 11:
            case 12:
            case 13:
            case 14:
            case 15:
            case 16:
                return static_cast<Prim>(c);
            default:
                Throw(fmt::format("bad primitive type {}", c));
        }
    }

    std::uint64_t ReadPrimValue(Prim p) {
        if (p == Prim::Char) {
            // One UTF-8 encoded character.
            std::uint8_t b = U8();
            int more = b < 0x80             ? 0
                       : (b & 0xe0) == 0xc0 ? 1
                       : (b & 0xf0) == 0xe0 ? 2
                       : (b & 0xf8) == 0xf0 ? 3
                                            : -1;
            if (more < 0)
                Throw("bad char");
            std::uint32_t cp = more == 0 ? b : b & (0x3f >> more);
            for (int i = 0; i < more; ++i)
                cp = (cp << 6) | (U8() & 0x3f);
            return cp;
        }
        if (p == Prim::Decimal)
            Throw("decimal values are not supported");
        return Uint(PrimSize(p));
    }

    void ReadLibrary() {
        std::int32_t id = I32();
        Lps();
        if (!libraries_.emplace(id).second)
            Throw(fmt::format("library {} declared twice", id));
    }

    std::uint32_t AddNode(Node node) {
        if (node.id == 0)
            Throw("object id 0");
        auto index = static_cast<std::uint32_t>(graph_.nodes.size());
        if (!graph_.byId.emplace(node.id, index).second)
            Throw(fmt::format("object id {} used twice", node.id));
        graph_.nodes.push_back(std::move(node));
        return index;
    }

    MemberType ReadTypeExtra(Bt bt) {
        MemberType t;
        t.bt = bt;
        switch (bt) {
            case Bt::Primitive:
            case Bt::PrimitiveArray:
                t.prim = ReadPrimCode();
                break;
            case Bt::SystemClass:
                t.canon = Canon(Lps());
                break;
            case Bt::Class: {
                t.canon = Canon(Lps());
                std::int32_t lib = I32();
                if (!libraries_.count(lib))
                    Throw(fmt::format("unknown library {}", lib));
                break;
            }
            case Bt::String:
            case Bt::Object:
            case Bt::ObjectArray:
            case Bt::StringArray:
                break;
            default:
                Throw("bad member type");
        }
        return t;
    }

    std::string Canon(const std::string& name) {
        std::string c = CanonicalTypeName(name);
        if (c.empty())
            Throw("bad type name");
        return c;
    }

    // Class records (tags 1 to 5): metadata, then one value per member.
    std::uint32_t ReadClass(std::uint8_t tag, int depth) {
        Node node;
        node.k = Node::K::Class;
        node.id = I32();
        if (tag == ClassWithId) {
            std::int32_t metaId = I32();
            auto it = metaOf_.find(metaId);
            if (it == metaOf_.end())
                Throw(fmt::format("unknown metadata id {}", metaId));
            node.meta = it->second;
        } else {
            Meta meta;
            meta.canon = Canon(Lps());
            std::int32_t n = Count("member count");
            Need(static_cast<std::size_t>(n));
            meta.names.reserve(n);
            for (std::int32_t i = 0; i < n; ++i)
                meta.names.push_back(Lps());
            meta.types.resize(n);
            if (tag == SystemClassWithMembersAndTypes || tag == ClassWithMembersAndTypes) {
                Need(static_cast<std::size_t>(n));
                std::vector<std::uint8_t> bts(n);
                for (auto& b : bts) {
                    b = U8();
                    if (b > 7)
                        Throw(fmt::format("bad member type {}", b));
                }
                for (std::int32_t i = 0; i < n; ++i)
                    meta.types[i] = ReadTypeExtra(static_cast<Bt>(bts[i]));
            }
            if (tag == ClassWithMembers || tag == ClassWithMembersAndTypes) {
                std::int32_t lib = I32();
                if (!libraries_.count(lib))
                    Throw(fmt::format("unknown library {}", lib));
            }
            node.meta = static_cast<std::uint32_t>(graph_.metas.size());
            graph_.metas.push_back(std::move(meta));
            metaOf_[node.id] = node.meta;
        }
        // By index: reading values may grow graph_.metas.
        const std::size_t count = graph_.metas[node.meta].types.size();
        node.vals.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const MemberType& t = graph_.metas[node.meta].types[i];
            node.vals.push_back(ReadValue(t.bt, t.prim, depth));
        }
        return AddNode(std::move(node));
    }

    // A member or element value of declared type t.
    Val ReadValue(Bt bt, Prim prim, int depth) {
        Val v;
        if (bt == Bt::Primitive) {
            v.k = Val::K::Prim;
            v.prim = prim;
            v.bits = ReadPrimValue(prim);
            return v;
        }
        for (;;) {
            std::uint8_t tag = U8();
            switch (tag) {
                case BinaryLibrary:
                    ReadLibrary();
                    continue;
                case ObjectNull:
                    return v;
                case MemberReference:
                    v.k = Val::K::Ref;
                    v.ref = I32();
                    if (v.ref == 0)
                        Throw("reference to id 0");
                    return v;
                case MemberPrimitiveTyped:
                    v.k = Val::K::Prim;
                    v.prim = ReadPrimCode();
                    v.bits = ReadPrimValue(v.prim);
                    return v;
                case ObjectNullMultiple:
                case ObjectNullMultiple256:
                case MessageEnd:
                case SerializedStreamHeader:
                    Throw(fmt::format("record {} in a member", tag));
                default:
                    v.k = Val::K::Node;
                    v.node = ReadObject(tag, depth + 1);
                    return v;
            }
        }
    }

    std::uint32_t ReadObject(std::uint8_t tag, int depth) {
        if (depth > kMaxDepth)
            Throw("records nested too deeply");
        switch (tag) {
            case ClassWithId:
            case SystemClassWithMembers:
            case ClassWithMembers:
            case SystemClassWithMembersAndTypes:
            case ClassWithMembersAndTypes:
                return ReadClass(tag, depth);
            case BinaryObjectString: {
                Node node;
                node.k = Node::K::String;
                node.id = I32();
                node.text = Lps();
                return AddNode(std::move(node));
            }
            case ArraySinglePrimitive: {
                Node node;
                node.k = Node::K::PrimArray;
                node.id = I32();
                std::int32_t n = Count("array length");
                node.prim = ReadPrimCode();
                if (node.prim == Prim::Char || node.prim == Prim::Decimal)
                    Throw("unsupported primitive array");
                std::size_t size = PrimSize(node.prim) * static_cast<std::size_t>(n);
                Need(size);
                node.count = static_cast<std::uint32_t>(n);
                node.raw = bytes_.subspan(pos_, size);
                pos_ += size;
                return AddNode(std::move(node));
            }
            case ArraySingleObject:
            case ArraySingleString: {
                Node node;
                node.k = Node::K::ObjArray;
                node.id = I32();
                node.elem.bt = tag == ArraySingleString ? Bt::String : Bt::Object;
                std::int32_t n = Count("array length");
                ReadElements(node, n, depth);
                return AddNode(std::move(node));
            }
            case BinaryArray: {
                Node node;
                node.id = I32();
                std::uint8_t shape = U8();
                std::int32_t rank = I32();
                // Single-dimensional arrays (plain or jagged) with a zero lower bound only.
                if ((shape != 0 && shape != 1) || rank != 1)
                    Throw("unsupported array shape");
                std::int32_t n = Count("array length");
                std::uint8_t bt = U8();
                if (bt > 7)
                    Throw(fmt::format("bad element type {}", bt));
                node.elem = ReadTypeExtra(static_cast<Bt>(bt));
                if (node.elem.bt == Bt::Primitive) {
                    if (node.elem.prim == Prim::Char || node.elem.prim == Prim::Decimal)
                        Throw("unsupported primitive array");
                    node.k = Node::K::PrimArray;
                    node.prim = node.elem.prim;
                    std::size_t size = PrimSize(node.prim) * static_cast<std::size_t>(n);
                    Need(size);
                    node.count = static_cast<std::uint32_t>(n);
                    node.raw = bytes_.subspan(pos_, size);
                    pos_ += size;
                } else {
                    node.k = Node::K::ObjArray;
                    ReadElements(node, n, depth);
                }
                return AddNode(std::move(node));
            }
            default:
                Throw(fmt::format("unknown record {}", tag));
        }
    }

    void ReadElements(Node& node, std::int32_t n, int depth) {
        if (static_cast<std::size_t>(n) > slotBudget_)
            Throw("array longer than the file allows");
        slotBudget_ -= static_cast<std::size_t>(n);
        node.vals.reserve(static_cast<std::size_t>(n));
        while (node.vals.size() < static_cast<std::size_t>(n)) {
            std::size_t left = static_cast<std::size_t>(n) - node.vals.size();
            Need(1);
            std::uint8_t tag = bytes_[pos_];
            if (tag == ObjectNullMultiple || tag == ObjectNullMultiple256) {
                ++pos_;
                std::int32_t nulls = tag == ObjectNullMultiple ? Count("null count") : U8();
                if (static_cast<std::size_t>(nulls) > left)
                    Throw("null run past the array's end");
                node.vals.resize(node.vals.size() + static_cast<std::size_t>(nulls));
                continue;
            }
            node.vals.push_back(ReadValue(Bt::Untyped, Prim::None, depth));
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::size_t slotBudget_ = 0;
    Graph graph_;
    std::unordered_map<std::int32_t, std::uint32_t> metaOf_;
    std::unordered_set<std::int32_t> libraries_;
};

// Parses one type name from s at pos; appends the canonical form to out.
bool ParseTypeName(std::string_view s, std::size_t& pos, std::string& out, int depth) {
    if (depth > 16)
        return false;
    std::size_t start = pos;
    while (pos < s.size() && s[pos] != '[' && s[pos] != ',' && s[pos] != ']')
        ++pos;
    if (pos == start)
        return false;
    out.append(s.substr(start, pos - start));
    if (pos + 1 < s.size() && s[pos] == '[' && s[pos + 1] == '[') {
        out += '[';
        ++pos;
        for (bool first = true;; first = false) {
            if (pos >= s.size() || s[pos] != '[')
                return false;
            ++pos;
            if (!first)
                out += ',';
            out += '[';
            if (!ParseTypeName(s, pos, out, depth + 1))
                return false;
            if (pos < s.size() && s[pos] == ',') {
                // The argument's library: skipped, since classes are matched by name only.
                while (pos < s.size() && s[pos] != ']' && s[pos] != '[')
                    ++pos;
            }
            if (pos >= s.size() || s[pos] != ']')
                return false;
            ++pos;
            out += ']';
            if (pos < s.size() && s[pos] == ',') {
                ++pos;
                continue;
            }
            if (pos < s.size() && s[pos] == ']') {
                ++pos;
                out += ']';
                break;
            }
            return false;
        }
    }
    while (pos + 1 < s.size() && s[pos] == '[' && s[pos + 1] == ']') {
        out += "[]";
        pos += 2;
    }
    return true;
}

}  // namespace

std::size_t PrimSize(Prim p) {
    switch (p) {
        case Prim::Boolean:
        case Prim::Byte:
        case Prim::SByte:
            return 1;
        case Prim::Int16:
        case Prim::UInt16:
        case Prim::Char:
            return 2;
        case Prim::Int32:
        case Prim::UInt32:
        case Prim::Single:
            return 4;
        case Prim::Int64:
        case Prim::UInt64:
        case Prim::Double:
        case Prim::TimeSpan:
        case Prim::DateTime:
            return 8;
        default:
            return 0;
    }
}

std::string CanonicalTypeName(std::string_view name) {
    std::string out;
    std::size_t pos = 0;
    if (!ParseTypeName(name, pos, out, 0) || pos != name.size())
        return {};
    return out;
}

const Node* Graph::Resolve(const Val& v) const {
    if (v.k == Val::K::Node)
        return &nodes[v.node];
    if (v.k != Val::K::Ref)
        return nullptr;
    auto it = byId.find(v.ref);
    return it == byId.end() ? nullptr : &nodes[it->second];
}

std::optional<Graph> Parse(std::span<const std::uint8_t> bytes, std::string& error) {
    try {
        return Parser(bytes).Run();
    } catch (const ParseError& e) {
        error = e.what;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    return std::nullopt;
}

}  // namespace engine::nrbf::detail
