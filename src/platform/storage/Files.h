#pragma once
// Whole-file text storage. Saves and preferences are small documents that are always rewritten whole,
// so the interface is whole-file: read it all, or replace it all. The atomic write is the one to use
// for anything the player would miss: a crash or power cut at any moment leaves either the old or the
// new document on disk, never a torn one.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct AtomicWriteOptions {
    // Keep the document being replaced as BackupPathFor(path), so that a save which later turns out
    // unreadable still has a previous good copy beside it.
    bool keepBackup = true;
};

// Documents larger than this are refused: no save or data file comes near it, and a runaway file
// must not take all the memory.
inline constexpr std::size_t kMaxTextFileBytes = 64u << 20;

// The whole content of a regular file; nullopt when it is missing, not a regular file (a pipe, a
// device, a directory: opening never blocks), larger than `maxBytes`, or unreadable.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path,
                                        std::size_t maxBytes = kMaxTextFileBytes);

// Plain in-place write (truncate, then write). A crash mid-write can leave a partial file; use
// WriteTextFileAtomic for documents that must survive that. The parent directory must exist.
bool WriteTextFile(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

// Replaces `path` with `text` so that at every moment `path` holds a complete old or new document.
// The text goes to a temporary file in the same directory, reaches the disk, and is renamed over the
// target. On failure returns false with a message in `error`, leaves the old file as it was and removes
// the temporary file. A backup that cannot be made is logged as a warning and does not stop the write:
// losing the new progress would be worse than an older backup. The parent directory must exist.
// Only a regular file is replaced: an existing directory, device, pipe or socket (or a symbolic link
// to one) is refused. A symbolic link to a regular file, or to nothing, is itself replaced by the new
// file; the file it named is left as it was.
bool WriteTextFileAtomic(const std::filesystem::path& path, std::string_view text,
                         const AtomicWriteOptions& options = {}, std::string* error = nullptr);

// Creates the directory that will hold `filePath` (its parent), with any missing ancestors. True when
// the directory exists afterwards, or when `filePath` has no parent part.
bool EnsureDirectoryExists(const std::filesystem::path& filePath);

// Removes a file. A missing file is already deleted, so that is success; a directory is refused.
bool DeleteFile(const std::filesystem::path& path);

// Writes `text` to a new file beside `path` named like MoveAside's, e.g. "SaveData.partial-20261222-
// 235501", never replacing another file. For keeping the original of a document that was only partly
// readable, before it is replaced by what could be read of it.
bool KeepCopyAside(const std::filesystem::path& path, std::string_view text, std::string_view reason,
                   std::filesystem::path* keptAs = nullptr, std::string* error = nullptr);

// Removes the temporary files that atomic writes of `path` left behind when their process was killed
// mid-write (".SaveData.tmp-<pid>-<n>"). Files of a writer that is still running are left alone;
// call it when this process has no write of `path` under way. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& path);

// `path` with ".bak" appended: "SaveData" -> "SaveData.bak".
std::filesystem::path BackupPathFor(const std::filesystem::path& path);

// True when `name` (a file name, no directory) is `file`'s own name or one that the functions here
// make from it: its backup, copies moved or kept aside, temporaries ("SaveData", "SaveData.bak",
// "SaveData.corrupt-...", ".SaveData.tmp-..."), and anything else in "SaveData.*" or ".SaveData.*".
// Writing to such a name would overwrite a copy of `file` that it relies on.
bool IsNameDerivedFrom(const std::filesystem::path& name, const std::filesystem::path& file);

// Renames an unreadable file out of the way, to a name beside it that says why and when, e.g.
// "SaveData.corrupt-20261222-235501" (then "-2", "-3", ... if that name is taken). Never deletes and
// never overwrites another file. `reason` is reduced to letters, digits, '-' and '_' so that it cannot
// change where the file goes. Returns false when the file does not exist or cannot be renamed.
bool MoveAside(const std::filesystem::path& path, std::string_view reason,
               std::filesystem::path* movedTo = nullptr, std::string* error = nullptr);

}  // namespace platform
