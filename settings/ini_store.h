// The per-user settings store: the classic framework's profile calls, backed by
// one text file per application (see IniDocument for its format).
//
// The store reads the file once, when it is opened; reads and writes then work
// on that image in memory, in call order, and nothing reaches the disk until
// Commit(), which replaces the file in one atomic step. A crash between two
// writes therefore never leaves half of them stored.
//
// A file that can't be read (or is larger than kMaxFileSize, or is a folder)
// reads as if it had no entries. A failed commit returns false, says why in
// LastError() and leaves no temporary file behind; unless it failed only after
// the rename (see NewFileInPlace()), the old file stays as it was, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/file_system.h"
#include "settings/ini_document.h"

namespace settings {

class IniStore {
public:
    static constexpr std::size_t kMaxFileSize = 1 << 20;

    // A store that lives in memory only: reads see its writes, Commit() saves nothing.
    IniStore() = default;

    // The store backed by the file at `path` (absolute). The user's own symbolic
    // links on the way (and root's) are followed, and a save writes through them
    // to the file they name. A folder or link on the way that belongs to any
    // other user is not: then nothing is read, and a save fails and changes
    // nothing; so does a save over a file the user does not own. Opening
    // removes the temporary files that saves of this program left beside that
    // file when their process ended before finishing; those of a save that is
    // still running (here, on another machine sharing the folder, or in another
    // process-id namespace) and every other file stay.
    explicit IniStore(std::string path, FileSystem& fs = FileSystem::Posix());

    // The store of an application: <config>/Dravlin/Quorvane/<appName>.ini for the
    // key "Dravlin\\Quorvane" (see config_path.h). In memory only when the user
    // has no config folder or the names are unusable.
    static IniStore Open(std::string_view registryKey, std::string_view appName,
                         FileSystem& fs = FileSystem::Posix());

    // The backing file as given; empty for a store in memory only.
    const std::string& Path() const { return m_path; }

    // The entry read as an integer like "%d" (see ParseLeadingInteger): leading
    // digits count ("12abc" is 12, "-1" is 4294967295); a missing entry, or one
    // whose value does not begin with a number, gives the default.
    std::uint32_t GetInt(std::string_view section, std::string_view entry, std::uint32_t def) const;
    std::string GetString(std::string_view section, std::string_view entry, std::string_view def) const;
    // The entry's text, or nothing when it is missing.
    std::optional<std::string> GetString(std::string_view section, std::string_view entry) const;

    // Integers are stored as unsigned decimal. False, and nothing changes, for
    // names or text the file format can't hold (see IniDocument::Set).
    bool WriteInt(std::string_view section, std::string_view entry, std::uint32_t value);
    bool WriteString(std::string_view section, std::string_view entry, std::string_view text);

    // Replaces the file with the image when something was written since the last
    // successful commit (true at once otherwise). The new file is written to a
    // temporary file in the same folder (created exclusively; mode 0600, or the
    // old file's read and write bits with read and write for its owner added,
    // never execute or set-id bits, and no group bits when its group differs),
    // synced, closed, renamed over the old one, and the folder synced; missing
    // folders are created with mode 0700 and synced in their parents. A file
    // that was there but could not be read whole is first kept as "<file>.bak",
    // or as "<file>.bak.1", ".bak.2"… when a backup exists already, so an
    // earlier backup is never lost. False when the store is in memory only or
    // any step fails; a failure before the rename leaves the old file as it
    // was, one after it (the folder sync) leaves the new file in place, see
    // NewFileInPlace().
    bool Commit();

    // Why the last Commit() failed, as a phrase to follow the file's path
    // ("cannot create its folder: Read-only file system"); empty after a
    // commit that succeeded.
    const std::string& LastError() const { return m_lastError; }

    // True when the last Commit() failed after its new file had replaced the
    // old one: the file holds the image, but a power loss may still undo that.
    // Such an image counts as saved: the next Commit() has nothing to do until
    // something is written again.
    bool NewFileInPlace() const { return m_newFileInPlace; }

private:
    void Load();
    bool Fail(std::string reason);

    FileSystem* m_fs = &FileSystem::Posix();
    std::string m_path;
    IniDocument m_doc;
    bool m_dirty = false;
    bool m_unreadFile = false;  // a file may stand at the path that was not read whole
    bool m_newFileInPlace = false;
    std::string m_lastError;
    std::string m_memoryOnlyReason = "the settings are kept in memory only";
};

}  // namespace settings
