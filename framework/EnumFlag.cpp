/*
 * Converts between keys, numbers and positions of a scanned constant class. Ckeck fills three
 * views of one scan: _Dic finds a constant by key, _Consts holds them sorted by number, and _Enums
 * lists their keys in that same order, so a position means the same in both lists. The queries
 * call Ckeck(false) first; ToEnums only splits text.
 */
#include "framework/EnumFlag.h"

#include <algorithm>

void EnumFlag::Ckeck(bool force) {
    if (_Dic && !force)
        return;
    _Consts.clear();
    _Enums.clear();
    auto scanned = _Type();
    if (!scanned) {
        // With _Dic unset, the next query tries the scan again, and until then the lists stay
        // empty.
        _Dic.reset();
        return;
    }
    _Dic.emplace();
    for (const auto& [key, attr] : *scanned) {
        _Dic->emplace(std::string(key), attr);
        _Consts.push_back(attr);
    }
    // Stable, so constants of equal number keep their declaration order.
    std::stable_sort(_Consts.begin(), _Consts.end(),
                     [](const EnumConstAttribute& a, const EnumConstAttribute& b) { return a.Num < b.Num; });
    for (const EnumConstAttribute& attr : _Consts)
        _Enums.emplace_back(attr.Key);
}

std::optional<std::string> EnumFlag::EnumKey(int value, bool isIndex) {
    Ckeck(false);
    if (isIndex) {
        if (value < 0 || value >= static_cast<int>(_Enums.size()))
            return std::nullopt;
        return _Enums[static_cast<std::size_t>(value)];
    }
    for (const EnumConstAttribute& attr : _Consts) {
        if (attr.Num == value)
            return std::string(attr.Key);
    }
    return std::nullopt;
}

std::vector<std::string> EnumFlag::EnumKeys(int nums) {
    Ckeck(false);
    std::vector<std::string> keys;
    for (const EnumConstAttribute& attr : _Consts) {
        // A nums of 5 picks the constants numbered 1 and 4; a constant numbered 0 shares no bit
        // and is never listed.
        if ((attr.Num & nums) != 0)
            keys.emplace_back(attr.Key);
    }
    return keys;
}

int EnumFlag::EnumValue(std::string_view key, bool isIndex) {
    Ckeck(false);
    for (std::size_t i = 0; i < _Consts.size(); ++i) {
        if (_Consts[i].Key == key)
            return isIndex ? static_cast<int>(i) : _Consts[i].Num;
    }
    // The same 0 is also a valid answer for the first position or a constant numbered 0.
    return 0;
}

int EnumFlag::EnumNums(std::vector<std::string>* keys) {
    Ckeck(false);
    if (!keys)
        return 0;
    int nums = 0;
    for (auto it = keys->begin(); it != keys->end();) {
        const EnumConstAttribute* attr = nullptr;
        if (_Dic) {
            if (auto found = _Dic->find(*it); found != _Dic->end())
                attr = &found->second;
        }
        if (attr) {
            nums |= attr->Num;
            ++it;
        } else {
            // erase returns the element after the removed one, so the loop must not advance here.
            it = keys->erase(it);
        }
    }
    return nums;
}

const std::vector<std::string>& EnumFlag::GetEnums() {
    Ckeck(false);
    return _Enums;
}

std::vector<std::string> EnumFlag::ToEnums(std::string_view msg) const {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t comma; (comma = msg.find(',', start)) != std::string_view::npos; start = comma + 1) {
        pieces.emplace_back(msg.substr(start, comma - start));
    }
    // The rest after the last comma is added even when empty: "a," gives "a" and "", and an empty
    // text gives one empty piece.
    pieces.emplace_back(msg.substr(start));
    return pieces;
}
