// TList<T>: a list that the engine can store: every operation forwards to the inner list mList, which is
// what the engine stores; Self() hands out that very list. Index errors throw std::out_of_range.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

// Base of the engine-storable lists; holds no data.
class SerializableList {
  public:
    // Virtual so that a list deleted through this base also destroys its items.
    virtual ~SerializableList() = default;
};

template <class T>
class TList : public SerializableList {
  public:
    TList() = default;
    explicit TList(std::vector<T> collection) : mList(std::move(collection)) {}
    // Only reserves room: Count() stays 0, and no index is valid until something is added.
    explicit TList(std::size_t capacity) { mList.reserve(capacity); }

    // Changes made through this reference are changes to the list itself, and they bypass the
    // index checks of the operators and RemoveAt.
    std::vector<T>& Self() { return mList; }
    const std::vector<T>& Self() const { return mList; }

    int Count() const { return static_cast<int>(mList.size()); }
    bool IsReadOnly() const { return false; }
    bool IsFixedSize() const { return false; }
    bool IsSynchronized() const { return false; }

    T& operator[](int index) { return mList.at(Checked(index)); }
    const T& operator[](int index) const { return mList.at(Checked(index)); }

    void Add(T item) { mList.push_back(std::move(item)); }
    void Clear() { mList.clear(); }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    // Overwrites existing elements and never grows the array.
    void CopyTo(std::vector<T>& array, std::size_t arrayIndex) const {
        // The first test must come first, because the unsigned subtraction would wrap for an
        // arrayIndex past the end. With 5 slots, index 3 and 3 items, 5 - 3 = 2 is too few and it
        // throws.
        if (arrayIndex > array.size() || array.size() - arrayIndex < mList.size()) {
            throw std::out_of_range("Destination array is not long enough.");
        }
        std::copy(mList.begin(), mList.end(), array.begin() + static_cast<std::ptrdiff_t>(arrayIndex));
    }
    // Position of the first equal item, or -1; Contains and Remove both build on it.
    int IndexOf(const T& item) const {
        auto it = std::find(mList.begin(), mList.end(), item);
        return it == mList.end() ? -1 : static_cast<int>(it - mList.begin());
    }
    void Insert(int index, T item) {
        // An index equal to the size is allowed here, unlike in Checked, and appends the item.
        if (index < 0 || static_cast<std::size_t>(index) > mList.size())
            throw std::out_of_range("Index must be within the bounds of the List.");
        mList.insert(mList.begin() + index, std::move(item));
    }
    // Takes out the first equal item only; later duplicates stay and move down one place.
    bool Remove(const T& item) {
        int i = IndexOf(item);
        if (i < 0)
            return false;
        mList.erase(mList.begin() + i);
        return true;
    }
    // Checked runs before the erase because erasing at the end position or beyond is undefined
    // behaviour.
    void RemoveAt(int index) { mList.erase(mList.begin() + static_cast<std::ptrdiff_t>(Checked(index))); }

    // These are the vector's own iterators, so adding or removing items during a range-for can
    // invalidate them.
    typename std::vector<T>::iterator begin() { return mList.begin(); }
    typename std::vector<T>::iterator end() { return mList.end(); }
    typename std::vector<T>::const_iterator begin() const { return mList.begin(); }
    typename std::vector<T>::const_iterator end() const { return mList.end(); }

    std::vector<T> mList;

  private:
    std::size_t Checked(int index) const {
        // The negative test precedes the cast, which would turn -1 into a huge unsigned number.
        if (index < 0 || static_cast<std::size_t>(index) >= mList.size())
            throw std::out_of_range("Index was out of range.");
        return static_cast<std::size_t>(index);
    }
};

// A storable list of texts.
class TList_string : public TList<std::string> {
  public:
    using TList<std::string>::TList;
};
