// FilePacket: a folder tree packed into a standard zip archive (deflate level 6, AES-256 when a
// password is given) and unpacked again, and one entry of an archive read as text or bytes.
//
// Entry names are the full relative paths with "/", so nested folders come back where they were.
// Unpacking never writes outside its target folder: an entry whose name is absolute, starts with a
// backslash, holds a ".." step, is a symbolic link, or would resolve outside the target through a link
// already there is refused with an error line, the others are still unpacked and the result is false.
// Files are written whole through a temporary file and a rename, so a file is never written through
// a link and an older, longer file leaves no tail. Every failure logs two error lines (what failed,
// then where) and answers false or null; a missing folder to pack answers false without a line, and so
// does an entry missing from an archive. No state; main thread only.
#pragma once

#include <zip.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FilePacket {
  public:
    FilePacket() = default;

    // True when every folder was packed. `igoneExt` lists extensions to leave out ("|.meta|.tmp"): a
    // file is left out when its extension occurs in the list after the list's first character.
    bool ZipDirectory(const std::string& folderToZip, const std::string& zipedFile,
                      const std::string& password, const std::string& igoneExt);
    // The recursive step: packs `folderToZip` into the open archive. `parentFolder` is the top folder
    // of the tree, which entry names are relative to; empty when `folderToZip` is the top itself.
    bool ZipDirectory(const std::string& folderToZip, zip_t* zipStream, const std::string& igoneExt,
                      const std::string& parentFolder);
    // True when every entry was unpacked into `outPath` (created when missing).
    bool UpZip(const std::string& zipFileName, const std::string& outPath, const std::string& password);

    // The entry named exactly `file` as UTF-8 text or bytes; null when it is missing or unreadable.
    std::optional<std::string> LoadText_InZip(const std::string& zipFileName, const std::string& file);
    std::optional<std::vector<std::uint8_t>> LoadBytes_InZip(const std::string& zipFileName,
                                                             const std::string& file);
};
