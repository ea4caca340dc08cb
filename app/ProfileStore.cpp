#include "app/ProfileStore.h"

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
    return m_store.WriteInt(section, entry, value);
}

bool CIniProfileStore::WriteString(std::string_view section, std::string_view entry,
                                   std::string_view value) {
    return m_store.WriteString(section, entry, value);
}

bool CIniProfileStore::Flush() { return m_store.Commit(); }

std::unique_ptr<IProfileStore> MakeIniProfileStore(std::string_view registryKey,
                                                   std::string_view appName) {
    return std::make_unique<CIniProfileStore>(settings::IniStore::Open(registryKey, appName));
}
