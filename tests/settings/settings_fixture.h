// Shared helpers of the settings tests: a temporary folder, whole-file reads and
// writes, and the calculator's eight stored inputs.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

#include "settings/conversions.h"
#include "settings/ini_store.h"

namespace settings_test {

// Owns a uniquely named folder and deletes it with its contents on destruction. Copying is
// disabled because two owners would remove the same folder.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X's in place, so the pattern must be a writable string;
        // afterwards it holds the real name. On failure path stays empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-settings-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload reports a failed removal in ignored; a filesystem_error thrown
        // out of a destructor would end the test program.
        std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

// A tmpfs mounted at `point` for the object's life; needs the right to mount
// (root in CI). Mounted() says whether it worked, Error() why not.
class TmpfsMount {
public:
    TmpfsMount(std::string point, const char* options) : m_point(std::move(point)) {
        ::mkdir(m_point.c_str(), 0700);
        m_mounted = ::mount("tmpfs", m_point.c_str(), "tmpfs", 0, options) == 0;
        // errno is saved at once because later calls may overwrite it before a test asks for
        // Error().
        m_error = m_mounted ? 0 : errno;
    }
    ~TmpfsMount() {
        // A lazy unmount succeeds even while files on it are open. Tests declare the mount after
        // its TempDir, so it is detached before that folder is deleted.
        if (m_mounted) ::umount2(m_point.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    const char* Error() const { return std::strerror(m_error); }
    // On failure errno is left for the caller, which prints it in its skip message.
    bool RemountReadOnly() { return ::mount(nullptr, m_point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    std::string m_point;
    bool m_mounted = false;
    int m_error = 0;
};

// A file that is missing or can't be opened reads as an empty string, the same as an empty file.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are visible to
    // whatever the test does next.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::set<std::string> ListDir(const std::string& dir) {
    std::set<std::string> names;
    std::error_code ec;
    // With ec a folder that can't be opened gives an empty set instead of an exception. Subfolders
    // are listed by name but not entered.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        names.insert(entry.path().filename().string());
    return names;
}

inline mode_t ModeOf(const std::string& path) {
    struct stat info {};
    // Follows links. 0 means either mode 000 or a failed stat, so a test that expects 0 must also
    // check that the file exists.
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// The eight entries of section "defaults", as raw stored values.
struct Inputs {
    // These are the fallbacks ReadInputs uses too, so a store without any entries reads as equal
    // to Inputs{}.
    std::uint32_t cdsize = settings::kDefaultCdSize;
    std::uint32_t othercdr = settings::kDefaultOtherCdr;
    std::uint32_t isosize = settings::kDefaultIsoSize;
    std::string iso{settings::kDefaultIso};
    std::uint32_t seqalign = settings::kDefaultSeqAlign;
    std::uint32_t scanoff = settings::kDefaultScanOff;
    std::uint32_t audio = settings::kDefaultAudio;
    std::uint32_t movielen = settings::kDefaultMovieLen;

    bool operator==(const Inputs&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Inputs& in) {
    return out << "{cdsize " << in.cdsize << ", othercdr " << in.othercdr << ", isosize " << in.isosize
               << ", iso \"" << in.iso << "\", seqalign " << in.seqalign << ", scanoff " << in.scanoff
               << ", audio " << in.audio << ", movielen " << in.movielen << "}";
}

inline Inputs ReadInputs(const settings::IniStore& store) {
    using namespace settings;
    Inputs in;
    in.cdsize = store.GetInt(kSection, kEntryCdSize, kDefaultCdSize);
    in.othercdr = store.GetInt(kSection, kEntryOtherCdr, kDefaultOtherCdr);
    in.isosize = store.GetInt(kSection, kEntryIsoSize, kDefaultIsoSize);
    in.iso = store.GetString(kSection, kEntryIso, kDefaultIso);
    in.seqalign = store.GetInt(kSection, kEntrySeqAlign, kDefaultSeqAlign);
    in.scanoff = store.GetInt(kSection, kEntryScanOff, kDefaultScanOff);
    in.audio = store.GetInt(kSection, kEntryAudio, kDefaultAudio);
    in.movielen = store.GetInt(kSection, kEntryMovieLen, kDefaultMovieLen);
    return in;
}

// In the order the calculator's save writes them.
inline void WriteInputs(settings::IniStore& store, const Inputs& in) {
    using namespace settings;
    store.WriteInt(kSection, kEntryOtherCdr, in.othercdr);
    store.WriteInt(kSection, kEntryIsoSize, in.isosize);
    store.WriteString(kSection, kEntryIso, in.iso);
    store.WriteInt(kSection, kEntrySeqAlign, in.seqalign);
    store.WriteInt(kSection, kEntryScanOff, in.scanoff);
    store.WriteInt(kSection, kEntryAudio, in.audio);
    store.WriteInt(kSection, kEntryMovieLen, in.movielen);
    store.WriteInt(kSection, kEntryCdSize, in.cdsize);
}

inline Inputs SomeInputs() {
    // Filled in the order the fields are declared: cdsize 4, othercdr 21, up to audio 224 and
    // movielen 90. Swapping two integer fields would still compile but move the values; a test
    // searches the saved file for audio=224.
    return {4, 21, 10, "1000000", 0, 1, 224, 90};
}

}  // namespace settings_test
