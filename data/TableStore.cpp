/*
 * Holds the slow path of the arena and the ownership rules of TableString. Allocate serves
 * requests from the current chunk and comes here when one does not fit. A TableString reads
 * through data_, which points into a store, into its own_ buffer or at an empty literal; copying
 * or moving from a view makes an owned copy.
 */
#include "data/TableStore.h"

#include <algorithm>
#include <ostream>

namespace {

// Chunks stay below the allocator's threshold for mapping pages of their own: a table loaded again
// then reuses the heap's pages instead of faulting in new ones, as its rows' strings once did.
constexpr std::size_t kChunk = 32 * 1024;

}  // namespace

// The 64 spare bytes still count towards the cap: 1000 gives a first chunk of 1064, while 40000
// gives 32768.
TableStore::TableStore(std::size_t firstChunk) : nextChunk_(std::min(firstChunk + 64, kChunk)) {}

void* TableStore::AllocateInNewChunk(std::size_t bytes, std::size_t align) {
    // Adding align covers the worst padding, so the Allocate call below fits at once. A request of
    // 40000 bytes aligned to 8 gets a chunk of at least 40008.
    const std::size_t size = std::max(nextChunk_, bytes + align);
    chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    at_ = chunks_.back().get();
    left_ = size;
    nextChunk_ = kChunk;
    return Allocate(bytes, align);
}

TableString& TableString::operator=(const TableString& other) {
    // The copy is complete before it is moved in, so a failed allocation leaves the old text
    // intact.
    if (this != &other)
        *this = TableString(other);
    return *this;
}

TableString& TableString::operator=(TableString&& other) noexcept {
    if (this == &other)
        return *this;
    if (other.own_) {
        Take(other);
    } else {
        // Own returns early on empty text without touching own_, so the old buffer must be dropped
        // here.
        own_.reset();
        Own(other.view());
    }
    return *this;
}

void TableString::Own(std::string_view text) {
    data_ = "";
    size_ = text.size();
    if (text.empty())
        return;
    own_ = std::make_unique_for_overwrite<char[]>(text.size() + 1);
    std::memcpy(own_.get(), text.data(), text.size());
    own_[text.size()] = '\0';
    data_ = own_.get();
}

void TableString::Take(TableString& other) {
    if (!other.own_) {
        Own(other.view());
        return;
    }
    own_ = std::move(other.own_);
    data_ = other.data_;
    size_ = other.size_;
    other.data_ = "";
    other.size_ = 0;
}

std::string TableString::Join(std::string_view a, std::string_view b) {
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b);
    return out;
}

std::ostream& operator<<(std::ostream& out, const TableString& text) {
    return out << text.view();
}
