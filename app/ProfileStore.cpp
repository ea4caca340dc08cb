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
    m_bFailureReported = false;
    return m_store.WriteInt(section, entry, value);
}

bool CIniProfileStore::WriteString(std::string_view section, std::string_view entry,
                                   std::string_view value) {
    m_bFailureReported = false;
    return m_store.WriteString(section, entry, value);
}

bool CIniProfileStore::Flush() {
    if (m_store.Commit()) return true;
    // The dialog stays silent about a lost save; a terminal or a launcher's log
    // should still show it, once: the framework's retry at exit adds no line.
    if (!m_bFailureReported) {
        const char* program = AfxGetAppName() ? AfxGetAppName() : "quorvane";
        const std::string& path = m_store.Path();
        std::fprintf(stderr, "%s: settings not saved%s%s: %s\n", program, path.empty() ? "" : " to ",
                     path.c_str(), m_store.LastError().c_str());
        m_bFailureReported = true;
    }
    return false;
}

std::unique_ptr<IProfileStore> MakeIniProfileStore(std::string_view registryKey,
                                                   std::string_view appName) {
    return std::make_unique<CIniProfileStore>(settings::IniStore::Open(registryKey, appName));
}
