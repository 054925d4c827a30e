/*
 * Makes a per-process folder, wiping leftovers of the same name first, and deletes it without
 * throwing on destruction.
 */
#include "support/TempDir.h"

#include <unistd.h>

TempDir::TempDir(const std::string& name)
    : path_(std::filesystem::temp_directory_path() / ("tavrel_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
