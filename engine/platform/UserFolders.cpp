/*
 * Works out the content, user, preference and log paths from the command line, the environment and
 * the executable's folder, then puts them into effect. Resolve fills a UserFolders, and Apply on
 * that result checks or creates the folders before it hands the paths to Paths, Log and
 * PlayerPrefs. The marker that Apply leaves in a root it made is what IsGameOwned later looks for.
 */
#include "engine/platform/UserFolders.h"

#include "engine/core/Files.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/PlayerPrefs.h"

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {
namespace {

bool IsDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// $VAR when set to an absolute path (as the XDG rules ask), else $HOME/fallback.
fs::path XdgFolder(const char* var, const char* fallback) {
    const char* value = std::getenv(var);
    if (value && value[0] == '/')
        return fs::path(value);
    const char* home = std::getenv("HOME");
    return fs::path(home && home[0] ? home : ".") / fallback;
}

}  // namespace

UserFolders UserFolders::Resolve(const CommandLine& cmd, const std::string& exeDir) {
    UserFolders f;
    if (!cmd.dataDir.empty()) {
        f.contentRoot = cmd.dataDir;
        f.contentGiven = true;
    } else {
        const fs::path beside = fs::path(exeDir) / "assets";
        f.contentRoot = beside.string();
        std::error_code ec;
        // Climbs from the resolved path: for /src/build/bin it tries assets in there, then in
        // /src/build, /src and /. With none found, the path beside the executable stays.
        for (fs::path dir = fs::weakly_canonical(fs::path(exeDir), ec); !dir.empty();
             dir = dir.parent_path()) {
            if (IsDir(dir / "assets")) {
                f.contentRoot = (dir / "assets").string();
                break;
            }
            // The root is its own parent, so without this the loop would never end.
            if (dir == dir.parent_path())
                break;
        }
    }
    if (!cmd.userDir.empty()) {
        // Absolute, so that the folder the game may clear is the one the player named.
        std::error_code ec;
        const fs::path dir = fs::absolute(cmd.userDir, ec);
        f.userRoot = ec ? cmd.userDir : dir.lexically_normal().string();
        // Normalising keeps a trailing slash, so "/tmp/x/" is cut to "/tmp/x"; the size test
        // spares "/" itself.
        while (f.userRoot.size() > 1 && f.userRoot.back() == '/')
            f.userRoot.pop_back();
        f.prefsFile = (fs::path(f.userRoot) / "prefs.json").string();
    } else {
        f.userRoot = (XdgFolder("XDG_DATA_HOME", ".local/share") / "tavrel").string();
        f.prefsFile = (XdgFolder("XDG_CONFIG_HOME", ".config") / "tavrel" / "prefs.json").string();
    }
    f.logFile = (fs::path(f.userRoot) / "tavrel.log").string();
    return f;
}

bool UserFolders::Apply() const {
    if (contentGiven && !IsDir(fs::path(contentRoot) / "catalog")) {
        std::fprintf(stderr, "tavrel: the content folder %s does not exist or holds no catalog\n",
                     contentRoot.c_str());
        return false;
    }
    std::error_code ec;
    // Asked before the folder is created, otherwise one that was already there would get the
    // marker and pass for the game's own.
    const bool existed = fs::exists(userRoot, ec);
    fs::create_directories(userRoot, ec);
    if (!IsDir(userRoot)) {
        std::fprintf(stderr, "tavrel: cannot create the user folder %s: %s\n", userRoot.c_str(),
                     ec.message().c_str());
        return false;
    }
    if (!existed && !WriteFileAtomic((fs::path(userRoot) / kOwnedMarker).string(), "tavrel\n"))
        std::fprintf(stderr, "tavrel: cannot mark the user folder %s as the game's own\n", userRoot.c_str());
    Paths::SetContentRoot(contentRoot);
    Paths::SetUserRoot(userRoot);
    // From here on failures only warn: the game starts without a log file or content folder.
    if (!Log::OpenFile(logFile))
        Log::Warning(fmt::format("Log file {} cannot be opened", logFile));
    if (!IsDir(contentRoot))
        Log::Warning(fmt::format("Content folder {} does not exist", contentRoot));
    PlayerPrefs::Open(prefsFile);
    return true;
}

bool UserFolders::IsGameOwned(const std::string& dir) {
    std::error_code ec;
    // The link itself is examined, not its target, so a symbolic link under the marker's name does
    // not count; nor does a missing marker.
    return fs::is_regular_file(fs::symlink_status(fs::path(dir) / kOwnedMarker, ec));
}

std::string ExecutableDir() {
    char* base = SDL_GetBasePath();
    if (!base)
        return ".";
    std::string dir = base;
    // SDL leaves this string to the caller to free, hence the copy first.
    SDL_free(base);
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

}  // namespace engine
