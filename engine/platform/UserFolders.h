// Where the game's folders are on this machine, decided once at start-up from the command line and
// the environment, then published through engine::Paths.
//
//   content root  --data DIR, else assets/ beside the executable, else the first assets/ found
//                 walking up from the executable (a build folder inside the source tree)
//   user root     --user-dir DIR, else $XDG_DATA_HOME/tavrel (~/.local/share/tavrel); created
//   preferences   DIR/prefs.json with --user-dir, else $XDG_CONFIG_HOME/tavrel/prefs.json
//                 (~/.config/tavrel). Never inside a folder under the user root: the launcher clears
//                 those after a version change.
//   log file      <user root>/tavrel.log
#pragma once

#include <string>

namespace engine {

struct CommandLine;

struct UserFolders {
    std::string contentRoot;
    std::string userRoot;
    std::string prefsFile;
    std::string logFile;
    // --data named the content root: one without a catalog stops the start.
    bool contentGiven = false;

    // `exeDir` is the executable's folder (SDL_GetBasePath). Only reads the file system.
    static UserFolders Resolve(const CommandLine& cmd, const std::string& exeDir);
    // Creates the user root, sets engine::Paths, opens the log file and the preference store.
    // False (with a message on stderr) when the user root cannot be created, or when the content root
    // that --data named does not exist or holds no catalog. A user root that this
    // call creates gets a marker file: the game deletes folders only inside a folder it marked.
    bool Apply() const;

    static constexpr const char* kOwnedMarker = ".tavrel-user-root";
    // True when `dir` carries the marker of a user root that the game created itself.
    static bool IsGameOwned(const std::string& dir);
};

// The folder of the running executable, with no trailing separator; "." when unknown.
std::string ExecutableDir();

}  // namespace engine
