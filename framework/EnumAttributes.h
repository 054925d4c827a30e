// Annotations of the framework's types (attached through engine/reflect/Describe.h). Two are read while
// the game runs: EnumConstAttribute, which numbers the keys of a string-constant enumeration, and
// DescFlagAttribute, the display text of an enumeration member. The others only tell the content tools
// how to edit a field.
#pragma once

#include <string_view>

// Base of the annotations that guide the editing of a field.
struct EditorFieldAttribute {};

struct NameFlagAttribute : EditorFieldAttribute {
    constexpr explicit NameFlagAttribute(std::string_view name = {}) : Name(name) {}
    std::string_view Name;
};

// Display text of an enumeration member; read by DescFlag::Get.
struct DescFlagAttribute : NameFlagAttribute {
    constexpr explicit DescFlagAttribute(std::string_view desc) : NameFlagAttribute(desc) {}
};

struct FileFlagAttribute : NameFlagAttribute {
    constexpr FileFlagAttribute(std::string_view extension, std::string_view name)
        : NameFlagAttribute(name), Extension(extension) {}
    std::string_view Extension;
};

struct FolderFlagAttribute : NameFlagAttribute {
    constexpr FolderFlagAttribute(std::string_view folder, std::string_view name)
        : NameFlagAttribute(name), Folder(folder) {}
    std::string_view Folder;
};

// The number of a key of a string-constant enumeration (a power of two where keys combine as flags).
// Key is empty until an EnumFlag scan writes the constant's text into its copy.
struct EnumConstAttribute : EditorFieldAttribute {
    constexpr explicit EnumConstAttribute(int num) : Num(num) {}
    std::string_view Key;
    int Num;
};

// A text field that holds a key (or, with IsMultiple, a comma-separated set of keys) of the
// string-constant enumeration named by Type.
struct EnumFlagAttribute : EditorFieldAttribute {
    constexpr EnumFlagAttribute(std::string_view type, bool isMultiple)
        : Type(type), IsMultiple(isMultiple) {}
    std::string_view Type;
    bool IsMultiple;
};

struct EnumMultipleAttribute : EditorFieldAttribute {};
struct EditScriptableAttribute : EditorFieldAttribute {};

struct ReorderAttribute : EditorFieldAttribute {
    constexpr ReorderAttribute() = default;
    constexpr ReorderAttribute(std::string_view headerString, bool isZeroIndex, bool isSingleLine)
        : ElementHeader(headerString), HeaderZeroIndex(isZeroIndex), ElementSingleLine(isSingleLine) {}
    std::string_view ElementHeader;
    bool HeaderZeroIndex = false;
    bool ElementSingleLine = false;
};

struct RegionAttribute {
    constexpr RegionAttribute(float min, float max) : Min(min), Max(max) {}
    float Min;
    float Max;
};

struct RegionFolat {
    constexpr RegionFolat(float min_, float max_) : min(min_), max(max_) {}
    float min;
    float max;
};

// Base of the string-constant enumeration classes (a configuration asset type).
class EnumSO {};
