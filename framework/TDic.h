// TDic<K, V>: a dictionary that the engine can store. It keeps, beside the live dictionary (an
// engine::Dictionary, so it enumerates in slot order), a key list and a value list in the order of
// Add; the engine stores only the two lists and, after loading them, rebuilds the dictionary
// (OnAfterDeserialize). Lookups always read the dictionary.
//
// Changes through Add, Remove(key), Clear and Set on a key already present are mirrored into the lists.
// Set with a new key, the copying constructor and CopyFrom change only the dictionary (the framework
// fills its dictionaries through Add and TDicUtils::Set). Main thread only.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Dictionary.h"
#include "engine/core/SerializationCallbacks.h"

// Base of the engine-storable dictionaries; holds no data.
class SerializableDic {
  public:
    template <class K, class V>
    using Dictionary = engine::Dictionary<K, V>;
    virtual ~SerializableDic() = default;
};

template <class TKey, class TValue>
class TDic : public SerializableDic, public engine::SerializationCallbacks {
  public:
    // The platform's plain dictionary, as the copying operations take it.
    using Map = SerializableDic::Dictionary<TKey, TValue>;
    using Live = engine::Dictionary<TKey, TValue>;
    using Pair = std::pair<const TKey, TValue>;

    TDic() = default;
    explicit TDic(const Map& dict) { CopyFrom(dict); }

    // Replaces the dictionary's content by `dic`'s pairs; the lists stay as they are.
    void CopyFrom(const Map& dic) { mDic = dic; }

    // ---- read members: answered by the dictionary, in its slot order ----
    virtual std::vector<TKey> Keys() const {
        std::vector<TKey> keys;
        keys.reserve(mDic.Count());
        mDic.ForEach([&](const TKey& key, const TValue&) { keys.push_back(key); });
        return keys;
    }
    virtual std::vector<TValue> Values() const { return mDic.Values(); }
    virtual int Count() const { return static_cast<int>(mDic.Count()); }
    virtual bool IsReadOnly() const { return false; }
    // Throws std::out_of_range for a missing key.
    virtual const TValue& operator[](const TKey& key) const {
        const TValue* value = mDic.Find(key);
        if (!value)
            throw std::out_of_range("The given key was not present in the dictionary.");
        return *value;
    }
    virtual bool ContainsKey(const TKey& key) const { return mDic.ContainsKey(key); }
    virtual bool TryGetValue(const TKey& key, TValue& value) const {
        const TValue* found = mDic.Find(key);
        if (!found)
            return false;
        value = *found;
        return true;
    }
    virtual bool Contains(const std::pair<TKey, TValue>& pair) const {
        const TValue* found = mDic.Find(pair.first);
        return found && *found == pair.second;
    }
    // Calls fn(key, value) for every pair, in slot order.
    template <class F>
    void ForEach(F&& fn) const {
        mDic.ForEach(std::forward<F>(fn));
    }

    // ---- changes ----
    // The indexer write: mirrors the value into the lists when the key is listed, then sets it.
    virtual void Set(const TKey& key, const TValue& value) {
        _Modify(key, value);
        mDic.Set(key, value);
    }
    // Throws std::invalid_argument, and changes nothing, when the key is present.
    virtual void Add(const TKey& key, const TValue& value) {
        if (!mDic.TryAdd(key, value))
            throw std::invalid_argument("An item with the same key has already been added.");
        _Add(key, value);
    }
    virtual void Add(const std::pair<TKey, TValue>& pair) { Add(pair.first, pair.second); }
    virtual bool Remove(const TKey& key) {
        _Remove(key);
        return mDic.Remove(key).has_value();
    }
    virtual void Remove(const std::vector<TKey>& keys) {
        for (const TKey& key : keys)
            Remove(key);
    }
    // Drops the key from the lists in any case; from the map only when the value matches too.
    virtual bool Remove(const std::pair<TKey, TValue>& pair) {
        _Remove(pair.first);
        const TValue* found = mDic.Find(pair.first);
        if (!found || !(*found == pair.second))
            return false;
        mDic.Remove(pair.first);
        return true;
    }
    virtual void Clear() {
        _Clear();
        mDic.Clear();
    }
    // Copies the map's pairs into `pairs` from `arrayIndex`; throws std::out_of_range when they do not fit.
    virtual void CopyTo(std::vector<std::pair<TKey, TValue>>& pairs, std::size_t arrayIndex) const {
        _CopyTo(pairs, arrayIndex);
        if (arrayIndex > pairs.size() || pairs.size() - arrayIndex < mDic.Count()) {
            throw std::out_of_range("Destination array is not long enough.");
        }
        mDic.ForEach([&](const TKey& key, const TValue& value) { pairs[arrayIndex++] = {key, value}; });
    }

    // ---- engine storage ----
    void OnBeforeSerialize() override {}
    // Rebuilds the dictionary from the lists; lists of different lengths leave it as it was. A key
    // listed twice ends with its later value.
    void OnAfterDeserialize() override {
        if (mKeys.size() != mValues.size())
            return;
        mDic.Clear();
        for (std::size_t i = 0; i < mKeys.size(); ++i)
            mDic.Set(mKeys[i], mValues[i]);
    }

    // What the engine stores: keys in the order of Add, mValues[i] the value of mKeys[i].
    std::vector<TKey> mKeys;
    std::vector<TValue> mValues;

  protected:
    virtual void _Modify(const TKey& key, const TValue& value) {
        if (std::size_t i = IndexOf(key); i < mKeys.size())
            mValues[i] = value;
    }
    virtual void _Add(const TKey& key, const TValue& value) {
        mKeys.push_back(key);
        mValues.push_back(value);
    }
    virtual void _Remove(const TKey& key) {
        if (std::size_t i = IndexOf(key); i < mKeys.size()) {
            mKeys.erase(mKeys.begin() + static_cast<std::ptrdiff_t>(i));
            mValues.erase(mValues.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    virtual void _CopyTo(std::vector<std::pair<TKey, TValue>>&, std::size_t) const {}
    virtual void _Clear() {
        mKeys.clear();
        mValues.clear();
    }

  private:
    void Put(const TKey& key, const TValue& value) {
        if (TValue* found = mDic.Find(key))
            *found = value;
        else
            mDic.TryAdd(key, value);
    }
    std::size_t IndexOf(const TKey& key) const {
        std::size_t i = 0;
        while (i < mKeys.size() && !(mKeys[i] == key))
            ++i;
        return i;
    }

    Live mDic;
};
