// Built-in resources read by path, the way tables and other text assets are addressed:
// "Table/tb_actors" names assets/resources/Table/tb_actors.csv. The path is relative to
// Paths::ResourcesPath() and may leave out the file's extension. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::Resources {

// The whole text of the resource, or nothing when no file of that name exists or it cannot be read.
std::optional<std::string> LoadText(std::string_view path);

}  // namespace engine::Resources
