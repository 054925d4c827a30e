// The texts and lists of the rows a game table loads, kept in one store per table and load instead of
// one allocation per cell. A loaded row's TableString and TableList members view the TableStore its table
// made for that load; GameTable frees the store together with the rows it holds (Clear), so a view
// never outlives its store. A TableString or TableList that is copied, moved or made from a std::string,
// std::vector or literal owns its own copy, so a text, list or whole row taken out of a table stays
// valid whatever becomes of the table; only the table's own row reader makes views (through
// RowCells). Both read like the std::string and std::vector they stand for in what callers do with a
// row's members: compare, convert (implicitly, so calls that take a std::string, std::string_view or
// std::vector keep working), iterate, index, format. Texts are stored with a NUL after them, so
// c_str() holds. Main thread only, as the tables are.
#pragma once

#include <algorithm>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

class TableStore;

// A text kept in a TableStore, as a row reader hands it to a TableString member.
class StoredText {
  public:
    std::string_view view() const { return text_; }
    operator std::string_view() const { return text_; }
    operator std::string() const { return std::string(text_); }

  private:
    friend class TableStore;
    explicit StoredText(std::string_view text) : text_(text) {}
    std::string_view text_;
};

// A list kept in a TableStore, as a row reader hands it to a TableList member.
template <class T>
class StoredList {
  public:
    std::span<const T> items() const { return items_; }

  private:
    friend class TableStore;
    explicit StoredList(std::span<const T> items) : items_(items) {}
    std::span<const T> items_;
};

// One table load's bump arena. Chunks are never moved or freed before the store, so what it hands out
// stays in place.
class TableStore {
  public:
    // `firstChunk`: the bytes the load is expected to need (its text's size is a bound for its texts).
    explicit TableStore(std::size_t firstChunk);

    // With a NUL after it.
    StoredText Keep(std::string_view text) {
        if (text.empty())
            return StoredText({});
        char* const to = static_cast<char*>(Allocate(text.size() + 1, 1));
        std::memcpy(to, text.data(), text.size());
        to[text.size()] = '\0';
        return StoredText({to, text.size()});
    }
    template <class T>
    StoredList<T> Keep(std::span<const T> items) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (items.empty())
            return StoredList<T>({});
        T* to = static_cast<T*>(Allocate(items.size_bytes(), alignof(T)));
        std::memcpy(to, items.data(), items.size_bytes());
        return StoredList<T>({to, items.size()});
    }

  private:
    void* Allocate(std::size_t bytes, std::size_t align) {
        const std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(at_) % align) % align;
        if (pad + bytes > left_) [[unlikely]]
            return AllocateInNewChunk(bytes, align);
        std::byte* const out = at_ + pad;
        at_ = out + bytes;
        left_ -= pad + bytes;
        return out;
    }
    void* AllocateInNewChunk(std::size_t bytes, std::size_t align);

    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::byte* at_ = nullptr;
    std::size_t left_ = 0;
    std::size_t nextChunk_;
};

// A row's text: a view into its table's store, or a copy of its own.
class TableString {
  public:
    // From a literal implicitly, as std::string is, so a caller's row can be written out in braces. From
    // a std::string or std::string_view explicitly: each converts from the text, and a conditional
    // between the two must take the std::string's side.
    TableString() = default;
    explicit TableString(std::string_view text) { Own(text); }
    explicit TableString(const std::string& text) { Own(text); }
    TableString(const char* text) { Own(text); }
    TableString(StoredText stored) { *this = stored; }
    TableString(const TableString& other) { Own(other.view()); }
    TableString(TableString&& other) noexcept { Take(other); }
    TableString& operator=(const TableString& other);
    TableString& operator=(TableString&& other) noexcept;
    TableString& operator=(StoredText stored) {
        own_.reset();
        data_ = stored.view().empty() ? "" : stored.view().data();
        size_ = stored.view().size();
        return *this;
    }
    TableString& operator=(std::string_view text) { return *this = TableString(text); }
    TableString& operator=(const std::string& text) { return *this = TableString(text); }
    TableString& operator=(const char* text) { return *this = TableString(text); }

    std::string_view view() const { return {data_, size_}; }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }

    // What callers use of std::string's reading side.
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    std::size_t length() const { return size_; }
    const char* data() const { return data_; }
    const char* c_str() const { return data_; }
    const char* begin() const { return data_; }
    const char* end() const { return data_ + size_; }
    char operator[](std::size_t at) const { return data_[at]; }
    char front() const { return data_[0]; }
    char back() const { return data_[size_ - 1]; }
    std::size_t find(std::string_view what, std::size_t from = 0) const { return view().find(what, from); }
    std::size_t find(char what, std::size_t from = 0) const { return view().find(what, from); }
    std::string substr(std::size_t from, std::size_t count = std::string::npos) const {
        return std::string(view().substr(from, count));
    }
    bool starts_with(std::string_view what) const { return view().starts_with(what); }
    bool ends_with(std::string_view what) const { return view().ends_with(what); }
    bool contains(std::string_view what) const { return view().find(what) != std::string_view::npos; }
    void clear() { *this = TableString(); }

    template <class S>
    requires std::convertible_to<const S&, std::string_view>
    friend bool operator==(const TableString& a, const S& b) { return a.view() == std::string_view(b); }
    template <class S>
    requires std::convertible_to<const S&, std::string_view>
    friend std::strong_ordering operator<=>(const TableString& a, const S& b) {
        return a.view() <=> std::string_view(b);
    }
    friend std::string operator+(const TableString& a, const TableString& b) {
        return Join(a.view(), b.view());
    }
    template <class S>
    requires std::convertible_to<const S&, std::string_view>
    friend std::string operator+(const TableString& a, const S& b) {
        return Join(a.view(), std::string_view(b));
    }
    template <class S>
    requires std::convertible_to<const S&, std::string_view>
    friend std::string operator+(const S& a, const TableString& b) {
        return Join(std::string_view(a), b.view());
    }
    friend std::ostream& operator<<(std::ostream& out, const TableString& text);

  private:
    static std::string Join(std::string_view a, std::string_view b);
    void Own(std::string_view text);
    void Take(TableString& other);

    const char* data_ = "";
    std::unique_ptr<char[]> own_;  // set when the text is the text's own copy
    std::size_t size_ = 0;
};

// A row's list of trivially copyable items (ids, pairs, a skill's entries): a view into its table's
// store, or a copy of its own.
template <class T>
class TableList {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    using value_type = T;
    using const_iterator = const T*;
    using iterator = const T*;

    // Implicit, as std::vector's are: a caller's row is filled from vectors and braced lists.
    TableList() = default;
    TableList(std::span<const T> items) { Own(items); }
    TableList(const std::vector<T>& items) { Own(items); }
    TableList(std::initializer_list<T> items) { Own({items.begin(), items.size()}); }
    TableList(StoredList<T> stored) : data_(stored.items().data()), size_(stored.items().size()) {}
    TableList(const TableList& other) { Own(other.items()); }
    TableList(TableList&& other) noexcept {
        if (other.own_)
            Take(other);
        else
            Own(other.items());
    }
    TableList& operator=(const TableList& other) {
        if (this != &other)
            *this = TableList(other);
        return *this;
    }
    TableList& operator=(TableList&& other) noexcept {
        if (this == &other)
            return *this;
        if (other.own_) {
            Take(other);
        } else {
            own_.reset();
            Own(other.items());
        }
        return *this;
    }
    TableList& operator=(StoredList<T> stored) {
        own_.reset();
        data_ = stored.items().data();
        size_ = stored.items().size();
        return *this;
    }
    TableList& operator=(const std::vector<T>& items) { return *this = TableList(items); }
    TableList& operator=(std::initializer_list<T> items) { return *this = TableList(items); }

    std::span<const T> items() const { return {data_, size_}; }
    operator std::span<const T>() const { return items(); }
    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    const T* data() const { return data_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    const T& operator[](std::size_t at) const { return data_[at]; }
    const T& at(std::size_t at) const {
        if (at >= size_)
            throw std::out_of_range("TableList::at");
        return data_[at];
    }
    const T& front() const { return data_[0]; }
    const T& back() const { return data_[size_ - 1]; }
    // A copy of its own with `item` at the end: for rows a caller builds piece by piece.
    void push_back(const T& item) {
        auto grown = std::make_unique_for_overwrite<T[]>(size_ + 1);
        if (size_)
            std::memcpy(grown.get(), data_, size_ * sizeof(T));
        grown[size_] = item;
        own_ = std::move(grown);
        data_ = own_.get();
        ++size_;
    }
    void clear() {
        own_.reset();
        data_ = nullptr;
        size_ = 0;
    }

    friend bool operator==(const TableList& a, const TableList& b) { return Equal(a.items(), b.items()); }
    friend bool operator==(const TableList& a, const std::vector<T>& b) { return Equal(a.items(), b); }

  private:
    static bool Equal(std::span<const T> a, std::span<const T> b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    void Own(std::span<const T> items) {
        data_ = nullptr;
        size_ = items.size();
        if (items.empty())
            return;
        own_ = std::make_unique_for_overwrite<T[]>(items.size());
        std::memcpy(own_.get(), items.data(), items.size_bytes());
        data_ = own_.get();
    }
    void Take(TableList& other) {
        own_ = std::move(other.own_);
        data_ = other.data_;
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
    }

    const T* data_ = nullptr;
    std::unique_ptr<T[]> own_;  // set when the items are the list's own copy
    std::size_t size_ = 0;
};

template <>
struct fmt::formatter<TableString> : fmt::formatter<std::string_view> {
    template <class Context>
    auto format(const TableString& text, Context& ctx) const {
        return fmt::formatter<std::string_view>::format(text.view(), ctx);
    }
};

template <>
struct std::hash<TableString> {
    std::size_t operator()(const TableString& text) const {
        return std::hash<std::string_view>()(text.view());
    }
};
