/*
 * Connects typed preference values to the engine's PlayerPrefs, one class for each stored type. A
 * value starts as its default and takes the stored one only when Load runs.
 */
#include "framework/UserPrefs.h"

#include "engine/platform/PlayerPrefs.h"

using engine::PlayerPrefs;

template <class T>
void UserPrefs<T>::Delete() {
    if (PlayerPrefs::HasKey(Key))
        PlayerPrefs::DeleteKey(Key);
}

// Delete is defined in this source file, so each value type in use must be instantiated here, or
// other files fail to link.
template class UserPrefs<int>;
template class UserPrefs<float>;
template class UserPrefs<std::string>;

UserPrefs_Int::UserPrefs_Int(std::string key, int def) : UserPrefs<int>(std::move(key), def) {}
void UserPrefs_Int::Load() {
    Value = PlayerPrefs::GetInt(Key, Default);
}
void UserPrefs_Int::Save() {
    PlayerPrefs::SetInt(Key, Value);
}

UserPrefs_Float::UserPrefs_Float(std::string key, float def, bool isCreated)
    : UserPrefs<float>(std::move(key), def) {
    // The base is already built, so Key and Default are set; a virtual call in a constructor runs
    // this class's own Load.
    if (isCreated)
        Load();
}
void UserPrefs_Float::Load() {
    Value = PlayerPrefs::GetFloat(Key, Default);
}
void UserPrefs_Float::Save() {
    PlayerPrefs::SetFloat(Key, Value);
}

UserPrefs_Str::UserPrefs_Str(std::string key, std::string def)
    : UserPrefs<std::string>(std::move(key), def) {}
void UserPrefs_Str::Load() {
    Value = PlayerPrefs::GetString(Key, Default);
}
void UserPrefs_Str::Save() {
    PlayerPrefs::SetString(Key, Value);
}
