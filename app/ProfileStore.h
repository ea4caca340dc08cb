// The framework's per-user profile store, backed by the settings library's
// INI file: <config>/Dravlin/Quorvane/<application name>.ini.
#pragma once

#include <memory>
#include <string_view>

#include "platform/framework/afxwin.h"
#include "settings/ini_store.h"

class CIniProfileStore : public IProfileStore {
public:
    explicit CIniProfileStore(settings::IniStore store) : m_store(std::move(store)) {}

    std::uint32_t GetInt(std::string_view section, std::string_view entry,
                         std::uint32_t defaultValue) override;
    std::optional<std::string> GetString(std::string_view section, std::string_view entry) override;
    bool WriteInt(std::string_view section, std::string_view entry, std::uint32_t value) override;
    bool WriteString(std::string_view section, std::string_view entry,
                     std::string_view value) override;
    // One atomic replacement of the file with everything written since the last
    // flush. A failure is told on standard error in one line naming the file
    // and the reason; when a later flush saves after all, a second line says so.
    bool Flush() override;

    const settings::IniStore& Store() const { return m_store; }

private:
    settings::IniStore m_store;
    // What the last line on standard error said about the file, and whether
    // anything was written since; a new save that fails gets a line of its own.
    enum class Told { Nothing, NotSaved, NotDurable };
    Told m_told = Told::Nothing;
    bool m_bWrittenSinceTold = false;
};

// The factory the application installs: the store of that key and name in the
// current user's config folder (in memory only when there is none).
std::unique_ptr<IProfileStore> MakeIniProfileStore(std::string_view registryKey,
                                                   std::string_view appName);
