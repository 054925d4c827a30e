// The folders the game reads and writes. Set once at start-up from the command line (the platform
// layer does that); everything else only reads them.
//
//   content root      --data DIR, or the assets/ beside the executable or in the source tree
//   resources         <content>/resources   built-in resources loaded by path ("Table/tb_actors")
//   streaming assets  <content>/streaming   Data/Levels, Data/Maps, BGM, Movie ...
//   user root         --user-dir DIR, or $XDG_DATA_HOME/tavrel: the persistent data folder
#pragma once

#include <string>

namespace engine {

class Paths {
  public:
    static const std::string& ContentRoot() { return content_; }
    static std::string ResourcesPath() { return content_ + "/resources"; }
    static std::string StreamingAssetsPath() { return content_ + "/streaming"; }
    static std::string CatalogPath() { return content_ + "/catalog"; }
    static std::string ConfigPath() { return content_ + "/config"; }
    // The persistent data folder; saves live in Record/ under it, the log file directly in it.
    static const std::string& PersistentDataPath() { return user_; }

    static void SetContentRoot(std::string path) { content_ = std::move(path); }
    static void SetUserRoot(std::string path) { user_ = std::move(path); }

  private:
    static inline std::string content_ = "assets";
    static inline std::string user_ = ".";
};

}  // namespace engine
