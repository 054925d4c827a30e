// EnumFlag: conversions between the keys, numbers, positions and flag sets of a string-constant
// enumeration, a class whose text constants carry an EnumConstAttribute (SceneEnum is the game's one).
// The constants are read on the first query and kept; Ckeck(true) reads them again. Keys and numbers
// that no constant has give 0 or nothing, never an error. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/EnumAttributes.h"
#include "framework/TypeUtils.h"

class EnumFlag {
  public:
    // The constants of a class as TypeUtils::CheckValues reads them, Key written in.
    using Scan = std::optional<std::vector<std::pair<std::string_view, EnumConstAttribute>>> (*)();

    // Over the class T; reads nothing yet.
    template <class T>
    constexpr explicit EnumFlag(std::type_identity<T>) : _Type(&ScanType<T>) {}
    virtual ~EnumFlag() = default;

    // Reads the constants unless they were read (and force is false).
    virtual void Ckeck(bool force);
    // isIndex: the key at that position of the sorted list; else the key of the first constant whose
    // number is value. Nothing when there is none.
    virtual std::optional<std::string> EnumKey(int value, bool isIndex);
    // The keys, sorted by number, whose numbers share a bit with nums.
    virtual std::vector<std::string> EnumKeys(int nums);
    // The position (isIndex) or the number of the key; 0 when no constant has it.
    virtual int EnumValue(std::string_view key, bool isIndex);
    // The OR of the numbers of the listed keys; keys that no constant has are removed from the list.
    // 0 for a null list.
    virtual int EnumNums(std::vector<std::string>* keys);

    // The keys sorted by number, after reading the constants.
    const std::vector<std::string>& GetEnums();
    // The key list as it stands, without reading anything.
    const std::vector<std::string>& Enums() const { return _Enums; }
    // A set of keys written as one text: split at every comma, pieces kept as they are.
    std::vector<std::string> ToEnums(std::string_view msg) const;

  private:
    template <class T>
    static std::optional<std::vector<std::pair<std::string_view, EnumConstAttribute>>> ScanType() {
        return TypeUtils::CheckValues<std::string_view, EnumConstAttribute, T>(
            [](const std::string_view& value, EnumConstAttribute& attr) { attr.Key = value; });
    }

    Scan _Type;
    std::optional<std::map<std::string, EnumConstAttribute, std::less<>>> _Dic;
    std::vector<EnumConstAttribute> _Consts;
    std::vector<std::string> _Enums;
};
