#include "app/CalculatorDialog.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "app/AboutDialog.h"
#include "app/StoredInputs.h"
#include "calc/bitrate.h"
#include "platform/framework/afxmsg.h"
#include "res/resource_ids.h"

namespace {

// Sent to a minimised window so that the area behind its icon is erased.
constexpr UINT kIconEraseBackground = 0x0027;

constexpr COLORREF kMovieTint = RGB(255, 192, 192);  // light red

// The result font: 30 points of "Courier New" (Liberation Mono here).
constexpr int kResultPointTenths = 300;
constexpr const char* kResultFace = "Courier New";

// The longest warning the program can show: the sector-rate limit is
// 2744 - audio, most negative at the largest audio rate the field accepts.
CString LongestWarningText() {
    constexpr std::int64_t kLargestAudioKbps = 4294967295;
    return calc::WarningText(calc::BitrateWarning::TooHighForSectorRate, 2744 - kLargestAudioKbps);
}

// Text size of `text` in `font`, measured on the surface of `wnd`.
CSize MeasureText(CWnd& wnd, CFont& font, const CString& text) {
    CClientDC dc(&wnd);
    const CSelectScope selected(dc, &font);
    return dc.GetTextExtent(text);
}

// The largest pixel size, up to that of `base`, at which `text` in the face
// of `base` fits `room` on one line, measured on the surface of `wnd`.
int LargestFittingPixels(CWnd& wnd, CFont& base, const CString& text, CSize room) {
    LOGFONT lf;
    if (base.GetLogFont(&lf) == 0) return 0;
    const int largest = std::max(1, lf.lfHeight < 0 ? -lf.lfHeight : static_cast<int>(lf.lfHeight));
    auto fits = [&](int pixels) {
        LOGFONT trial = lf;
        trial.lfHeight = -pixels;
        CFont font;
        if (!font.CreateFontIndirect(&trial)) return false;
        const CSize size = MeasureText(wnd, font, text);
        return size.cx <= room.cx && size.cy <= room.cy;
    };
    // Text width grows about linearly with the size: start from that guess,
    // then settle on the exact largest size that fits.
    int pixels = largest;
    const CSize full = MeasureText(wnd, base, text);
    if (full.cx > 0) pixels = std::clamp(static_cast<int>(std::int64_t{largest} * room.cx / full.cx), 1, largest);
    while (pixels > 1 && !fits(pixels)) --pixels;
    while (pixels < largest && fits(pixels + 1)) ++pixels;
    return pixels;
}

}  // namespace

BEGIN_MESSAGE_MAP(CCalculatorDialog, CDialog)  // past the backdrop's table: see OnCtlColor there
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_CD_74, OnCdSizeFixed)
    ON_BN_CLICKED(IDC_CD_80, OnCdSizeFixed)
    ON_BN_CLICKED(IDC_CD_90, OnCdSizeFixed)
    ON_BN_CLICKED(IDC_CD_OTHER, OnCdSizeOther)
    ON_BN_CLICKED(IDC_RECALC, Recalculate)
    ON_BN_CLICKED(IDC_SEQALIGN, Recalculate)
    ON_BN_CLICKED(IDC_SCANOFF, Recalculate)
    ON_BN_CLICKED(IDC_ABOUT, OnAbout)
END_MESSAGE_MAP()

CCalculatorDialog::CCalculatorDialog(CWnd* pParent) : CBackdropDialog(IDD_CALCULATOR, pParent) {
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

void CCalculatorDialog::DoDataExchange(CDataExchange* pDX) {
    CBackdropDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOW_WARNING, m_wndLowWarning);
    DDX_Control(pDX, IDC_HIGH_WARNING, m_wndHighWarning);
    DDX_Control(pDX, IDC_RECALC, m_btnRecalc);
    DDX_Control(pDX, IDC_ABOUT, m_btnAbout);
    DDX_Control(pDX, IDC_VIDEO_KBPS, m_wndVideoLabel);
    DDX_Control(pDX, IDC_AUDIO_KBPS, m_editAudio);
    DDX_Control(pDX, IDC_TOTAL_KBPS, m_wndTotal);
    DDX_Control(pDX, IDC_AVAILABLE_BYTES, m_wndAvailable);
    DDX_Control(pDX, IDC_SCANOFF_BYTES, m_wndScanOffset);
    DDX_Control(pDX, IDC_SEQALIGN_BYTES, m_wndSeqAlign);
    DDX_Control(pDX, IDC_MUX_BYTES, m_wndMux);
    DDX_Control(pDX, IDC_MOVIE_LENGTH, m_editMovie);
    DDX_Control(pDX, IDC_ISO_BYTES, m_editIso);
    DDX_Control(pDX, IDC_RAW_BYTES, m_wndRaw);
    DDX_Control(pDX, IDC_OTHER_MINUTES, m_editOther);
    DDX_Control(pDX, IDC_MAKER_LOGO, m_picMakerLogo);
    DDX_Control(pDX, IDC_TITLE_BANNER, m_picTitleBanner);
    DDX_Control(pDX, IDOK, m_btnExit);
    // The range check runs even while the field is disabled; a value out of
    // range is already stored when it is reported.
    DDX_Text(pDX, IDC_OTHER_MINUTES, m_nOtherMinutes);
    DDV_MinMaxUInt(pDX, m_nOtherMinutes, app::kMinOtherCdr, app::kMaxOtherCdr);
    DDX_Text(pDX, IDC_RAW_BYTES, m_strRawBytes);
    DDX_Text(pDX, IDC_ISO_BYTES, m_dwIsoBytes);
    DDX_Text(pDX, IDC_MOVIE_LENGTH, m_nMovieMinutes);
    DDX_Text(pDX, IDC_MUX_BYTES, m_strMuxBytes);
    DDX_Text(pDX, IDC_SEQALIGN_BYTES, m_strSeqAlignBytes);
    DDX_Check(pDX, IDC_SEQALIGN, m_bSeqAlign);
    DDX_Text(pDX, IDC_SCANOFF_BYTES, m_strScanOffsetBytes);
    DDX_Check(pDX, IDC_SCANOFF, m_bScanOffsets);
    DDX_Text(pDX, IDC_AVAILABLE_BYTES, m_strAvailableBytes);
    DDX_Text(pDX, IDC_TOTAL_KBPS, m_strTotalKbps);
    DDX_Text(pDX, IDC_AUDIO_KBPS, m_nAudioKbps);
    DDX_Text(pDX, IDC_VIDEO_KBPS, m_strVideoKbps);
    DDX_Text(pDX, IDC_HIGH_WARNING, m_strWarning);
}

BOOL CCalculatorDialog::OnInitDialog() {
    // The first exchange attaches the kit's controls and fills in the zeros.
    CDialog::OnInitDialog();

    // The About entry of the system menu, and the icons.
    AddAboutToSystemMenu();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // Fonts and the kit's settings, all before the first paint.
    m_fontResult.CreatePointFont(kResultPointTenths, kResultFace);
    SetBackgroundBitmap(IDB_BACKDROP);
    for (CDravlinButton* button : {&m_btnRecalc, &m_btnExit, &m_btnAbout}) {
        button->m_nShape = 2;
        button->m_bTransparent = TRUE;
    }
    m_picTitleBanner.m_nImageID = IDB_TITLE_BANNER;
    m_picTitleBanner.m_nMaskID = IDB_TITLE_BANNER_MASK;
    m_picMakerLogo.m_nImageID = IDB_MAKER_LOGO;
    m_picMakerLogo.m_nMaskID = IDB_MAKER_LOGO_MASK;

    // The "other" minutes wait for their radio button; the movie length is tinted.
    m_editOther.EnableWindow(FALSE);
    m_editMovie.SetBackgroundColor(kMovieTint);

    // Result and warning fonts.
    m_wndVideoLabel.SetFont(&m_fontResult, TRUE);
    FitVideoFieldToFont();
    MakeWarningFont();
    m_wndLowWarning.SetFont(&m_fontWarning, TRUE);
    m_wndHighWarning.SetFont(&m_fontWarning, TRUE);

    // No warning until the first calculation, which the load runs.
    m_wndLowWarning.ShowWindow(SW_HIDE);
    m_wndHighWarning.ShowWindow(SW_HIDE);
    LoadSettings();
    return TRUE;
}

void CCalculatorDialog::AddAboutToSystemMenu() {
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu == nullptr) return;
    CString strAboutMenu;
    AfxLoadString(IDS_ABOUTBOX, strAboutMenu);
    if (strAboutMenu.empty()) return;
    pSysMenu->AppendMenu(MF_SEPARATOR);
    pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu.c_str());
}

// The result font is taller than the template's 16 units. The field grows
// upward only, to the font's ascent: its right and bottom edges stay, so the
// baseline sits on the template's bottom edge and the digits fill the
// template's rows, clear of the black line above and the warnings below.
void CCalculatorDialog::FitVideoFieldToFont() {
    if (m_fontResult.GetSafeHandle() == nullptr) return;
    TEXTMETRIC tm;
    {
        CClientDC dc(&m_wndVideoLabel);
        const CSelectScope selected(dc, &m_fontResult);
        dc.GetTextMetrics(&tm);
    }
    CRect rc;
    m_wndVideoLabel.GetWindowRect(&rc);
    ScreenToClient(&rc);
    if (tm.tmAscent <= rc.Height()) return;
    rc.top = rc.bottom - tm.tmAscent;
    m_wndVideoLabel.MoveWindow(&rc, FALSE);
}

// The result font would not fit the warnings' rectangle; they get its face at
// the largest pixel size at which the longest warning stays on one line.
void CCalculatorDialog::MakeWarningFont() {
    LOGFONT lf;
    if (m_fontResult.GetSafeHandle() == nullptr || m_fontResult.GetLogFont(&lf) == 0) return;
    CRect rc;
    m_wndHighWarning.GetClientRect(&rc);
    lf.lfHeight = -LargestFittingPixels(m_wndHighWarning, m_fontResult, LongestWarningText(), rc.Size());
    m_fontWarning.CreateFontIndirect(&lf);
}

// A figure cut off at its field's edge would be a wrong figure. One that fits
// keeps the field's own font; a wider one gets the largest size of the same
// face at which it fits the field's width. Called while the field is hidden.
void CCalculatorDialog::ShowFigureWhole(CWnd& field, CFont& base, CFont& fitted, const CString& text) {
    CRect rc;
    field.GetClientRect(&rc);
    field.SetFont(&base, FALSE);  // the old fitted font is released below, never while in use
    fitted.DeleteObject();
    if (base.GetSafeHandle() == nullptr || MeasureText(field, base, text).cx <= rc.Width()) return;
    LOGFONT lf;
    base.GetLogFont(&lf);
    lf.lfHeight = -LargestFittingPixels(field, base, text, CSize(rc.Width(), INT_MAX));
    if (fitted.CreateFontIndirect(&lf)) field.SetFont(&fitted, FALSE);
}

void CCalculatorDialog::Recalculate() {
    CWnd* results[kResultFields] = {&m_wndRaw,       &m_wndMux,   &m_wndSeqAlign,  &m_wndScanOffset,
                                    &m_wndAvailable, &m_wndTotal, &m_wndVideoLabel};

    // Hide what is about to change, so each new text lands on a clean backdrop.
    for (CWnd* wnd : results) wnd->ShowWindow(SW_HIDE);
    m_wndLowWarning.ShowWindow(SW_HIDE);
    m_wndHighWarning.ShowWindow(SW_HIDE);

    // A failing field has told the user; go on with the members as they are.
    UpdateData(TRUE);

    // The calculation, from the fields and the checked CD size.
    calc::CalculationInput in;
    in.cdMinutes = GetCdMinutes();
    in.isoBytes = m_dwIsoBytes;
    in.movieMinutes = m_nMovieMinutes;
    in.seqAlign = m_bSeqAlign != FALSE;
    in.scanOffsets = m_bScanOffsets != FALSE;
    in.audioKbps = m_nAudioKbps;
    const calc::CalculationResult r = calc::ComputeBitrate(in);

    // The figures as the form shows them.
    m_strRawBytes = calc::FigureText(r.rawBytes);
    m_strMuxBytes = calc::FigureText(r.muxBytes);
    m_strSeqAlignBytes = calc::FigureText(r.seqAlignBytes);
    m_strScanOffsetBytes = calc::FigureText(r.scanOffsetBytes);
    m_strAvailableBytes = calc::FigureText(r.availableBytes);
    m_strTotalKbps = calc::TotalText(r);

    // The warning; with a movie length of 0 there is none.
    switch (r.warning) {
    case calc::BitrateWarning::ExceedsStandard:
    case calc::BitrateWarning::TooHighForSectorRate:
        m_strWarning = calc::WarningText(r.warning, r.warningLimitKbps);
        m_wndHighWarning.ShowWindow(SW_SHOW);
        break;
    case calc::BitrateWarning::LowBitrate:
        m_wndLowWarning.ShowWindow(SW_SHOW);  // its text is the template's
        break;
    case calc::BitrateWarning::None:
        break;
    }

    // Video rate; blank with a movie length of 0.
    m_strVideoKbps = calc::VideoText(r);

    // Into the form, each figure whole, and show the results again.
    UpdateData(FALSE);
    const CString* texts[kResultFields] = {&m_strRawBytes,       &m_strMuxBytes,  &m_strSeqAlignBytes,
                                           &m_strScanOffsetBytes, &m_strAvailableBytes, &m_strTotalKbps,
                                           &m_strVideoKbps};
    if (CFont* pDialogFont = GetFont()) {
        for (int i = 0; i < kResultFields; ++i) {
            CFont& base = results[i] == &m_wndVideoLabel ? m_fontResult : *pDialogFont;
            ShowFigureWhole(*results[i], base, m_fontFigure[i], *texts[i]);
        }
    }
    for (CWnd* wnd : results) wnd->ShowWindow(SW_SHOW);
}

int CCalculatorDialog::GetCdMinutes() {
    if (IsDlgButtonChecked(IDC_CD_74) == BST_CHECKED) return 74;
    if (IsDlgButtonChecked(IDC_CD_80) == BST_CHECKED) return 80;
    if (IsDlgButtonChecked(IDC_CD_90) == BST_CHECKED) return 90;
    if (IsDlgButtonChecked(IDC_CD_OTHER) == BST_CHECKED) return static_cast<int>(m_nOtherMinutes);
    return 0;
}

void CCalculatorDialog::OnCdSizeFixed() {
    m_editOther.EnableWindow(FALSE);
    Recalculate();
}

void CCalculatorDialog::OnCdSizeOther() {
    m_editOther.EnableWindow(IsDlgButtonChecked(IDC_CD_OTHER) == BST_CHECKED);
    Recalculate();
}

// Every stored input, in the order a save writes them: its entry, what a
// missing or unreadable entry reads as, and the conversions between the
// stored value and the dialog's. "iso" is the one entry kept as text.
struct CCalculatorDialog::StoredInput {
    std::string_view entry;
    std::uint32_t fallback;
    std::uint32_t (*toStored)(CCalculatorDialog&);
    void (*fromStored)(CCalculatorDialog&, std::uint32_t);
    bool text = false;
};

std::span<const CCalculatorDialog::StoredInput> CCalculatorDialog::StoredInputs() {
    using namespace app;
    using D = CCalculatorDialog;
    static const StoredInput inputs[] = {
        {kEntryOtherCdr, kDefaultOtherCdr, [](D& d) { return std::uint32_t{d.m_nOtherMinutes}; },
         [](D& d, std::uint32_t v) { d.m_nOtherMinutes = OtherMinutesFromStored(v); }},
        {kEntryIsoSize, kDefaultIsoSize, [](D& d) { return IsoSizeFromIsoBytes(d.m_dwIsoBytes); },
         [](D& d, std::uint32_t v) { d.m_dwIsoBytes = IsoBytesFromIsoSize(v); }},
        // The exact byte count, when it parses, wins over the rounded size
        // read before it.
        {kEntryIso, kDefaultIso, [](D& d) { return d.m_dwIsoBytes; },
         [](D& d, std::uint32_t v) { d.m_dwIsoBytes = v; }, true},
        {kEntrySeqAlign, kDefaultSeqAlign, [](D& d) { return StoredFromSwitch(d.m_bSeqAlign != FALSE); },
         [](D& d, std::uint32_t v) { d.m_bSeqAlign = SwitchFromStored(v); }},
        {kEntryScanOff, kDefaultScanOff, [](D& d) { return StoredFromSwitch(d.m_bScanOffsets != FALSE); },
         [](D& d, std::uint32_t v) { d.m_bScanOffsets = SwitchFromStored(v); }},
        {kEntryAudio, kDefaultAudio, [](D& d) { return std::uint32_t{d.m_nAudioKbps}; },
         [](D& d, std::uint32_t v) { d.m_nAudioKbps = v; }},
        {kEntryMovieLen, kDefaultMovieLen, [](D& d) { return std::uint32_t{d.m_nMovieMinutes}; },
         [](D& d, std::uint32_t v) { d.m_nMovieMinutes = v; }},
        // The CD size is the checked button. Loading checks it by a set-check
        // request, not a click, so the "other" field stays disabled.
        {kEntryCdSize, kDefaultCdSize,
         [](D& d) {
             return StoredFromCdSizeChecks(d.IsDlgButtonChecked(IDC_CD_74) == BST_CHECKED,
                                           d.IsDlgButtonChecked(IDC_CD_80) == BST_CHECKED,
                                           d.IsDlgButtonChecked(IDC_CD_90) == BST_CHECKED);
         },
         [](D& d, std::uint32_t v) {
             switch (CdSizeFromStored(v)) {
             case CdSize::Min74: d.CheckDlgButton(IDC_CD_74, BST_CHECKED); break;
             case CdSize::Min80: d.CheckDlgButton(IDC_CD_80, BST_CHECKED); break;
             case CdSize::Min90: d.CheckDlgButton(IDC_CD_90, BST_CHECKED); break;
             case CdSize::Other: d.CheckDlgButton(IDC_CD_OTHER, BST_CHECKED); break;
             }
         }},
    };
    return inputs;
}

void CCalculatorDialog::LoadSettings() {
    CWinApp* winApp = AfxGetApp();
    const char* section = app::kSection.data();
    for (const StoredInput& input : StoredInputs()) {
        if (input.text) {
            const CString fallback = app::IsoText(input.fallback);
            const CString stored = winApp->GetProfileString(section, input.entry.data(), fallback.c_str());
            if (const auto value = app::ParseIsoText(stored)) input.fromStored(*this, *value);
        } else {
            const int stored = winApp->GetProfileInt(section, input.entry.data(), static_cast<int>(input.fallback));
            input.fromStored(*this, static_cast<std::uint32_t>(stored));
        }
    }
    // Into the form, then the results for them.
    UpdateData(FALSE);
    Recalculate();
}

void CCalculatorDialog::SaveSettings() {
    CWinApp* winApp = AfxGetApp();
    const char* section = app::kSection.data();
    // Whatever the exchange reached is stored, even when a field failed.
    UpdateData(TRUE);
    for (const StoredInput& input : StoredInputs()) {
        const std::uint32_t value = input.toStored(*this);
        if (input.text)
            winApp->WriteProfileString(section, input.entry.data(), app::IsoText(value).c_str());
        else
            winApp->WriteProfileInt(section, input.entry.data(), static_cast<int>(value));
    }
    // One commit for all of them, so a save is never half done.
    winApp->FlushProfile();
}

void CCalculatorDialog::OnOK() {
    SaveSettings();
    CDialog::OnOK();
}

void CCalculatorDialog::OnSysCommand(UINT nID, LPARAM lParam) {
    // The low four bits of a system command are the platform's own.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX)
        OnAbout();
    else
        CDialog::OnSysCommand(nID, lParam);
}

void CCalculatorDialog::OnAbout() {
    CAboutDialog dlgAbout;
    dlgAbout.DoModal();
}

void CCalculatorDialog::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(kIconEraseBackground, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    dc.DrawIcon((rect.Width() - cxIcon + 1) / 2, (rect.Height() - cyIcon + 1) / 2, m_hIcon);
}

HCURSOR CCalculatorDialog::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }
