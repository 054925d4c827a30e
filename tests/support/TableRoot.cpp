/*
 * Gives a test its own copy of the CSV tables in the temp folder, so it can rewrite one without
 * touching the source assets. The copy lives as long as the object.
 */
#include "tests/support/TableRoot.h"

#include <unistd.h>

#include "engine/assets/Catalog.h"
#include "engine/core/Files.h"

namespace fs = std::filesystem;

// The process id keeps test programs that run side by side apart.
TableRoot::TableRoot(const std::string& name)
    : root_(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    const fs::path source = fs::path(TAVREL_SOURCE_DIR) / "assets";
    // Clears leftovers of an earlier run. Two roots alive in one process need different names, or
    // the second wipes the first.
    fs::remove_all(root_);
    fs::create_directories(root_ / "resources/Table");
    fs::create_directories(root_ / "streaming/Data/Table");
    fs::copy(source / "resources/Table", root_ / "resources/Table",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy(source / "streaming/Data/Table", root_ / "streaming/Data/Table",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Read from the source assets, not the copy, and skipped when the list is already loaded.
    if (!engine::Catalog::HasList("Addressables"))
        engine::Catalog::LoadFolder((source / "catalog").string());
}

TableRoot::~TableRoot() {
    // With an error code remove_all reports failure without throwing, which in a destructor would
    // end the program.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

fs::path TableRoot::Table(const std::string& tableName) const {
    return root_ / "resources/Table" / (tableName + ".csv");
}

void TableRoot::Replace(const std::string& tableName, const std::string& text) const {
    engine::WriteFileAtomic(Table(tableName).string(), text);
}
