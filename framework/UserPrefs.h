// One typed value of the player's preference store under a fixed key, with its default.
//
// Load() reads the stored value (or the default when the key is absent); Save() writes the value;
// Set() changes it and optionally saves; Reset() goes back to the default and saves; Delete() removes
// the key but keeps the value in memory. Writes reach the file when the preference store is saved.
#pragma once

#include <string>

template <class T>
class UserPrefs {
  public:
    virtual ~UserPrefs() = default;

    virtual void Load() = 0;
    virtual void Save() = 0;

    void Set(T value, bool isAutoSave) {
        Value = std::move(value);
        if (isAutoSave)
            Save();
    }
    void Reset() {
        Value = Default;
        Save();
    }
    void Delete();

    // Plain properties: read and written freely by the owner.
    std::string Key;
    T Value{};
    T Default{};

  protected:
    UserPrefs(std::string key, T def) : Key(std::move(key)), Value(def), Default(def) {}
};

class UserPrefs_Int : public UserPrefs<int> {
  public:
    UserPrefs_Int(std::string key, int def);
    void Load() override;
    void Save() override;
};

class UserPrefs_Float : public UserPrefs<float> {
  public:
    // With `isCreated` the stored value is read at once.
    UserPrefs_Float(std::string key, float def, bool isCreated);
    void Load() override;
    void Save() override;
};

class UserPrefs_Str : public UserPrefs<std::string> {
  public:
    UserPrefs_Str(std::string key, std::string def);
    void Load() override;
    void Save() override;
};
