/*
 * Builds a .NET binary serialization stream in a growing byte buffer. StartStream puts out the
 * header and library record, and the free functions append tagged records through the Writer's
 * primitives. The Writer remembers the objects and class layouts it has met, so that repeats can
 * refer back by id. MemberNode instead looks up a member in an already built node graph.
 */
#include "engine/serial/Nrbf.h"

#include <limits>

namespace engine::nrbf::detail {

Writer::Writer(std::string_view library) : library_(library) {
    bytes.reserve(4096);
}

// Appends the low n bytes of v, least significant first: 0x1234 with n = 2 gives 34 12. n must not
// exceed 8, as a shift by 64 is undefined.
void Writer::Uint(std::uint64_t v, std::size_t n) {
    const std::size_t at = bytes.size();
    bytes.resize(at + n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void Writer::Lps(std::string_view s) {
    std::size_t n = s.size();
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        overflow = true;
    // Seven bits go in each byte, low group first, and the high bit marks that more follow: 300
    // gives AC 02. The do-while gives an empty string its single zero byte.
    do {
        std::uint8_t b = n & 0x7f;
        n >>= 7;
        U8(n ? b | 0x80 : b);
    } while (n);
    bytes.insert(bytes.end(), s.begin(), s.end());
}

void Writer::Count(std::size_t n) {
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        // The flag records the failure; the zero keeps the cast below in range.
        overflow = true;
        n = 0;
    }
    I32(static_cast<std::int32_t>(n));
}

void Writer::StartStream(std::int32_t rootId) {
    U8(0);
    I32(rootId);
    I32(-1);
    I32(1);
    I32(0);
    libraryId_ = NewId();
    U8(12);
    I32(libraryId_);
    Lps(library_);
}

// Zero means the key was new and is now bound to id, so a real id must not be zero.
std::int32_t Writer::MetaFor(std::string_view key, std::int32_t id) {
    if (auto it = metas_.find(key); it != metas_.end())
        return it->second;
    metas_.emplace(std::string(key), id);
    return 0;
}

// Objects are told apart by address, so each must stay alive while writing goes on, or a reused
// address would get the old id. The flag is true on first sight.
std::pair<std::int32_t, bool> Writer::IdFor(const void* object) {
    auto it = objects_.find(object);
    if (it != objects_.end())
        return {it->second, false};
    std::int32_t id = NewId();
    objects_.emplace(object, id);
    return {id, true};
}

void Writer::Drain() {
    while (!pending_.empty()) {
        // The task leaves the queue before it runs, so work it queues itself is also reached by
        // this loop.
        auto fn = std::move(pending_.front());
        pending_.pop_front();
        fn();
    }
}

std::string_view PrimName(Prim p) {
    switch (p) {
        case Prim::Boolean:
            return "System.Boolean";
        case Prim::Byte:
            return "System.Byte";
        case Prim::SByte:
            return "System.SByte";
        case Prim::Int16:
            return "System.Int16";
        case Prim::UInt16:
            return "System.UInt16";
        case Prim::Int32:
            return "System.Int32";
        case Prim::UInt32:
            return "System.UInt32";
        case Prim::Int64:
            return "System.Int64";
        case Prim::UInt64:
            return "System.UInt64";
        case Prim::Single:
            return "System.Single";
        case Prim::Double:
            return "System.Double";
        default:
            return "";
    }
}

void WriteNull(Writer& w) {
    w.U8(10);
}

void WriteRef(Writer& w, std::int32_t id) {
    w.U8(9);
    w.I32(id);
}

void WriteStringRecord(Writer& w, std::string_view s) {
    w.U8(6);
    w.I32(w.NewId());
    w.Lps(s);
}

bool BeginSystemClass(Writer& w, std::int32_t id, const std::string& name, std::size_t members,
                      const std::string& metaKey) {
    // A layout already written is referred to by the id of the object that carried it, without
    // name or count.
    if (std::int32_t meta = w.MetaFor(metaKey, id)) {
        w.U8(1);
        w.I32(id);
        w.I32(meta);
        return false;
    }
    w.U8(4);
    w.I32(id);
    w.Lps(name);
    w.Count(members);
    return true;
}

const Node* MemberNode(Ctx& c, const Node& cls, std::string_view member, const MemberType** type) {
    const Meta& meta = c.g.metas[cls.meta];
    // Names, types and values are parallel, so one index serves all three.
    for (std::size_t i = 0; i < meta.names.size(); ++i) {
        if (meta.names[i] != member)
            continue;
        *type = &meta.types[i];
        return c.g.Resolve(c.g.Vals(cls)[i]);
    }
    *type = nullptr;
    return nullptr;
}

}  // namespace engine::nrbf::detail
