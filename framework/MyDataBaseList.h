// Bases of the game tables: a table knows its name, fills itself once from the text of its CSV file
// (LoadFromString) and answers lookups of its rows. MyDataIDList keys rows by integer id (every game
// table derives from it), MyDataNameList by name, MyDataList by both. A duplicate key is refused with
// an information line and the first row keeps the key. The dictionaries point at rows that the
// derived table owns; tables live for the whole run. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "framework/IdIndex.h"

class MyDataBaseList {
  public:
    MyDataBaseList() = default;
    virtual ~MyDataBaseList() = default;
    MyDataBaseList(const MyDataBaseList&) = delete;
    MyDataBaseList& operator=(const MyDataBaseList&) = delete;

    const std::string& TableName() const { return tableName; }
    virtual void LoadFromString(std::string_view text) { (void)text; }
    // Forgets every row, as before the first load.
    virtual void Clear() {}

  protected:
    std::string tableName = "Unknow";
};

namespace my_data_detail {
inline void LogIdExists(int id, const std::string& table) {
    engine::Log::Info(fmt::format("Item is exists. ID:{0} Table:{1}", id, table));
}
inline void LogNameExists(const std::string& name, const std::string& table) {
    engine::Log::Info(fmt::format("Item is exists. Name:{0} Table:{1}", name, table));
}
}  // namespace my_data_detail

template <class T>
class MyDataIDList : public MyDataBaseList {
  public:
    bool AddItem(int id, T* item) {
        if (!IDList.emplace(id, item).second) {
            my_data_detail::LogIdExists(id, tableName);
            return false;
        }
        return true;
    }
    T* Find(int id) const {
        auto it = IDList.find(id);
        return it == IDList.end() ? nullptr : it->second;
    }

    IdIndex<T> IDList;
};

template <class T>
class MyDataNameList : public MyDataBaseList {
  public:
    bool AddItem(const std::string& name, T* item) {
        if (NameList.contains(name)) {
            my_data_detail::LogNameExists(name, tableName);
            return false;
        }
        NameList.emplace(name, item);
        return true;
    }
    T* Find(const std::string& name) const {
        auto it = NameList.find(name);
        return it == NameList.end() ? nullptr : it->second;
    }

    std::unordered_map<std::string, T*> NameList;
};

template <class T>
class MyDataList : public MyDataBaseList {
  public:
    bool AddItem(int id, const std::string& name, T* item) {
        if (IDList.contains(id)) {
            my_data_detail::LogIdExists(id, tableName);
            return false;
        }
        if (NameList.contains(name)) {
            my_data_detail::LogNameExists(name, tableName);
            return false;
        }
        IDList.emplace(id, item);
        NameList.emplace(name, item);
        return true;
    }
    T* Find(int id) const {
        auto it = IDList.find(id);
        return it == IDList.end() ? nullptr : it->second;
    }
    T* Find(const std::string& name) const {
        auto it = NameList.find(name);
        return it == NameList.end() ? nullptr : it->second;
    }

    IdIndex<T> IDList;
    std::unordered_map<std::string, T*> NameList;
};
