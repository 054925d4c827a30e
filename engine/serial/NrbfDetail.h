// How Nrbf.h's Serialize and Deserialize work: the writer, the codec of each C++ type, and the
// binder that walks the untyped graph (NrbfGraph.h) into typed objects. Included by Nrbf.h only; its
// names are no part of the serialiser's interface.
#pragma once

#include "engine/core/Dictionary.h"
#include "engine/reflect/Describe.h"
#include "engine/serial/NrbfGraph.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine::nrbf {

namespace detail {

inline constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
// Bounds the reader's recursion. Class records, arrays of non-primitives and dictionaries take one
// level each, so records nested through lists use two levels per step and reach about 32 steps.
inline constexpr int kMaxBindDepth = 64;

// Collects the output and the tables that keep it consistent: ids given out, class metadata
// already written, shared objects already met, and record bodies still to be written. Queued
// bodies hold references into the caller's graph, so the graph must stay alive and unchanged until
// Drain has run.
class Writer {
  public:
    explicit Writer(std::string_view library);
    std::vector<std::uint8_t> bytes;
    // Codecs write on regardless once this is set; Serialize looks at it at the end and throws the
    // bytes away.
    bool overflow = false;

    void U8(std::uint8_t v) { bytes.push_back(v); }
    void I32(std::int32_t v) { Uint(static_cast<std::uint32_t>(v), 4); }
    void Uint(std::uint64_t v, std::size_t n);
    void Lps(std::string_view s);
    void Count(std::size_t n);
    // The first id is 1, which leaves 0 free to mean "none", as in MetaFor's answer and in the
    // dictionary codec's pairsId.
    std::int32_t NewId() { return ++lastId_; }
    const std::string& Library() const { return library_; }
    std::int32_t LibraryId() const { return libraryId_; }
    void StartStream(std::int32_t rootId);
    // The id of the record that first carried this metadata, or 0 (and id is remembered for it).
    std::int32_t MetaFor(std::string_view key, std::int32_t id);
    // The id of a shared object; second is true when it is new (and must be written).
    std::pair<std::int32_t, bool> IdFor(const void* object);
    // Puts off a record's body: inside the parent's record there is room for a reference alone,
    // and the body has to follow as a record of its own. A queued call may queue more, as a list
    // does for its array.
    void Defer(std::function<void()> fn) { pending_.push_back(std::move(fn)); }
    void Drain();
    // A type name the codecs build by concatenation, built once per writer under the address key.
    template <class Make>
    const std::string& NameFor(const void* key, Make make) const {
        // The returned reference stays valid while further names are added, because an
        // unordered_map does not move its elements when it grows. Codecs rely on that: they hold
        // several names at once and capture one in a queued call.
        auto it = names_.find(key);
        if (it == names_.end())
            it = names_.emplace(key, make()).first;
        return it->second;
    }

  private:
    std::string library_;
    std::int32_t lastId_ = 0;
    std::int32_t libraryId_ = 0;
    // Together with equal_to<> this lets metas_ be searched by string_view without building a
    // string for each lookup.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::int32_t, TextHash, std::equal_to<>> metas_;
    // Keyed by address, so identity and not equality decides what is shared: two equal objects get
    // two ids.
    std::unordered_map<const void*, std::int32_t> objects_;
    std::deque<std::function<void()>> pending_;
    mutable std::unordered_map<const void*, std::string> names_;
};

// One address per type and name kind, the key of Writer::NameFor.
template <class T, int Kind = 0>
inline constexpr char kNameTag = 0;

// One address per C++ type: the key under which a class record's metadata is checked against it.
template <class T>
inline constexpr char kPlanTag = 0;

// What checking a class record's metadata against a C++ type found; the same for every record
// that shares the metadata, so it is worked out once per read.
struct Plan {
    // Null until the plan is made; afterwards the kPlanTag address of the type it was made for.
    const void* key = nullptr;
    std::string error;                // why the metadata does not fit, or empty
    std::vector<std::int32_t> slots;  // per described field: its member's index, or -1 (left empty)
};

// The state of one read, shared by the codecs. Each Read returns false on failure and leaves the
// reason here, so callers just pass the false upwards. It borrows the graph, which must outlive
// it.
struct Ctx {
    struct Built {
        const std::type_info* type = nullptr;
        std::shared_ptr<void> object;
    };
    // The by-node tables reuse the last read's room on this thread (see Recycle in NrbfGraph.h).
    Ctx(const Graph& graph, std::size_t work) : g(graph), budget(work) {
        // Takes the thread's spare vector, leaving an empty one behind; assign then gives each
        // node a fresh entry, reusing the capacity that came along.
        built = std::move(SpareBuilt());
        built.assign(graph.nodes.size(), Built{});
        open.assign(graph.nodes.size(), false);
        plans.resize(graph.metas.size());
    }
    ~Ctx() {
        // The objects are the caller's now; only the room stays.
        built.clear();
        // Room beyond 16 MiB is freed instead of kept, so that one huge file does not hold its
        // memory for the rest of the thread's life.
        if (built.capacity() * sizeof(Built) <= (16u << 20))
            SpareBuilt() = std::move(built);
    }
    Ctx(const Ctx&) = delete;
    Ctx& operator=(const Ctx&) = delete;
    static std::vector<Built>& SpareBuilt() {
        thread_local std::vector<Built> spare;
        return spare;
    }
    const Graph& g;
    std::vector<Built> built;  // by node index: class objects already read
    std::vector<bool> open;    // by node index: being read (a second visit is a cycle)
    std::vector<Plan> plans;   // by metadata index
    int depth = 0;
    std::size_t budget = 0;
    std::string error;

    // The plan of metadata `meta` for the type of `key`, made by build(meta, plan) on first use;
    // null (and the failure noted) when the metadata does not fit.
    template <class Build>
    const Plan* PlanFor(std::uint32_t meta, const void* key, Build build) {
        // One plan is kept per metadata, for the type that asked last; another type's key makes it
        // anew. The plans vector is sized once in the constructor, so the returned pointer stays
        // put while nested reads fill in other plans.
        Plan& p = plans[meta];
        if (p.key != key) {
            p.key = key;
            p.error.clear();
            p.slots.clear();
            build(g.metas[meta], p);
        }
        // A misfit is remembered too: further records with this metadata fail at once without a
        // new check.
        if (!p.error.empty()) {
            Fail(p.error);
            return nullptr;
        }
        return &p;
    }

    // Holds for pointers into g.nodes alone; a node from elsewhere would give a meaningless index.
    std::size_t Index(const Node* n) const { return static_cast<std::size_t>(n - g.nodes.data()); }
    // Marks n open; false (and the failure noted) when it already is.
    bool Open(const Node* n) {
        // The mark means "an ancestor of what is being read now". Close takes it off again, so two
        // siblings may refer to the same node, while a node reached from inside itself fails here
        // instead of recursing without end.
        if (open[Index(n)])
            return Fail("reference cycle");
        open[Index(n)] = true;
        return true;
    }
    void Close(const Node* n) { open[Index(n)] = false; }

    bool Fail(std::string why) {
        // The first reason is kept, as it comes from where the read broke; later ones are
        // consequences. Returning false lets callers fail in one statement.
        if (error.empty())
            error = std::move(why);
        return false;
    }
    // Charges work against the budget set by Deserialize. It is needed because a few bytes can
    // refer again and again to one large string or struct, which is copied each time. Comparing
    // before subtracting keeps the unsigned budget from wrapping round.
    bool Spend(std::size_t n = 1) {
        if (n > budget)
            return Fail("graph larger than the file allows");
        budget -= n;
        return true;
    }
};

struct DepthGuard {
    Ctx& c;
    bool ok;
    // The depth goes up even when the guard refuses, since the destructor lowers it in either
    // case. Callers must test ok before going deeper.
    explicit DepthGuard(Ctx& ctx) : c(ctx), ok(++ctx.depth <= kMaxBindDepth) {
        if (!ok)
            c.Fail("graph nested too deeply");
    }
    ~DepthGuard() { --c.depth; }
};

std::string_view PrimName(Prim p);
void WriteNull(Writer& w);
void WriteRef(Writer& w, std::int32_t id);
void WriteStringRecord(Writer& w, std::string_view s);
// Starts a system class record (tag 4) or its reuse; returns true when the member table must follow.
bool BeginSystemClass(Writer& w, std::int32_t id, const std::string& name, std::size_t members,
                      const std::string& metaKey);
// Callers start with a null type pointer: if it is still null afterwards, the class has no such
// member, while a null node with the type set means that the member is there but leads to no
// object.
const Node* MemberNode(Ctx& c, const Node& cls, std::string_view member, const MemberType** type);

// The class record of a platform collection `v` refers to: of class `canon`, with members among
// `allowed` only. None (the read failed with the reason) otherwise.
inline const Node* CollectionNode(Ctx& c, const Val& v, const std::string& canon,
                                  std::initializer_list<std::string_view> allowed, const char* what) {
    const Node* n = c.g.Resolve(v);
    if (!n || n->k != Node::K::Class) {
        c.Fail(std::string(what) + " expected");
        return nullptr;
    }
    const Meta& meta = c.g.metas[n->meta];
    if (meta.canon != canon) {
        c.Fail("class " + meta.canon + " where " + canon + " belongs");
        return nullptr;
    }
    // An unknown member fails the read, but a missing one is not noticed here; the callers look
    // for the members they need.
    for (const auto& name : meta.names) {
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
            c.Fail(std::string(what) + " with member " + name);
            return nullptr;
        }
    }
    return n;
}

template <class A, class Tuple>
struct TupleHasAttribute;
// is_base_of also holds for the attribute type itself, so the attribute and types derived from it
// both count. An empty attribute list folds to false.
template <class A, class... X>
struct TupleHasAttribute<A, std::tuple<X...>> : std::bool_constant<(std::is_base_of_v<A, X> || ...)> {};

// A member whose description marks it NonSerialized: known when compiling, so the writer and reader
// never touch its type (it need not be a record type at all).
template <class F>
inline constexpr bool kMarkedNonSerialized =
    TupleHasAttribute<reflect::NonSerialized, std::decay_t<decltype(std::declval<const F&>().attrs)>>::value;

// A member is left out when its description marks it NonSerialized.
template <class T, class F>
bool IsSkippedField(const F&) {
    return kMarkedNonSerialized<F>;
}

// What a codec supplies: kBt, the type byte in member tables; kSystem, whether the type belongs to
// the platform's library or to ours; PrimOf, the primitive code or None; Name, the type name as
// written, library names included; Canon, the name without libraries, which reading compares; and
// Write and Read of one value. A type without a specialisation stops the build. The second
// parameter is there for enable_if.
template <class X, class = void>
struct Codec;  // no codec: the type cannot be stored

template <class X>
bool Matches(const MemberType& d) {
    using C = Codec<X>;
    // Metadata that does not commit to a type passes here, because the codec's Read still checks
    // the value itself.
    if (d.bt == Bt::Untyped || d.bt == Bt::Object)
        return true;
    if (d.bt != C::kBt)
        return false;
    if (d.bt == Bt::Primitive || d.bt == Bt::PrimitiveArray)
        return d.prim == C::PrimOf();
    // Enums, structs and shared objects carry the same type byte, as do arrays of them, so the
    // name has to tell them apart.
    if (d.bt == Bt::Class || d.bt == Bt::SystemClass)
        return d.canon == C::Canon();
    return true;
}

// The type's name followed by its library, as generic arguments are spelled: for std::string,
// "System.String, " and then the whole of kMscorlib.
template <class X>
std::string Aqn(const Writer& w) {
    using C = Codec<X>;
    return C::Name(w) + ", " + std::string(C::kSystem ? kMscorlib : std::string_view(w.Library()));
}

// Writes what a type byte needs after it: the primitive code, a system class's name, or one of our
// classes' name and library id. Strings and string arrays need nothing. The extras must come in
// the order of the type bytes, as nothing else ties them together.
template <class X>
void WriteTypeExtra(Writer& w) {
    using C = Codec<X>;
    if constexpr (C::kBt == Bt::Primitive || C::kBt == Bt::PrimitiveArray) {
        w.U8(static_cast<std::uint8_t>(C::PrimOf()));
    } else if constexpr (C::kBt == Bt::SystemClass) {
        w.Lps(C::Name(w));
    } else if constexpr (C::kBt == Bt::Class) {
        w.Lps(C::Name(w));
        w.I32(w.LibraryId());
    }
}

// ---- primitives ----
template <class X>
constexpr Prim PrimCode() {
    // Goes by size and signedness, not by type name, so long becomes Int32 or Int64 as the
    // compiler has it. bool must come first: it is an integral type too and would end up as Byte.
    if constexpr (std::is_same_v<X, bool>)
        return Prim::Boolean;
    else if constexpr (std::is_same_v<X, float>)
        return Prim::Single;
    else if constexpr (std::is_same_v<X, double>)
        return Prim::Double;
    else if constexpr (std::is_integral_v<X> && std::is_signed_v<X>)
        return sizeof(X) == 1   ? Prim::SByte
               : sizeof(X) == 2 ? Prim::Int16
               : sizeof(X) == 4 ? Prim::Int32
                                : Prim::Int64;
    else
        return sizeof(X) == 1   ? Prim::Byte
               : sizeof(X) == 2 ? Prim::UInt16
               : sizeof(X) == 4 ? Prim::UInt32
                                : Prim::UInt64;
}

// Character types count as arithmetic in C++ but are kept out, so they cannot slip into a file as
// plain numbers; long double has no code here. signed char and unsigned char remain, as the 8-bit
// integers.
template <class X>
inline constexpr bool kIsPrim = (std::is_arithmetic_v<X> && !std::is_same_v<X, char> &&
                                 !std::is_same_v<X, wchar_t> && !std::is_same_v<X, char8_t> &&
                                 !std::is_same_v<X, char16_t> && !std::is_same_v<X, char32_t> &&
                                 !std::is_same_v<X, long double>);

template <class X>
std::uint64_t PrimBits(X v) {
    if constexpr (std::is_same_v<X, bool>) {
        return v ? 1 : 0;
    } else if constexpr (std::is_floating_point_v<X>) {
        std::conditional_t<sizeof(X) == 4, std::uint32_t, std::uint64_t> u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    } else {
        // The detour through the unsigned type stops sign extension: an int16 of -2 gives 0xFFFE,
        // not 0xFFFFFFFFFFFFFFFE.
        return static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<X>>(v));
    }
}

template <class X>
X PrimFromBits(std::uint64_t bits) {
    if constexpr (std::is_same_v<X, bool>) {
        return bits != 0;
    } else if constexpr (std::is_floating_point_v<X>) {
        // memcpy carries the bit pattern over unchanged, so negative zero and NaN survive the
        // round trip; 0x3F800000 reads as 1.0f.
        std::conditional_t<sizeof(X) == 4, std::uint32_t, std::uint64_t> u = static_cast<decltype(u)>(bits);
        X v;
        std::memcpy(&v, &u, sizeof v);
        return v;
    } else {
        return static_cast<X>(static_cast<std::make_unsigned_t<X>>(bits));
    }
}

template <class X>
struct Codec<X, std::enable_if_t<kIsPrim<X>>> {
    static constexpr Bt kBt = Bt::Primitive;
    static constexpr bool kSystem = true;
    static constexpr Prim PrimOf() { return PrimCode<X>(); }
    static std::string Name(const Writer&) { return std::string(PrimName(PrimOf())); }
    static const std::string& Canon() {
        static const std::string name = std::string(PrimName(PrimOf()));
        return name;
    }
    // Just the sizeof(X) bytes, without a tag or id: the type stands in the member table or the
    // array's header.
    static void Write(Writer& w, const X& v) { w.Uint(PrimBits(v), sizeof(X)); }
    static bool Read(Ctx& c, const Val& v, X& out) {
        // Needed although Matches has looked at the metadata, since that lets untyped members
        // through. Nothing is widened: an Int32 in the file does not read into an int64 field.
        if (v.k != Val::K::Prim || v.prim != PrimOf())
            return c.Fail("primitive of another type");
        out = PrimFromBits<X>(v.bits);
        return true;
    }
};

// ---- strings ----
template <>
struct Codec<std::string> {
    static constexpr Bt kBt = Bt::String;
    static constexpr bool kSystem = true;
    static constexpr Prim PrimOf() { return Prim::None; }
    static std::string Name(const Writer&) { return "System.String"; }
    static const std::string& Canon() {
        static const std::string name = "System.String";
        return name;
    }
    static void Write(Writer& w, const std::string& v) { WriteStringRecord(w, v); }
    static bool Read(Ctx& c, const Val& v, std::string& out) {
        if (v.k == Val::K::Null) {
            out.clear();
            return true;
        }
        const Node* n = c.g.Resolve(v);
        if (!n || n->k != Node::K::String)
            return c.Fail("string expected");
        // Copying is charged by length, one unit and one more per 16 of size: a string of size 160
        // costs 11. Otherwise many references to one long string would be almost free.
        if (!c.Spend(1 + n->size / 16))
            return false;
        out.assign(c.g.Text(*n));
        return true;
    }
};

// ---- nullable ----
template <class X>
struct Codec<std::optional<X>> {
    using C = Codec<X>;
    // A class object says null through its shared_ptr, and a primitive stored inline has no null
    // form at all.
    static_assert(C::kBt != Bt::Primitive && C::kBt != Bt::Class, "only reference types may be null");
    static constexpr Bt kBt = C::kBt;
    static constexpr bool kSystem = C::kSystem;
    static constexpr Prim PrimOf() { return C::PrimOf(); }
    static std::string Name(const Writer& w) { return C::Name(w); }
    static const std::string& Canon() {
        static const std::string name = C::Canon();
        return name;
    }
    static void Write(Writer& w, const std::optional<X>& v) {
        if (v)
            C::Write(w, *v);
        else
            WriteNull(w);
    }
    static bool Read(Ctx& c, const Val& v, std::optional<X>& out) {
        // Here null and empty stay apart, whereas the plain string, list, array and dictionary
        // codecs read null as empty.
        if (v.k == Val::K::Null) {
            out.reset();
            return true;
        }
        out.emplace();
        return C::Read(c, v, *out);
    }
};

// ---- described classes and structs ----
template <reflect::Described T>
void WriteClassRecord(Writer& w, const T& obj, std::int32_t id) {
    constexpr std::string_view name = reflect::Describe<T>::FullName;
    // The first record of a class carries the member table, and later ones just name the id of
    // that record: objects 1, 5 and 9 of one class give one full record and two short ones that
    // point to 1. For structs the remembered id is negative, which the test for non-zero allows.
    if (std::int32_t meta = w.MetaFor(name, id)) {
        w.U8(1);
        w.I32(id);
        w.I32(meta);
    } else {
        std::size_t count = 0;
        reflect::ForEachField<T>([&](const auto& f) { count += IsSkippedField<T>(f) ? 0 : 1; });
        w.U8(5);
        w.I32(id);
        w.Lps(name);
        w.Count(count);
        // Three passes over the same fields: names, then type bytes, then the extras. A reader
        // pairs them by position, so each pass, and the values further down, must leave out the
        // same fields in the same order.
        reflect::ForEachField<T>([&](const auto& f) {
            if (!IsSkippedField<T>(f))
                w.Lps(f.name);
        });
        reflect::ForEachField<T>([&](const auto& f) {
            using F = std::decay_t<decltype(f)>;
            // This has to be a compile-time test: under a plain if the Codec of a NonSerialized
            // member would still be instantiated, and such a type may have none.
            if constexpr (!kMarkedNonSerialized<F>) {
                if (!IsSkippedField<T>(f))
                    w.U8(static_cast<std::uint8_t>(Codec<typename F::Type>::kBt));
            }
        });
        reflect::ForEachField<T>([&](const auto& f) {
            using F = std::decay_t<decltype(f)>;
            if constexpr (!kMarkedNonSerialized<F>) {
                if (!IsSkippedField<T>(f))
                    WriteTypeExtra<typename F::Type>(w);
            }
        });
        w.I32(w.LibraryId());
    }
    // The values follow without names or tags of their own, for the full and the short record
    // alike.
    reflect::ForEachField<T>([&](const auto& f) {
        using F = std::decay_t<decltype(f)>;
        if constexpr (!kMarkedNonSerialized<F>) {
            if (!IsSkippedField<T>(f))
                Codec<typename F::Type>::Write(w, f.Get(obj));
        }
    });
}

// Maps T's described fields to the members of a record's metadata: the class name must be T's,
// every member must be a field of the described type, and no field may be skipped.
template <reflect::Described T>
void BuildClassPlan(const Meta& meta, Plan& p) {
    if (meta.canon != reflect::Describe<T>::FullName) {
        p.error =
            "class " + meta.canon + " where " + std::string(reflect::Describe<T>::FullName) + " belongs";
        return;
    }
    // Pairs fields with members by name, so the file's order does not matter. For fields A, B, C
    // and file members C, A the slots become 1, -1, 0: A is member 1, B is absent, C is member 0.
    std::vector<bool> used(meta.names.size());
    reflect::ForEachField<T>([&](const auto& f) {
        using F = std::decay_t<decltype(f)>;
        if constexpr (kMarkedNonSerialized<F>) {
            p.slots.push_back(-1);
        } else {
            std::size_t i = 0;
            // Members already taken are passed over, so that two fields of the same name get two
            // different members of that name, in order.
            if (!IsSkippedField<T>(f))
                while (i < meta.names.size() && (used[i] || meta.names[i] != f.name))
                    ++i;
            if (!p.error.empty() || IsSkippedField<T>(f) || i == meta.names.size()) {
                p.slots.push_back(-1);
                return;
            }
            used[i] = true;
            if (!Matches<typename F::Type>(meta.types[i]))
                p.error = meta.canon + "." + meta.names[i] + " has another type";
            p.slots.push_back(static_cast<std::int32_t>(i));
        }
    });
    // A member that no field claimed fails the read instead of being dropped silently, since
    // writing the record again would lose it. A NonSerialized field claims none, so a file that
    // carries one is refused here.
    for (std::size_t i = 0; i < used.size() && p.error.empty(); ++i)
        if (!used[i])
            p.error = meta.canon + " has no member " + meta.names[i];
}

template <reflect::Described T>
bool ReadClassNode(Ctx& c, const Node& n, T& out) {
    DepthGuard guard(c);
    if (!guard.ok || !c.Spend())
        return false;
    if (n.k != Node::K::Class)
        return c.Fail(std::string("object expected for ") + std::string(reflect::Describe<T>::FullName));
    // The names are compared once per metadata and type, not for each object; a list of a thousand
    // records builds one plan.
    const Plan* plan = c.PlanFor(n.meta, &kPlanTag<T>, BuildClassPlan<T>);
    if (!plan)
        return false;
    const std::span<const Val> vals = c.g.Vals(n);
    const std::int32_t* slot = plan->slots.data();
    bool ok = true;
    reflect::ForEachField<T>([&](const auto& f) {
        using F = std::decay_t<decltype(f)>;
        using M = typename F::Type;
        // Advanced before the early return so that slots and fields stay in step. ForEachField
        // runs through all fields and cannot be broken off, so ok turns the rest into no-ops after
        // a failure.
        const std::int32_t at = *slot++;
        if (!ok)
            return;
        // The marked case needs its own compile-time branch even though it does the same as an
        // absent member: the last branch names Codec<M>, which may not exist for it.
        if constexpr (kMarkedNonSerialized<F>) {
            f.Get(out) = M{};
        } else if (at < 0) {
            f.Get(out) = M{};
        } else {
            ok = Codec<M>::Read(c, vals[static_cast<std::size_t>(at)], f.Get(out));
        }
    });
    return ok;
}

template <class E>
struct Codec<E, std::enable_if_t<reflect::DescribedEnum<E>>> {
    using U = std::underlying_type_t<E>;
    static constexpr Bt kBt = Bt::Class;
    static constexpr bool kSystem = false;
    static constexpr Prim PrimOf() { return Prim::None; }
    static std::string Name(const Writer&) { return std::string(reflect::DescribeEnum<E>::FullName); }
    static const std::string& Canon() {
        static const std::string name = std::string(reflect::DescribeEnum<E>::FullName);
        return name;
    }
    static void Write(Writer& w, const E& v) {
        // An enum is written inline and nothing refers to it, so it takes the next id negated: if
        // the counter moves to 7, the record is -7. A short record later names that negative id as
        // its metadata.
        std::int32_t id = -w.NewId();
        constexpr std::string_view name = reflect::DescribeEnum<E>::FullName;
        if (std::int32_t meta = w.MetaFor(name, id)) {
            w.U8(1);
            w.I32(id);
            w.I32(meta);
        } else {
            w.U8(5);
            w.I32(id);
            w.Lps(name);
            // Laid out like a class with a single member, value__, of the underlying primitive
            // type.
            w.I32(1);
            w.Lps("value__");
            w.U8(static_cast<std::uint8_t>(Bt::Primitive));
            w.U8(static_cast<std::uint8_t>(PrimCode<U>()));
            w.I32(w.LibraryId());
        }
        w.Uint(PrimBits(static_cast<U>(v)), sizeof(U));
    }
    static bool Read(Ctx& c, const Val& v, E& out) {
        const Node* n = c.g.Resolve(v);
        if (!n || n->k != Node::K::Class)
            return c.Fail("enum expected");
        // Checks the name and the single member; the member's primitive type is left to
        // Codec<U>::Read below. Having exactly one name is also what makes index 0 valid there.
        const Plan* plan = c.PlanFor(n->meta, &kPlanTag<E>, [](const Meta& meta, Plan& p) {
            if (meta.canon != Canon())
                p.error = "class " + meta.canon + " where " + Canon() + " belongs";
            else if (meta.names.size() != 1 || meta.names[0] != "value__")
                p.error = Canon() + " without value__";
        });
        if (!plan)
            return false;
        U u{};
        if (!Codec<U>::Read(c, c.g.Vals(*n)[0], u))
            return false;
        // A number that matches no enumerator is kept as it is, not refused.
        out = static_cast<E>(u);
        return true;
    }
};

template <reflect::Described T>
struct Codec<T, std::enable_if_t<std::is_class_v<T>>> {
    static constexpr Bt kBt = Bt::Class;
    static constexpr bool kSystem = false;
    static constexpr Prim PrimOf() { return Prim::None; }
    static std::string Name(const Writer&) { return std::string(reflect::Describe<T>::FullName); }
    static const std::string& Canon() {
        static const std::string name = std::string(reflect::Describe<T>::FullName);
        return name;
    }
    // A struct goes inline where it stands, at once and under a negative id; the shared_ptr codec
    // writes a reference and queues the body.
    static void Write(Writer& w, const T& v) { WriteClassRecord(w, v, -w.NewId()); }
    static bool Read(Ctx& c, const Val& v, T& out) {
        const Node* n = c.g.Resolve(v);
        if (!n)
            return c.Fail("value of " + Canon() + " missing");
        // Structs are not remembered in built, so each reference to the node reads it afresh into
        // its own copy. The open mark is still needed, or a struct that leads back to itself would
        // recurse.
        if (!c.Open(n))
            return false;
        bool ok = ReadClassNode(c, *n, out);
        c.Close(n);
        return ok;
    }
};

template <reflect::Described T>
struct Codec<std::shared_ptr<T>> {
    static constexpr Bt kBt = Bt::Class;
    static constexpr bool kSystem = false;
    static constexpr Prim PrimOf() { return Prim::None; }
    static std::string Name(const Writer&) { return std::string(reflect::Describe<T>::FullName); }
    static const std::string& Canon() {
        static const std::string name = std::string(reflect::Describe<T>::FullName);
        return name;
    }
    static void Write(Writer& w, const std::shared_ptr<T>& v) {
        if (!v)
            return WriteNull(w);
        // The id belongs to the address pointed to, so all pointers to one object write the same
        // reference and its body is queued once. The queued call keeps a raw pointer and relies on
        // the caller's graph to own the object.
        auto [id, fresh] = w.IdFor(v.get());
        WriteRef(w, id);
        if (fresh)
            w.Defer([&w, p = v.get(), id = id] { WriteClassRecord(w, *p, id); });
    }
    static bool Read(Ctx& c, const Val& v, std::shared_ptr<T>& out) {
        if (v.k == Val::K::Null) {
            out.reset();
            return true;
        }
        const Node* n = c.g.Resolve(v);
        if (!n)
            return c.Fail("reference to a missing object");
        if (const auto& built = c.built[c.Index(n)]; built.type) {
            // The object is stored as shared_ptr<void>, and casting it back is valid only for the
            // type it was made as; hence the comparison before the cast.
            if (*built.type != typeid(T))
                return c.Fail("object read as two types");
            out = std::static_pointer_cast<T>(built.object);
            return true;
        }
        if (!c.Open(n))
            return false;
        auto p = std::make_shared<T>();
        bool ok = ReadClassNode(c, *n, *p);
        c.Close(n);
        if (!ok)
            return false;
        // Entered once the object is complete. A reference back to it from inside its own members
        // therefore finds no entry, runs into the open mark and fails as a cycle.
        c.built[c.Index(n)] = {&typeid(T), p};
        out = std::move(p);
        return true;
    }
};

// ---- arrays ----
template <class X>
void WriteArrayRecord(Writer& w, const std::vector<X>& items, std::int32_t id) {
    using C = Codec<X>;
    // Three record forms: primitives packed behind one type code, strings without a type, and a
    // general form that spells out the element type. In the last, elements bring their own
    // records: inline structs and enums, references or nulls.
    if constexpr (C::kBt == Bt::Primitive) {
        w.U8(15);
        w.I32(id);
        w.Count(items.size());
        w.U8(static_cast<std::uint8_t>(C::PrimOf()));
        for (const X& x : items)
            C::Write(w, x);
    } else if constexpr (C::kBt == Bt::String) {
        w.U8(17);
        w.I32(id);
        w.Count(items.size());
        for (const X& x : items)
            C::Write(w, x);
    } else {
        w.U8(7);
        w.I32(id);
        w.U8(0);
        w.I32(1);
        w.Count(items.size());
        w.U8(static_cast<std::uint8_t>(C::kBt));
        WriteTypeExtra<X>(w);
        for (const X& x : items)
            C::Write(w, x);
    }
}

// Reads count elements of an array node into out.
template <class X>
bool ReadElements(Ctx& c, const Node* n, std::size_t count, std::vector<X>& out) {
    using C = Codec<X>;
    if (!n)
        return c.Fail("array missing");
    // Charged before the resize, so that a count out of proportion to the file fails before memory
    // is set aside for it.
    if (!c.Spend(count))
        return false;
    out.clear();
    if constexpr (C::kBt == Bt::Primitive) {
        if (n->k != Node::K::PrimArray || n->prim != C::PrimOf())
            return c.Fail("primitive array of another type");
        // The count may be smaller than the array: a list grown by the platform can hold 3 items
        // in an array of 4, and the spare places are left unread.
        if (count > n->count)
            return c.Fail("list longer than its array");
        out.resize(count);
        const std::uint8_t* raw = n->data;
        for (std::size_t i = 0; i < count; ++i, raw += sizeof(X)) {
            std::uint64_t bits = 0;
            // Puts the value together from its lowest byte up, whatever the byte order of the
            // machine: the bytes 2C 01 of an int16 give 0x012C, which is 300.
            for (std::size_t b = 0; b < sizeof(X); ++b)
                bits |= std::uint64_t(raw[b]) << (8 * b);
            out[i] = PrimFromBits<X>(bits);
        }
        return true;
    } else {
        if (n->k != Node::K::ObjArray)
            return c.Fail("array expected");
        if (count > n->count)
            return c.Fail("list longer than its array");
        const MemberType& elem = c.g.Elem(*n);
        if (elem.bt == Bt::String ? C::kBt != Bt::String : !Matches<X>(elem))
            return c.Fail("array of another element type");
        // Elements may hold arrays and records of their own, so this branch counts as a level; the
        // primitive branch above cannot nest.
        DepthGuard guard(c);
        if (!guard.ok)
            return false;
        out.resize(count);
        const std::span<const Val> vals = c.g.Vals(*n);
        for (std::size_t i = 0; i < count; ++i)
            if (!C::Read(c, vals[i], out[i]))
                return false;
        return true;
    }
}

template <class X>
struct Codec<Array<X>> {
    using C = Codec<X>;
    static_assert(C::kBt == Bt::Primitive || C::kBt == Bt::String || C::kBt == Bt::Class ||
                      C::kBt == Bt::SystemClass,
                  "arrays of arrays are not stored");
    // Arrays of classes keep the element's type byte; the "[]" at the end of their name is what
    // marks them as arrays.
    static constexpr Bt kBt = C::kBt == Bt::Primitive ? Bt::PrimitiveArray
                              : C::kBt == Bt::String  ? Bt::StringArray
                                                      : C::kBt;
    static constexpr bool kSystem = C::kSystem;
    static constexpr Prim PrimOf() { return C::PrimOf(); }
    static std::string Name(const Writer& w) { return C::Name(w) + "[]"; }
    static const std::string& Canon() {
        static const std::string name = C::Canon() + "[]";
        return name;
    }
    static void Write(Writer& w, const Array<X>& v) {
        // A fresh id each time, not looked up by address: arrays are values in C++, so two equal
        // ones are written as two records.
        std::int32_t id = w.NewId();
        WriteRef(w, id);
        // v is captured by reference and must lie in the caller's graph, not in a temporary, as
        // the call runs later, from Drain.
        w.Defer([&w, &v, id] { WriteArrayRecord<X>(w, v, id); });
    }
    static bool Read(Ctx& c, const Val& v, Array<X>& out) {
        if (v.k == Val::K::Null) {
            out.clear();
            return true;
        }
        const Node* n = c.g.Resolve(v);
        if (!n)
            return c.Fail("reference to a missing array");
        return ReadElements<X>(c, n, n->count, out);
    }
};

// ---- List<X> ----
template <class X>
struct Codec<std::vector<X>> {
    static constexpr Bt kBt = Bt::SystemClass;
    static constexpr bool kSystem = true;
    static constexpr Prim PrimOf() { return Prim::None; }
    static std::string Name(const Writer& w) {
        // The element is spelled with its library, while Canon below leaves libraries out: a list
        // of strings is compared as "System.Collections.Generic.List`1[[System.String]]" whatever
        // library the file names.
        return "System.Collections.Generic.List`1[[" + Aqn<X>(w) + "]]";
    }
    static const std::string& Canon() {
        static const std::string name = "System.Collections.Generic.List`1[[" + Codec<X>::Canon() + "]]";
        return name;
    }
    static void Write(Writer& w, const std::vector<X>& v) {
        // Takes two queued steps: the reference now, the list record later, and the array with the
        // items after that, queued in turn by the list record.
        std::int32_t id = w.NewId();
        WriteRef(w, id);
        w.Defer([&w, &v, id] {
            const std::string& name = w.NameFor(&kNameTag<std::vector<X>>, [&] { return Name(w); });
            if (BeginSystemClass(w, id, name, 3, name)) {
                w.Lps("_items");
                w.Lps("_size");
                w.Lps("_version");
                w.U8(static_cast<std::uint8_t>(Codec<Array<X>>::kBt));
                w.U8(static_cast<std::uint8_t>(Bt::Primitive));
                w.U8(static_cast<std::uint8_t>(Bt::Primitive));
                WriteTypeExtra<Array<X>>(w);
                w.U8(static_cast<std::uint8_t>(Prim::Int32));
                w.U8(static_cast<std::uint8_t>(Prim::Int32));
            }
            std::int32_t items = w.NewId();
            WriteRef(w, items);
            // Values for _size and _version, in the order of the names above. The size serves as
            // the version too; Read accepts that member but does not use it.
            w.Count(v.size());
            w.Count(v.size());
            w.Defer([&w, &v, items] { WriteArrayRecord<X>(w, v, items); });
        });
    }
    static bool Read(Ctx& c, const Val& v, std::vector<X>& out) {
        if (v.k == Val::K::Null) {
            out.clear();
            return true;
        }
        const Node* n = CollectionNode(c, v, Canon(), {"_items", "_size", "_version"}, "list");
        if (!n)
            return false;
        const Meta& meta = c.g.metas[n->meta];
        const MemberType* itemsType = nullptr;
        const MemberType* sizeType = nullptr;
        const Node* items = MemberNode(c, *n, "_items", &itemsType);
        const Val* size = nullptr;
        // Looks for _size by name, as the order of the members in the file is not checked.
        for (std::size_t i = 0; i < meta.names.size(); ++i) {
            if (meta.names[i] == "_size") {
                size = &c.g.Vals(*n)[i];
                sizeType = &meta.types[i];
            }
        }
        std::int32_t count = 0;
        // The tests run from left to right: presence, declared type, value, sign. A negative count
        // has to stop here, or the cast to size_t below would make it huge.
        if (!size || !Matches<std::int32_t>(*sizeType) || !Codec<std::int32_t>::Read(c, *size, count) ||
            count < 0)
            return c.Fail("list without a size");
        // Settled before the items are looked at, so an empty list may come with a null array.
        if (count == 0) {
            out.clear();
            return true;
        }
        if (!itemsType || !Matches<Array<X>>(*itemsType))
            return c.Fail("list items of another type");
        // The length comes from _size, not from the array, which may have unused places at its
        // end.
        return ReadElements<X>(c, items, static_cast<std::size_t>(count), out);
    }
};

// ---- Dictionary<K, V> ----
// Pairs are written in the container's iteration order and added back in file order.
template <class M, class K, class V>
struct DictionaryCodec {
    static_assert(std::is_integral_v<K> || reflect::DescribedEnum<K>,
                  "dictionary keys are integers or enums");
    static constexpr Bt kBt = Bt::SystemClass;
    static constexpr bool kSystem = true;
    static constexpr Prim PrimOf() { return Prim::None; }
    static std::string Name(const Writer& w) {
        return "System.Collections.Generic.Dictionary`2[[" + Aqn<K>(w) + "],[" + Aqn<V>(w) + "]]";
    }
    static const std::string& Canon() {
        static const std::string name = "System.Collections.Generic.Dictionary`2[[" + Codec<K>::Canon() +
                                        "],[" + Codec<V>::Canon() + "]]";
        return name;
    }
    static std::string PairName(const Writer& w) {
        return "System.Collections.Generic.KeyValuePair`2[[" + Aqn<K>(w) + "],[" + Aqn<V>(w) + "]]";
    }
    static const std::string& PairCanon() {
        static const std::string name = "System.Collections.Generic.KeyValuePair`2[[" + Codec<K>::Canon() +
                                        "],[" + Codec<V>::Canon() + "]]";
        return name;
    }
    static std::string ComparerName(const Writer& w) {
        // The comparer is named after the kind of key. It is written as an object without members,
        // and Read allows the member but does not look into it.
        return std::string(reflect::DescribedEnum<K>
                               ? "System.Collections.Generic.EnumEqualityComparer`1[["
                               : "System.Collections.Generic.GenericEqualityComparer`1[[") +
               Aqn<K>(w) + "]]";
    }
    static void Write(Writer& w, const M& v) {
        std::int32_t id = w.NewId();
        WriteRef(w, id);
        w.Defer([&w, &v, id] {
            const std::string& name = w.NameFor(&kNameTag<M, 0>, [&] { return Name(w); });
            const std::string& comparer = w.NameFor(&kNameTag<M, 1>, [&] { return ComparerName(w); });
            const std::string& pairs = w.NameFor(&kNameTag<M, 2>, [&] { return PairName(w) + "[]"; });
            // An empty dictionary carries no pair array, as the platform writes it.
            std::size_t members = v.empty() ? 3 : 4;
            // The same class has two member tables, with and without the pairs, so the metadata
            // key carries the count ("/3" or "/4"). Under the plain name a filled dictionary could
            // point to the table of an empty one and its last member would have no place.
            const std::string& metaKey = w.NameFor(members == 4 ? &kNameTag<M, 4> : &kNameTag<M, 3>,
                                                   [&] { return name + "/" + std::to_string(members); });
            if (BeginSystemClass(w, id, name, members, metaKey)) {
                w.Lps("Version");
                w.Lps("Comparer");
                w.Lps("HashSize");
                if (members == 4)
                    w.Lps("KeyValuePairs");
                w.U8(static_cast<std::uint8_t>(Bt::Primitive));
                w.U8(static_cast<std::uint8_t>(Bt::SystemClass));
                w.U8(static_cast<std::uint8_t>(Bt::Primitive));
                if (members == 4)
                    w.U8(static_cast<std::uint8_t>(Bt::SystemClass));
                w.U8(static_cast<std::uint8_t>(Prim::Int32));
                w.Lps(comparer);
                w.U8(static_cast<std::uint8_t>(Prim::Int32));
                if (members == 4)
                    w.Lps(pairs);
            }
            // The values in the order of the names above: Version, Comparer, HashSize and, if
            // there are any, KeyValuePairs. The number of pairs serves as both Version and
            // HashSize, so five pairs write 5 twice.
            w.Count(v.size());
            std::int32_t comparerId = w.NewId();
            WriteRef(w, comparerId);
            w.Count(v.size());
            std::int32_t pairsId = members == 4 ? w.NewId() : 0;
            if (pairsId)
                WriteRef(w, pairsId);
            // The comparer string lives in the writer's name table, so the reference to it still
            // holds when the queued call runs.
            w.Defer([&w, &comparer, comparerId] { BeginSystemClass(w, comparerId, comparer, 0, comparer); });
            if (pairsId)
                w.Defer([&w, &v, pairsId] { WritePairs(w, v, pairsId); });
        });
    }
    static void WritePairs(Writer& w, const M& v, std::int32_t id) {
        const std::string& pair = w.NameFor(&kNameTag<M, 5>, [&] { return PairName(w); });
        // The general array form of WriteArrayRecord, spelled out here because a pair has no Codec
        // of its own.
        w.U8(7);
        w.I32(id);
        w.U8(0);
        w.I32(1);
        w.Count(v.size());
        w.U8(static_cast<std::uint8_t>(Bt::SystemClass));
        w.Lps(pair);
        // Key and value must refer into the container and not to copies: writing a list or array
        // value queues a reference to it that is used after this loop.
        for (const auto& [key, value] : v) {
            // A pair is a struct, so it goes inline under a negative id. The first one in the
            // stream writes the member table and later ones refer to it, across dictionaries of
            // the same types as well.
            if (BeginSystemClass(w, -w.NewId(), pair, 2, pair)) {
                w.Lps("key");
                w.Lps("value");
                w.U8(static_cast<std::uint8_t>(Codec<K>::kBt));
                w.U8(static_cast<std::uint8_t>(Codec<V>::kBt));
                WriteTypeExtra<K>(w);
                WriteTypeExtra<V>(w);
            }
            Codec<K>::Write(w, key);
            Codec<V>::Write(w, value);
        }
    }
    static bool Read(Ctx& c, const Val& v, M& out) {
        // Emptied before anything else, so the early returns for a null dictionary and for one
        // without a pair array both leave it empty.
        out = M{};
        if (v.k == Val::K::Null)
            return true;
        const Node* n =
            CollectionNode(c, v, Canon(), {"Version", "Comparer", "HashSize", "KeyValuePairs"}, "dictionary");
        if (!n)
            return false;
        const Meta& meta = c.g.metas[n->meta];
        const MemberType* pairsType = nullptr;
        const Node* pairs = MemberNode(c, *n, "KeyValuePairs", &pairsType);
        // The three-member form that Write gives an empty dictionary.
        if (!pairsType)
            return true;
        if (!pairs) {
            // A null pair array is an empty dictionary; a reference to no object is a damaged file.
            const auto at = static_cast<std::size_t>(pairsType - meta.types.data());
            return c.g.Vals(*n)[at].k == Val::K::Null || c.Fail("reference to missing dictionary pairs");
        }
        if (pairs->k != Node::K::ObjArray)
            return c.Fail("dictionary pairs are not an array");
        if (pairsType->bt != Bt::Untyped && pairsType->bt != Bt::Object &&
            (pairsType->bt != Bt::SystemClass || pairsType->canon != PairCanon() + "[]"))
            return c.Fail("dictionary pairs of another type");
        DepthGuard guard(c);
        // Charges one unit per pair up front; what the keys and values cost comes on top as their
        // codecs read them.
        if (!guard.ok || !c.Spend(pairs->count))
            return false;
        for (const Val& pv : c.g.Vals(*pairs)) {
            const Node* p = c.g.Resolve(pv);
            if (!p || p->k != Node::K::Class)
                return c.Fail("dictionary pair expected");
            // Here the pair's two members must stand in the order key, value, as they are read by
            // position below. The tag for std::pair just serves as a distinct address, which
            // std::map and engine::Dictionary of the same types share.
            const Plan* plan = c.PlanFor(p->meta, &kPlanTag<std::pair<K, V>>, [](const Meta& pm, Plan& plan) {
                if (pm.canon != PairCanon() || pm.names.size() != 2 || pm.names[0] != "key" ||
                    pm.names[1] != "value")
                    plan.error = "dictionary pair of another shape";
                else if (!Matches<K>(pm.types[0]) || !Matches<V>(pm.types[1]))
                    plan.error = "dictionary pair of other types";
            });
            if (!plan)
                return false;
            const std::span<const Val> kv = c.g.Vals(*p);
            K key{};
            V value{};
            if (!Codec<K>::Read(c, kv[0], key) || !Codec<V>::Read(c, kv[1], value))
                return false;
            bool added;
            // Uses TryAdd where the container offers it and emplace otherwise. Both report a key
            // that is already there, which fails the read instead of letting one pair replace the
            // other.
            if constexpr (requires { out.TryAdd(key, std::move(value)); })
                added = out.TryAdd(key, std::move(value));
            else
                added = out.emplace(key, std::move(value)).second;
            if (!added)
                return c.Fail("dictionary key twice");
        }
        return true;
    }
};

template <class K, class V>
struct Codec<std::map<K, V>> : DictionaryCodec<std::map<K, V>, K, V> {};
template <class K, class V>
struct Codec<engine::Dictionary<K, V>> : DictionaryCodec<engine::Dictionary<K, V>, K, V> {};

}  // namespace detail

template <reflect::Described T>
std::optional<std::vector<std::uint8_t>> Serialize(const T& root, std::string* error,
                                                   std::string_view library) {
    detail::Writer w(library);
    // The root gets its id through IdFor like any shared object, so a pointer to it from inside
    // the graph becomes a reference instead of a second copy.
    std::int32_t id = w.IdFor(&root).first;
    w.StartStream(id);
    detail::WriteClassRecord(w, root, id);
    // Must run before the closing record below: until then the bodies of shared objects, lists,
    // arrays and dictionaries are still queued.
    w.Drain();
    w.U8(11);
    if (w.overflow) {
        if (error)
            *error = "a count exceeds the format's limit";
        return std::nullopt;
    }
    return std::move(w.bytes);
}

template <reflect::Described T>
std::shared_ptr<T> Deserialize(std::span<const std::uint8_t> bytes, std::string* error, bool* otherType) {
    std::string why;
    auto graph = detail::Parse(bytes, why);
    std::shared_ptr<T> out;
    if (otherType)
        *otherType = false;
    if (graph) {
        const detail::Node& rootNode = graph->nodes[graph->root];
        // A hint for the caller, set apart from the read itself, which goes on and fails with its
        // own reason because the class name does not match.
        if (otherType && rootNode.k == detail::Node::K::Class &&
            graph->metas[rootNode.meta].canon != reflect::Describe<T>::FullName)
            *otherType = true;
        // The work allowed grows with the input: 1000 bytes give 4 * 1000 + 4096 = 8096 units. The
        // constant leaves room for very small files.
        detail::Ctx c(*graph, 4 * bytes.size() + 4096);
        // A made-up reference to the root, so that it is read by the same codec as any other
        // shared object and is covered by its checks for cycles and types.
        detail::Val root;
        root.k = detail::Val::K::Ref;
        root.bits = static_cast<std::uint32_t>(graph->rootId);
        root.node = graph->root;
        if (!detail::Codec<std::shared_ptr<T>>::Read(c, root, out)) {
            out.reset();
            why = c.error;
        }
    }
    // Comes after the block above, where the Ctx that refers to the graph has ended; recycling it
    // earlier would pull the nodes from under it.
    if (graph)
        detail::Recycle(std::move(*graph));
    if (!out && error)
        *error = why;
    return out;
}

}  // namespace engine::nrbf
