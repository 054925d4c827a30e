/*
 * Opens the four FFmpeg libraries, fills a table of function pointers from them and hands every
 * caller the same table. One mutex guards the names, the outcome and the tables, so a second
 * thread waits while the first one loads. Success and failure are both remembered until the names
 * change. Loading is all or nothing: one missing library or function means no table, and what was
 * opened is closed again.
 */
#include "engine/platform/FfmpegLibrary.h"

#include <dlfcn.h>

#include <forward_list>
#include <mutex>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

// For example, "avcodec" with major version 60 gives "libavcodec.so.60".
std::string Soname(const char* library, int major) {
    return fmt::format("lib{}.so.{}", library, major);
}

struct Loaded {
    std::mutex lock;
    FfmpegLibraryNames names = DefaultFfmpegLibraryNames();
    bool tried = false;
    const FfmpegApi* api = nullptr;
    // Every table ever loaded: a player that opened its movie before a change of names keeps using
    // its own.
    std::forward_list<FfmpegApi> kept;
};

Loaded& State() {
    static Loaded state;
    return state;
}

std::string LastDlError() {
    // Reading dlerror also clears it, so it is called once and its result kept for the null test.
    const char* error = dlerror();
    return error ? error : "unknown error";
}

// The four libraries opened and every function found, or the reason why not.
std::optional<FfmpegApi> Open(const FfmpegLibraryNames& names, std::string& reason) {
    struct Handles {
        void* format = nullptr;
        void* codec = nullptr;
        void* scale = nullptr;
        void* util = nullptr;
        bool keep = false;
        // Runs on each early return of Open and closes the handles opened so far; those not
        // reached are still null. On success they are deliberately left open, because the table's
        // pointers are good only while the libraries stay mapped.
        ~Handles() {
            if (keep)
                return;
            for (void* h : {format, codec, scale, util})
                if (h)
                    dlclose(h);
        }
    } handles;
    const std::pair<void**, const std::string*> files[] = {{&handles.format, &names.format},
                                                           {&handles.codec, &names.codec},
                                                           {&handles.scale, &names.scale},
                                                           {&handles.util, &names.util}};
    for (const auto& [handle, file] : files) {
        *handle = dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!*handle) {
            reason = LastDlError();
            return std::nullopt;
        }
    }
    FfmpegApi api;
// `library` picks both the handle to search and the file name for the message; `name` is the
// table's field and, as text, the symbol. The cast takes its type from the field, which comes from
// FFmpeg's own header.
#define TAVREL_FFMPEG_FIND(library, name)                                           \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(handles.library, #name)); \
    if (!api.name) {                                                                \
        reason = fmt::format("{} has no {}", names.library, #name);                 \
        return std::nullopt;                                                        \
    }
    TAVREL_FFMPEG_FUNCTIONS(TAVREL_FFMPEG_FIND)
#undef TAVREL_FFMPEG_FIND
    handles.keep = true;
    return api;
}

}  // namespace

FfmpegLibraryNames DefaultFfmpegLibraryNames() {
    return {Soname("avformat", LIBAVFORMAT_VERSION_MAJOR), Soname("avcodec", LIBAVCODEC_VERSION_MAJOR),
            Soname("swscale", LIBSWSCALE_VERSION_MAJOR), Soname("avutil", LIBAVUTIL_VERSION_MAJOR)};
}

const FfmpegApi* Ffmpeg() {
    Loaded& state = State();
    std::lock_guard hold(state.lock);
    if (!state.tried) {
        // Set before the attempt, so a failure is neither tried nor logged again.
        state.tried = true;
        std::string reason;
        if (std::optional<FfmpegApi> api = Open(state.names, reason)) {
            // FFmpeg's own complaints about a broken file would reach the terminal; callers log one line.
            api->av_log_set_level(AV_LOG_QUIET);
            // A forward_list does not move its elements, so this address holds when a later load
            // puts another table in front.
            state.api = &state.kept.emplace_front(*api);
        } else {
            Log::Warning("[Error] FFmpeg could not be loaded, movies are skipped: " + reason);
        }
    }
    return state.api;
}

void SetFfmpegLibraryNames(FfmpegLibraryNames names) {
    Loaded& state = State();
    std::lock_guard hold(state.lock);
    state.names = std::move(names);
    // Clearing these two makes the next Ffmpeg() load afresh; `kept` is left alone for holders of
    // an older table.
    state.tried = false;
    state.api = nullptr;
}

}  // namespace engine
