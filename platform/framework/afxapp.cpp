/*
 * Implements the application object, its lazily made settings store and the entry code that drives
 * both. The constructor registers the object in the shared afx state, where the free functions
 * look it up, so it must exist before AfxWinMain runs. AfxWinMain starts the platform, calls
 * InitInstance, then goes on to Run or straight to ExitInstance. Profile calls go through
 * GetProfileStore, which asks the installed factory for a store at most once after each
 * SetRegistryKey; without a store, reads give the default and writes return FALSE.
 */
#include <unistd.h>

#include <climits>

#include "platform/framework/afxstate.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

IProfileStore::~IProfileStore() = default;

void AfxSetProfileStoreFactory(ProfileStoreFactory factory) {
    afx::GetState().profileFactory = std::move(factory);
}

namespace {

// A path without a slash comes back whole, and one ending in a slash gives an empty name;
// "/opt/app/tool.bin" gives "tool.bin".
std::string BaseName(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The program file's name without folder and extension, as the classic
// framework names an application that gives no name of its own.
std::string ProgramName() {
    char buf[PATH_MAX];
    // readlink writes no terminator, so the returned length has to bound the view.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return BaseName(std::string_view(buf, static_cast<std::size_t>(n)));
}

std::string WithoutExtension(std::string name) {
    const auto dot = name.find_last_of('.');
    // The dot > 0 test keeps a name such as ".tool" from becoming empty; "tool.1.bin" loses only
    // its last part and becomes "tool.1".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    afx::GetState().app = this;
    m_strExeName = WithoutExtension(ProgramName());
    m_strAppName = lpszAppName ? std::string(lpszAppName) : m_strExeName;
    // The public pointers alias the strings' buffers, so they are taken after the strings have
    // their final values and must be renewed whenever a string changes.
    m_pszExeName = m_strExeName.c_str();
    m_pszAppName = m_strAppName.c_str();
}

CWinApp::~CWinApp() {
    afx::State& st = afx::GetState();
    // An application object constructed later may have taken the slot; its registration must stay.
    if (st.app == this) st.app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        // Looked up again for each message, because the main window can appear or go away while
        // the loop runs.
        HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
        if (main && IsDialogMessage(main, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // Run ends with ExitInstance itself, so an override that replaces the loop must call it too or
    // the profile is not flushed.
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    FlushProfile();
    return 0;
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    // Writes last only once flushed, so this comes before the old store is dropped.
    FlushProfile();
    m_pProfileStore.reset();
    m_bProfileStoreTried = false;
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    // A null key keeps GetProfileStore from calling the factory; an empty but non-null key still
    // counts as set.
    m_pszRegistryKey = lpszRegistryKey ? m_strRegistryKey.c_str() : nullptr;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    const CString key = AfxLoadString(nIDRegistryKey);
    SetRegistryKey(key.c_str());
}

void CWinApp::SetProfileStore(std::unique_ptr<IProfileStore> store) {
    m_pProfileStore = std::move(store);
    // Makes a null argument stick: GetProfileStore then returns null without trying the factory,
    // until SetRegistryKey clears the flag.
    m_bProfileStoreTried = true;
}

IProfileStore* CWinApp::GetProfileStore() {
    if (!m_pProfileStore && !m_bProfileStoreTried && m_pszRegistryKey) {
        // Set before the factory is consulted, so a missing factory or a null result is not
        // retried on each profile call.
        m_bProfileStoreTried = true;
        if (const auto& factory = afx::GetState().profileFactory)
            m_pProfileStore = factory(m_strRegistryKey, m_strAppName);
    }
    return m_pProfileStore.get();
}

// Uses the member directly, not GetProfileStore, so flushing never creates a store; FALSE also
// covers having none.
BOOL CWinApp::FlushProfile() {
    return m_pProfileStore && m_pProfileStore->Flush() ? TRUE : FALSE;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    // A negative default wraps to unsigned, -1 becoming 4294967295; WriteProfileInt converts its
    // value the same way.
    const auto fallback = static_cast<std::uint32_t>(nDefault);
    IProfileStore* store = GetProfileStore();
    if (!store || !lpszSection || !lpszEntry) return fallback;
    return store->GetInt(lpszSection, lpszEntry, fallback);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    CString fallback = lpszDefault ? lpszDefault : "";
    IProfileStore* store = GetProfileStore();
    if (!store || !lpszSection || !lpszEntry) return fallback;
    return store->GetString(lpszSection, lpszEntry).value_or(std::move(fallback));
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    IProfileStore* store = GetProfileStore();
    if (!store || !lpszSection || !lpszEntry) return FALSE;
    return store->WriteInt(lpszSection, lpszEntry, static_cast<std::uint32_t>(nValue)) ? TRUE
                                                                                     : FALSE;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    IProfileStore* store = GetProfileStore();
    // Deleting entries (a null value) is not supported by the store.
    if (!store || !lpszSection || !lpszEntry || !lpszValue) return FALSE;
    return store->WriteString(lpszSection, lpszEntry, lpszValue) ? TRUE : FALSE;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const { return ::LoadIcon(m_hInstance, nIDResource); }

void CWinApp::OnHelp() {}

// --- Globals ---------------------------------------------------------------------------

CWinApp* AfxGetApp() { return afx::GetState().app; }

CWnd* AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

LPCTSTR AfxGetAppName() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pszAppName : "";
}

HINSTANCE AfxGetInstanceHandle() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_hInstance : nullptr;
}

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
    return ::MessageBox(afx::CurrentOwner(), lpszText ? lpszText : "", AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT) {
    const CString text = AfxLoadString(nIDPrompt);
    return AfxMessageBox(text.c_str(), nType);
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    if (app->m_pszAppName[0] == '\0' && argc > 0 && argv && argv[0]) {
        // No /proc: name the application after argv[0].
        app->m_strExeName = WithoutExtension(BaseName(argv[0]));
        app->m_strAppName = app->m_strExeName;
        // Assigning the strings may have moved their buffers, so both pointers are taken afresh.
        app->m_pszExeName = app->m_strExeName.c_str();
        app->m_pszAppName = app->m_strAppName.c_str();
    }
    if (!InitPlatform()) return 1;
    // A FALSE from InitInstance skips the loop but still reaches ExitInstance, so settings written
    // during start-up get flushed.
    const int code = app->InitInstance() ? app->Run() : app->ExitInstance();
    afx::PurgeTemporaries();
    return code;
}
