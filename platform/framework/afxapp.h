// The application object, its per-user settings (profile) and the entry code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/framework/afxwnd.h"

// The per-user settings store behind the profile calls. Writes change the
// store's image; Flush makes them last (the application object flushes once,
// when it exits).
class IProfileStore {
public:
    virtual ~IProfileStore();
    virtual std::uint32_t GetInt(std::string_view section, std::string_view entry,
                                 std::uint32_t defaultValue) = 0;
    virtual std::optional<std::string> GetString(std::string_view section,
                                                 std::string_view entry) = 0;
    virtual bool WriteInt(std::string_view section, std::string_view entry,
                          std::uint32_t value) = 0;
    virtual bool WriteString(std::string_view section, std::string_view entry,
                             std::string_view value) = 0;
    virtual bool Flush() = 0;
};

// Makes the store for a registry key ("Dravlin\\Quorvane") and application
// name. Installed by the program before SetRegistryKey takes effect; may
// return null (then profile calls read defaults and write nothing).
using ProfileStoreFactory = std::function<std::unique_ptr<IProfileStore>(
    std::string_view registryKey, std::string_view appName)>;
void AfxSetProfileStoreFactory(ProfileStoreFactory factory);

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    // lpszAppName null: the program file's base name. The one instance
    // becomes AfxGetApp().
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;      // points into m_strAppName
    LPCTSTR m_pszRegistryKey = nullptr;  // null until SetRegistryKey
    LPCTSTR m_pszExeName = nullptr;
    CWnd* m_pMainWnd = nullptr;          // cleared when that window is destroyed
    HINSTANCE m_hInstance = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

    // FALSE ends the program without a message loop.
    virtual BOOL InitInstance();
    // The message loop, run when InitInstance returns TRUE.
    virtual int Run();
    // Flushes the profile store; the result is the exit code.
    virtual int ExitInstance();

    BOOL Enable3dControls() { return TRUE; }  // the 3-D look is the only one
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);

    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // Replaces the store (tests, or a program that makes its own); null removes it.
    void SetProfileStore(std::unique_ptr<IProfileStore> store);
    IProfileStore* GetProfileStore();  // made on first use after SetRegistryKey
    BOOL FlushProfile();

    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(UINT nIDResource) const { return nullptr; }

    afx_msg void OnHelp();  // no help system: nothing happens

protected:
    std::string m_strAppName;
    std::string m_strRegistryKey;
    std::string m_strExeName;
    std::unique_ptr<IProfileStore> m_pProfileStore;
    bool m_bProfileStoreTried = false;
    friend int AfxWinMain(int argc, char** argv);

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
inline BOOL AfxEnableControlContainer() { return TRUE; }  // no ActiveX hosting

// A message box owned by the window the user is working in (the running
// modal dialog, else the active window, else the main window), captioned
// with the application name.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// The entry code: starts the windowing service (a real display when there is
// one), runs the application object's InitInstance, its Run when that says
// TRUE, then ExitInstance, whose result it returns. Arguments are ignored
// apart from the program name.
int AfxWinMain(int argc, char** argv);
