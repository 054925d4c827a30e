/*
 * Turns the bytes of a binary object stream into a Graph in one forward pass, checking each
 * length, count and id before relying on it. Parse builds a Parser for the call; its Run reads the
 * header, then top-level records until the end marker, and ReadObject, ReadClass, ReadValue and
 * ReadElements call each other for nested ones. Finished records are registered by id, so
 * references can be filled in only after the last record. Failures are thrown as ParseError and
 * turned into a message in Parse. A thread-local spare carries array storage from one read to the
 * next: Run takes it, Recycle and the end of Run refill it.
 */
#include "engine/serial/NrbfGraph.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace engine::nrbf::detail {
namespace {

// The byte that opens each record. Unscoped, so that a raw tag byte can be compared and switched
// on without a cast, and an unknown one is still a number to put in the error.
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

// The deepest level ReadObject accepts, counting top-level records as 0; it bounds the recursion
// and so the stack. Only inline nesting counts: a long list linked by references stays shallow.
constexpr int kMaxDepth = 64;

// Object ids to record indices: open addressing over a power-of-two table, id 0 (never a valid id)
// marking a free slot. Ids are whatever the file says, so the hash mixes their high bits.
class IdTable {
  public:
    struct Slot {
        std::int32_t id = 0;
        std::uint32_t value = 0;
    };
    // Starts empty with room for n ids, in `buffer`'s storage when it is large enough.
    void Reset(std::vector<Slot>&& buffer, std::size_t n) {
        // The table gets at least two slots per expected id: 100 ids need 200, so 64 doubles to
        // 256. The size has to stay a power of two, because Index uses size - 1 as a mask.
        std::size_t size = 64;
        while (size < 2 * n)
            size *= 2;
        slots_ = std::move(buffer);
        slots_.assign(size, Slot{});
        // Leaves the top log2(size) bits of the 64-bit product in Index: 64 slots give a shift of
        // 58, which keeps 6 bits.
        shift_ = 64 - std::countr_zero(size);
        used_ = 0;
    }
    // Leaves the table without slots, so it comes after the last lookup.
    std::vector<Slot> Release() { return std::move(slots_); }
    // False when the id is already there or is 0.
    bool Insert(std::int32_t id, std::uint32_t value) {
        if (id == 0)
            return false;
        // At least half the slots stay free. Index relies on this, since its probe stops only at
        // the id itself or at a free slot. A table that was never Reset has no slots and gets its
        // first ones here.
        if (2 * (used_ + 1) > slots_.size())
            Grow();
        Slot& s = slots_[Index(id)];
        if (s.id == id)
            return false;
        s = {id, value};
        ++used_;
        return true;
    }
    // Like Insert, but an id that is already there takes the new value; id 0 is ignored.
    void Assign(std::int32_t id, std::uint32_t value) {
        if (id != 0 && !Insert(id, value))
            slots_[Index(id)].value = value;
    }
    // kNoNode stands for "not found", both for id 0 and for a table that has no slots yet.
    std::uint32_t Find(std::int32_t id) const {
        if (id == 0 || slots_.empty())
            return kNoNode;
        const Slot& s = slots_[Index(id)];
        return s.id == id ? s.value : kNoNode;
    }
    std::size_t Capacity() const { return slots_.capacity(); }

  private:
    // The slot holding id, or the free slot where it would go. Needs a table with slots, hence the
    // checks in Insert and Find.
    std::size_t Index(std::int32_t id) const {
        const std::size_t mask = slots_.size() - 1;
        // Writers number records in sequence, so a run of 64 neighbouring ids keeps neighbouring
        // slots (eight to a cache line) and only the runs are scattered, by their high bits.
        const auto u = static_cast<std::uint32_t>(id);
        // Ids 64 to 127 all have u >> 6 equal to 1, so they share one offset and differ only by u
        // itself, landing side by side; the mask wraps a run at the table's end.
        std::size_t i = (u + static_cast<std::size_t>(
                                 (static_cast<std::uint64_t>(u >> 6) * 0x9E3779B97F4A7C15ull) >> shift_)) &
                        mask;
        while (slots_[i].id != 0 && slots_[i].id != id)
            i = (i + 1) & mask;
        return i;
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
        // Has to follow the resize and precede the loop below: Index depends on both the new size
        // and the new shift, and the old positions mean nothing in the larger table.
        shift_ = 64 - std::countr_zero(slots_.size());
        for (const Slot& s : old)
            if (s.id != 0)
                slots_[Index(s.id)] = s;
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    int shift_ = 64;
};

// The arrays of the last graph read on this thread, for the next read (see Recycle).
struct Spare {
    Graph graph;
    std::vector<IdTable::Slot> ids;
};
// One per thread, so it needs no lock; a graph recycled on another thread serves that thread's
// reads.
thread_local Spare tSpare;

// Beyond this, a graph's arrays go back to the allocator: one large read should not pin its memory.
constexpr std::size_t kMaxSpareBytes = 16u << 20;

// Carries a message from Throw up to Parse, which catches it.
struct ParseError {
    std::string what;
};

class Parser {
  public:
    // The budget covers all object arrays of the stream together: a 100-byte stream may declare
    // 65,636 slots in total.
    explicit Parser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
        // Null runs are the only way a few bytes can stand for many slots; bound them by the file.
        slotBudget_ = bytes.size() + 65536;
    }

    Graph Run() {
        // A record takes a dozen bytes or more; reserving spares most regrowth.
        const std::size_t guess = std::min<std::size_t>(bytes_.size() / 16, 1 << 16);
        // A spare is taken, not shared: a read that starts while another holds it finds none.
        graph_.nodes = std::move(tSpare.graph.nodes);
        graph_.vals = std::move(tSpare.graph.vals);
        graph_.metas = std::move(tSpare.graph.metas);
        graph_.elems = std::move(tSpare.graph.elems);
        // Recycle leaves old nodes and values in place, and those nodes point into an earlier
        // buffer, so they have to go before anything is added. Clearing keeps the capacity.
        graph_.nodes.clear();
        graph_.vals.clear();
        graph_.metas.clear();
        graph_.elems.clear();
        graph_.nodes.reserve(guess);
        graph_.vals.reserve(2 * guess);
        byId_.Reset(std::move(tSpare.ids), guess);
        if (U8() != SerializedStreamHeader)
            Throw("stream does not start with a header");
        // The header's fields come in a fixed order: root id, header id, major, minor. The header
        // id is read only to step over it.
        graph_.rootId = I32();
        I32();  // header id
        std::int32_t major = I32();
        std::int32_t minor = I32();
        if (major != 1 || minor != 0)
            Throw(fmt::format("unsupported version {}.{}", major, minor));
        // Only the end marker leaves this loop; a stream that stops without one fails in U8. Bytes
        // after the marker are not looked at.
        for (;;) {
            std::uint8_t tag = U8();
            if (tag == MessageEnd)
                break;
            if (tag == BinaryLibrary) {
                ReadLibrary();
                continue;
            }
            // These stand for a value in a member or element slot, and at the top level there is
            // no slot to put them in.
            if (tag == ObjectNull || tag == MemberReference || tag == MemberPrimitiveTyped ||
                tag == ObjectNullMultiple || tag == ObjectNullMultiple256)
                Throw(fmt::format("record {} at top level", tag));
            // The returned index is not needed: a top-level record is reached through its id, as
            // the root or by reference.
            ReadObject(tag, 0);
        }
        // A root id of 0 ends here too, since Find gives kNoNode for it.
        graph_.root = byId_.Find(graph_.rootId);
        if (graph_.root == kNoNode)
            Throw("root object missing");
        // References may point forward, so they are resolved once every record is in.
        for (Val& v : graph_.vals)
            if (v.k == Val::K::Ref)
                v.node = byId_.Find(graph_.RefId(v));
        // The id table is private to the parser, so it goes back here, while the graph's arrays
        // return only when the caller passes them to Recycle. A parse that throws gives nothing
        // back.
        if (byId_.Capacity() * sizeof(IdTable::Slot) <= kMaxSpareBytes)
            tSpare.ids = byId_.Release();
        // graph_ is a member, so without the move it would be copied.
        return std::move(graph_);
    }

  private:
    // The offset is where reading stood when the problem was noticed, often just past the
    // offending field.
    [[noreturn]] void Throw(std::string what) const {
        throw ParseError{fmt::format("{} (offset {})", what, pos_)};
    }
    std::size_t Left() const { return bytes_.size() - pos_; }
    // Compares with what is left rather than adding n to pos_, so a huge n cannot wrap around.
    // pos_ never passes the end, so Left cannot underflow.
    void Need(std::size_t n) const {
        if (n > Left())
            Throw(fmt::format("needs {} bytes, {} left", n, Left()));
    }
    std::uint8_t U8() {
        Need(1);
        return bytes_[pos_++];
    }
    // Puts the bytes together lowest first, whatever the host's byte order or the alignment: 2C 01
    // 00 00 gives 0x2C + 0x01 * 256 = 300.
    template <std::size_t N>
    std::uint64_t UintN() {
        Need(N);
        const std::uint8_t* p = bytes_.data() + pos_;
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < N; ++i)
            v |= std::uint64_t(p[i]) << (8 * i);
        pos_ += N;
        return v;
    }
    // Values are zero-extended, not sign-extended: an Int16 of -1 comes back as 0xFFFF, and a
    // Double as its bit pattern. The reader of Val::bits narrows by Val::prim.
    std::uint64_t Uint(std::size_t n) {
        switch (n) {
            case 1:
                return UintN<1>();
            case 2:
                return UintN<2>();
            case 4:
                return UintN<4>();
            case 8:
                return UintN<8>();
            default:
                Need(n);
                pos_ += n;
                return 0;
        }
    }
    std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(UintN<4>())); }
    // Refusing negatives here lets callers cast to size_t; -1 would otherwise become an enormous
    // count.
    std::int32_t Count(const char* what) {
        std::int32_t n = I32();
        if (n < 0)
            Throw(fmt::format("negative {}", what));
        return n;
    }
    std::string Lps() { return std::string(LpsView()); }
    // The length comes in groups of seven bits, lowest first, with the top bit set while more
    // follow: AC 02 is 0x2C + 2 * 128 = 300. At most five bytes are taken. The view points into
    // the input buffer; Lps makes a copy.
    std::string_view LpsView() {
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
        std::string_view s(reinterpret_cast<const char*>(bytes_.data() + pos_), len);
        pos_ += len;
        return s;
    }

    // Lists the codes one by one because 4 is a gap in the range, so the cast always gives a named
    // Prim. Decimal passes here and is refused where its value or array would be read.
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

    // Chars take one to four bytes in the stream, so they are decoded here instead of going
    // through PrimSize, which gives 2 for them.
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
            // The mask drops the length bits of the lead byte. For E2 82 AC, more is 2 and the
            // mask 0x0F, leaving 2; the next bytes make it 2 * 64 + 2 = 130, then 130 * 64 + 44 =
            // 8364, or 0x20AC.
            std::uint32_t cp = more == 0 ? b : b & (0x3f >> more);
            for (int i = 0; i < more; ++i)
                cp = (cp << 6) | (U8() & 0x3f);
            return cp;
        }
        if (p == Prim::Decimal)
            Throw("decimal values are not supported");
        return Uint(PrimSize(p));
    }

    // Keeps only the id, to check the library ids that classes give. The name is read to get past
    // it.
    void ReadLibrary() {
        std::int32_t id = I32();
        Lps();
        if (!libraries_.emplace(id).second)
            Throw(fmt::format("library {} declared twice", id));
    }

    // Called once a record has been read in full, so records nested in it come first in
    // Graph::nodes: a class holding one inline string gets index 1 and the string index 0. The
    // root is therefore found by id, not by position.
    std::uint32_t AddNode(const Node& node) {
        if (node.id == 0)
            Throw("object id 0");
        auto index = static_cast<std::uint32_t>(graph_.nodes.size());
        if (!byId_.Insert(node.id, index))
            Throw(fmt::format("object id {} used twice", node.id));
        graph_.nodes.push_back(node);
        return index;
    }

    // A record's values lie side by side in Graph::vals: their slots are taken (as nulls) before
    // they are read, and records nested in them take theirs after.
    void TakeSlots(Node& node, std::size_t count) {
        // If a class with two members takes slots 10 and 11, an array of three nested in it takes
        // 12 to 14, and the class's own two stay adjacent.
        node.first = static_cast<std::uint32_t>(graph_.vals.size());
        node.count = static_cast<std::uint32_t>(count);
        graph_.vals.resize(graph_.vals.size() + count);
    }

    // Reads what follows a type code: a primitive code, a class name, or a class name and library
    // id. The other accepted codes have nothing after them, so nothing is consumed.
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
        // Checked before the metadata is stored, because metaOf_.Assign would silently skip id 0.
        if (node.id == 0)
            Throw("object id 0");
        // This record has no names or types of its own but gives the id of an earlier record that
        // has them. Only records that brought metadata are in metaOf_, so the id of another
        // ClassWithId record is refused.
        if (tag == ClassWithId) {
            std::int32_t metaId = I32();
            node.meta = metaOf_.Find(metaId);
            if (node.meta == kNoNode)
                Throw(fmt::format("unknown metadata id {}", metaId));
        } else {
            Meta meta;
            meta.canon = Canon(Lps());
            std::int32_t n = Count("member count");
            // Each name takes at least its length byte, so a count above the bytes left cannot be
            // right. Checking it first keeps a false count from sizing the allocations below.
            Need(static_cast<std::size_t>(n));
            meta.names.reserve(n);
            for (std::int32_t i = 0; i < n; ++i)
                meta.names.push_back(Lps());
            // Every member starts as Untyped. For records without type information it stays so,
            // and ReadValue then expects a tagged record for each.
            meta.types.resize(n);
            if (tag == SystemClassWithMembersAndTypes || tag == ClassWithMembersAndTypes) {
                Need(static_cast<std::size_t>(n));
                std::vector<std::uint8_t> bts(n);
                for (auto& b : bts) {
                    b = U8();
                    // Keeps the cast below within the codes a stream may use; 255 is Untyped,
                    // which is ours and not the stream's.
                    if (b > 7)
                        Throw(fmt::format("bad member type {}", b));
                }
                // A second pass, because all the type codes come first and their extra data
                // follows in the same order.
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
            // Done before the members are read, so that a member can hold another object of the
            // same class by this id, as the next item of an inline list does.
            metaOf_.Assign(node.id, node.meta);
        }
        // By index: reading values may grow graph_.metas.
        const std::size_t count = graph_.metas[node.meta].types.size();
        TakeSlots(node, count);
        for (std::size_t i = 0; i < count; ++i) {
            const MemberType& t = graph_.metas[node.meta].types[i];
            const Bt bt = t.bt;
            const Prim prim = t.prim;
            ReadValue(node.first + i, bt, prim, depth);
        }
        // The record gets its index only now, so a member that refers back to it cannot be
        // resolved while it is read; the end of Run does that.
        return AddNode(node);
    }

    // A member or element value of declared type t.
    // Reads a member or element value of declared type bt into its slot, a null until then. The
    // slot is taken by index once any record the value holds has been read (reading it may move
    // Graph::vals), and written in place: a value assembled elsewhere and copied in stalls on its own
    // partial stores.
    void ReadValue(std::size_t at, Bt bt, Prim prim, int depth) {
        // A declared primitive is stored bare, without a tag. For other declared types the tag
        // alone decides what is read, and the declared type stays in the graph for its user to
        // compare.
        if (bt == Bt::Primitive) {
            const std::uint64_t bits = ReadPrimValue(prim);
            Val& v = graph_.vals[at];
            v.k = Val::K::Prim;
            v.prim = prim;
            v.bits = bits;
            return;
        }
        // Goes round again only after a library record, which may come just before the value that
        // needs it.
        for (;;) {
            std::uint8_t tag = U8();
            switch (tag) {
                case BinaryLibrary:
                    ReadLibrary();
                    continue;
                // The slot was a null from the moment it was taken.
                case ObjectNull:
                    return;
                case MemberReference: {
                    const std::int32_t ref = I32();
                    if (ref == 0)
                        Throw("reference to id 0");
                    Val& v = graph_.vals[at];
                    v.k = Val::K::Ref;
                    // Through uint32 so that a negative id is not sign-extended: -1 is kept as
                    // 0xFFFFFFFF and RefId turns it back. The node index stays kNoNode until the
                    // end of Run.
                    v.bits = static_cast<std::uint32_t>(ref);
                    return;
                }
                case MemberPrimitiveTyped: {
                    const Prim p = ReadPrimCode();
                    const std::uint64_t bits = ReadPrimValue(p);
                    Val& v = graph_.vals[at];
                    v.k = Val::K::Prim;
                    v.prim = p;
                    v.bits = bits;
                    return;
                }
                // A null run covers several slots and this method fills one, so runs are handled
                // in ReadElements before it gets here.
                case ObjectNullMultiple:
                case ObjectNullMultiple256:
                case MessageEnd:
                case SerializedStreamHeader:
                    Throw(fmt::format("record {} in a member", tag));
                default: {
                    const std::uint32_t node = ReadObject(tag, depth + 1);
                    Val& v = graph_.vals[at];
                    v.k = Val::K::Node;
                    v.node = node;
                    return;
                }
            }
        }
    }

    // Reads the rest of a record whose tag has been consumed and returns its index in
    // Graph::nodes.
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
                std::string_view text = LpsView();
                // No copy is made: the node points at the text in the caller's buffer.
                node.data = reinterpret_cast<const std::uint8_t*>(text.data());
                node.size = static_cast<std::uint32_t>(text.size());
                return AddNode(node);
            }
            case ArraySinglePrimitive: {
                Node node;
                node.k = Node::K::PrimArray;
                node.id = I32();
                std::int32_t n = Count("array length");
                node.prim = ReadPrimCode();
                // TakeRaw needs elements of a fixed size. Chars vary in length in the stream, and
                // PrimSize gives 0 for Decimal.
                if (node.prim == Prim::Char || node.prim == Prim::Decimal)
                    Throw("unsupported primitive array");
                TakeRaw(node, n);
                return AddNode(node);
            }
            case ArraySingleObject:
            case ArraySingleString: {
                Node node;
                node.k = Node::K::ObjArray;
                node.id = I32();
                MemberType elem;
                elem.bt = tag == ArraySingleString ? Bt::String : Bt::Object;
                AddElem(node, std::move(elem));
                std::int32_t n = Count("array length");
                ReadElements(node, n, depth);
                return AddNode(node);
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
                MemberType elem = ReadTypeExtra(static_cast<Bt>(bt));
                // Gives the same kind of node as ArraySinglePrimitive, so the graph's user sees
                // one form of primitive array.
                if (elem.bt == Bt::Primitive) {
                    if (elem.prim == Prim::Char || elem.prim == Prim::Decimal)
                        Throw("unsupported primitive array");
                    node.k = Node::K::PrimArray;
                    node.prim = elem.prim;
                    TakeRaw(node, n);
                } else {
                    node.k = Node::K::ObjArray;
                    AddElem(node, std::move(elem));
                    ReadElements(node, n, depth);
                }
                return AddNode(node);
            }
            default:
                Throw(fmt::format("unknown record {}", tag));
        }
    }

    // Expects node.prim to be set and n to come from Count. Three Int32 elements take 12 bytes.
    // They stay little-endian in the buffer and may start at any address, so they should not be
    // read through a pointer to the element type.
    void TakeRaw(Node& node, std::int32_t n) {
        std::size_t size = PrimSize(node.prim) * static_cast<std::size_t>(n);
        Need(size);
        node.count = static_cast<std::uint32_t>(n);
        node.size = static_cast<std::uint32_t>(size);
        node.data = bytes_.data() + pos_;
        pos_ += size;
    }

    void AddElem(Node& node, MemberType elem) {
        node.meta = static_cast<std::uint32_t>(graph_.elems.size());
        graph_.elems.push_back(std::move(elem));
    }

    void ReadElements(Node& node, std::int32_t n, int depth) {
        // Checked before the slots are allocated. What an array takes is not given back, so many
        // arrays cannot together exceed what one may not.
        if (static_cast<std::size_t>(n) > slotBudget_)
            Throw("array longer than the file allows");
        slotBudget_ -= static_cast<std::size_t>(n);
        TakeSlots(node, static_cast<std::size_t>(n));
        std::size_t i = 0;
        while (i < node.count) {
            const std::size_t left = node.count - i;
            Need(1);
            // Only looks at the tag: a null run is consumed here, while ReadValue reads the tag of
            // any other value itself.
            std::uint8_t tag = bytes_[pos_];
            if (tag == ObjectNullMultiple || tag == ObjectNullMultiple256) {
                ++pos_;
                // The short form has its count in one byte, the long one in four. In an array of
                // 10, one string and a run of 9 move i from 0 to 1 and then to 10; the skipped
                // slots are already nulls.
                std::int32_t nulls = tag == ObjectNullMultiple ? Count("null count") : U8();
                if (static_cast<std::size_t>(nulls) > left)
                    Throw("null run past the array's end");
                i += static_cast<std::size_t>(nulls);
                continue;
            }
            // Untyped makes ReadValue expect a tag. Arrays with a primitive element type never
            // come here, as TakeRaw handles them.
            ReadValue(node.first + i, Bt::Untyped, Prim::None, depth);
            ++i;
        }
    }

    std::span<const std::uint8_t> bytes_;
    // Next byte to read; never beyond the end of bytes_.
    std::size_t pos_ = 0;
    std::size_t slotBudget_ = 0;
    Graph graph_;
    // Object id to index in Graph::nodes.
    IdTable byId_;
    // Object id to index in Graph::metas, for class records that brought their own metadata. Not
    // Reset by Run, so it allocates only at the first such record.
    IdTable metaOf_;
    std::unordered_set<std::int32_t> libraries_;
};

// Parses one type name from s at pos; appends the canonical form to out.
bool ParseTypeName(std::string_view s, std::size_t& pos, std::string& out, int depth) {
    // Bounds the recursion for generic arguments within generic arguments.
    if (depth > 16)
        return false;
    std::size_t start = pos;
    while (pos < s.size() && s[pos] != '[' && s[pos] != ',' && s[pos] != ']')
        ++pos;
    if (pos == start)
        return false;
    out.append(s.substr(start, pos - start));
    // A double bracket opens generic arguments, while "[]" is an array suffix and is left to the
    // loop at the end. "D`2[[K, L],[V, L]]" becomes "D`2[[K],[V]]", each argument going through a
    // recursive call.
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
    // Takes jagged suffixes such as "[][]". For "[,]" it stops short, and the caller then refuses
    // the name because of what is left.
    while (pos + 1 < s.size() && s[pos] == '[' && s[pos + 1] == ']') {
        out += "[]";
        pos += 2;
    }
    return true;
}

}  // namespace

// Bytes per value, or 0 for None and Decimal. For Char it is the width of a decoded UTF-16 unit,
// not its length in the stream.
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
    // The whole name has to be used up. A library after the outermost name, as in "A.B, Lib",
    // stops the parse at the comma and gives an empty result; only generic arguments may carry
    // one.
    if (!ParseTypeName(name, pos, out, 0) || pos != name.size())
        return {};
    return out;
}

void Recycle(Graph&& graph) {
    // Counts capacity, not size, since capacity is the memory that would be held.
    const std::size_t bytes = graph.nodes.capacity() * sizeof(Node) + graph.vals.capacity() * sizeof(Val) +
                              graph.metas.capacity() * sizeof(Meta) +
                              graph.elems.capacity() * sizeof(MemberType);
    // Nothing has been moved out at this point, so the arrays are freed along with the caller's
    // graph.
    if (bytes > kMaxSpareBytes)
        return;
    // Texts of the metadata go now; the arrays keep their room.
    graph.metas.clear();
    graph.elems.clear();
    // Replaces any spare already held. The nodes still point into the old buffer, but Run clears
    // them before use.
    tSpare.graph = std::move(graph);
}

// error is written only on failure. The parser lives for this one call, so a failed read frees all
// it had built, including the arrays it took from the spare.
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
