#include "app/ProfileStore.h"

#include <cstdio>

std::uint32_t CIniProfileStore::GetInt(std::string_view section, std::string_view entry,
                                       std::uint32_t defaultValue) {
    return m_store.GetInt(section, entry, defaultValue);
}

std::optional<std::string> CIniProfileStore::GetString(std::string_view section,
                                                       std::string_view entry) {
    return m_store.GetString(section, entry);
}

bool CIniProfileStore::WriteInt(std::string_view section, std::string_view entry,
                                std::uint32_t value) {
    m_bWrittenSinceTold = true;
    return m_store.WriteInt(section, entry, value);
}

bool CIniProfileStore::WriteString(std::string_view section, std::string_view entry,
                                   std::string_view value) {
    m_bWrittenSinceTold = true;
    return m_store.WriteString(section, entry, value);
}

bool CIniProfileStore::Flush() {
    const char* program = AfxGetAppName() ? AfxGetAppName() : "quorvane";
    const std::string& path = m_store.Path();
    if (m_store.Commit()) {
        // The framework flushes again at exit; when that saves what an earlier
        // flush reported as not saved, that report must not stand as the last word.
        if (m_told == Told::NotSaved)
            std::fprintf(stderr, "%s: settings saved to %s at a second attempt\n", program, path.c_str());
        m_told = Told::Nothing;
        return true;
    }
    // The dialog stays silent about a lost save; a terminal or a launcher's log
    // should still show it, once: a retry that fails the same way adds no line.
    const Told now = m_store.NewFileInPlace() ? Told::NotDurable : Told::NotSaved;
    if (now != m_told || m_bWrittenSinceTold) {
        if (now == Told::NotDurable)
            std::fprintf(stderr, "%s: settings written to %s but not made durable: %s\n", program, path.c_str(),
                         m_store.LastError().c_str());
        else
            std::fprintf(stderr, "%s: settings not saved%s%s: %s\n", program, path.empty() ? "" : " to ",
                         path.c_str(), m_store.LastError().c_str());
        m_told = now;
        m_bWrittenSinceTold = false;
    }
    return false;
}

std::unique_ptr<IProfileStore> MakeIniProfileStore(std::string_view registryKey,
                                                   std::string_view appName) {
    return std::make_unique<CIniProfileStore>(settings::IniStore::Open(registryKey, appName));
}
