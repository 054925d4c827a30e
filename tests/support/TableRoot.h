// A temporary content root holding the campaign's tables and lists, for tests that change one of
// them or load the whole registry; the campaign's catalog is read too, so the lists resolve by key.
// Removed when it goes out of scope.
#pragma once

#include <filesystem>
#include <string>

class TableRoot {
  public:
    // Copies assets/resources/Table and assets/streaming/Data/Table into a fresh folder under the temp dir,
    // named after `name` and the process.
    explicit TableRoot(const std::string& name);
    ~TableRoot();
    TableRoot(const TableRoot&) = delete;
    TableRoot& operator=(const TableRoot&) = delete;

    const std::filesystem::path& Path() const { return root_; }
    std::filesystem::path Table(const std::string& tableName) const;
    void Replace(const std::string& tableName, const std::string& text) const;

  private:
    std::filesystem::path root_;
};
