/*
 * Builds the layouts of the calculator and About dialogs as plain data; no window is created here.
 * Small helpers turn each row into an item with a fixed control class and style, and the two
 * public functions put the rows into a modal template and return it by value. Positions are
 * absolute, but the order of rows still matters: it sets the tab order and the extent of each
 * WS_GROUP group. A row moved elsewhere in the list can therefore change keyboard behaviour
 * without changing the picture.
 */
#include "res/dialogs.h"

#include "platform/window/dialog_template.h"
#include "res/resource_ids.h"

namespace {

using Item = res::DialogItemTemplate;
// Shared by many static controls, so it can't be used to find a particular one. A control that
// code must reach needs an identifier of its own.
constexpr unsigned kNoId = IDC_STATIC;

// One helper per kind of control the templates use, so each row below reads
// like a line of the layout: identifier, rectangle, text.
Item PushButton(unsigned id, int x, int y, int cx, int cy, const char* text) {
    return DialogItem("BUTTON", id, BS_PUSHBUTTON | WS_TABSTOP, x, y, cx, cy, text);
}
Item DefPushButton(unsigned id, int x, int y, int cx, int cy, const char* text) {
    // The default button is the one Enter presses in a dialog, so a template should hold only one.
    return DialogItem("BUTTON", id, BS_DEFPUSHBUTTON | WS_TABSTOP, x, y, cx, cy, text);
}
Item FlatRadio(unsigned id, int x, int y, int cx, int cy, const char* text) {
    // Automatic radio buttons clear the others in their group. No WS_GROUP is set here, so that
    // consecutive radios stay in the group opened by the Label before them.
    return DialogItem("BUTTON", id, BS_AUTORADIOBUTTON | BS_FLAT, x, y, cx, cy, text);
}
Item CheckBox(unsigned id, int x, int y, int cx, int cy) {
    // Has no text of its own; the wording beside the box comes from a separate Label in the same
    // row.
    return DialogItem("BUTTON", id, BS_AUTOCHECKBOX | WS_TABSTOP, x, y, cx, cy);
}
Item Edit(unsigned id, std::uint32_t align, int x, int y, int cx, int cy) {
    // The caller picks ES_LEFT or ES_RIGHT for `align`. ES_AUTOHSCROLL lets the text grow longer
    // than the box is wide.
    return DialogItem("EDIT", id, WS_BORDER | align | ES_AUTOHSCROLL | WS_TABSTOP, x, y, cx, cy);
}
// A single-line label, vertically centred, starting a group.
Item Label(int x, int y, int cx, int cy, const char* text) {
    return DialogItem("STATIC", kNoId, SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | WS_GROUP, x, y, cx, cy, text);
}
Item TopLabel(int x, int y, int cx, int cy, const char* text) {
    // Without SS_CENTERIMAGE the text stays at the top of its rectangle, whatever the height.
    return DialogItem("STATIC", kNoId, SS_LEFTNOWORDWRAP | WS_GROUP, x, y, cx, cy, text);
}
Item RightText(unsigned id, std::uint32_t extra, int x, int y, int cx, int cy, const char* text) {
    // Takes an identifier, unlike the labels, so its text can be replaced at run time. `extra`
    // adds further style bits, such as vertical centring, or 0 for none.
    return DialogItem("STATIC", id, SS_RIGHT | extra, x, y, cx, cy, text);
}
Item Picture(unsigned id, unsigned bitmap, int x, int y, int cx, int cy) {
    // The picture is named by the last argument, a bitmap resource; the text stays empty.
    return DialogItem("STATIC", id, SS_BITMAP, x, y, cx, cy, "", bitmap);
}
// A line is a frame one unit thick: 277 by 1 runs across, 1 by 21 runs down.
Item BlackLine(int x, int y, int cx, int cy) { return DialogItem("STATIC", kNoId, SS_BLACKFRAME, x, y, cx, cy); }
// A word-wrapping, top-aligned label of the About dialog.
Item Paragraph(int x, int y, int cx, int cy, const char* text, std::uint32_t extra = 0) {
    // SS_LEFT wraps at the right edge, so the height must leave room for every line. `extra` is
    // there for styles such as SS_NOPREFIX, which shows an ampersand as it is.
    return DialogItem("STATIC", kNoId, SS_LEFT | WS_GROUP | extra, x, y, cx, cy, text);
}

}  // namespace

res::DialogTemplate MakeCalculatorTemplate() {
    res::DialogTemplate t = ModalDialogTemplate("Quorvane V1.0.2", 325, 261);
    t.exStyle = WS_EX_APPWINDOW;
    // For figures in the rows 11 units high, so that they line up with the centred labels beside
    // them.
    constexpr std::uint32_t kCentred = SS_CENTERIMAGE;
    // The Label "CD-R Size" opens the radio group and the Label "min" ends it, so the four sizes
    // must stay between them. Figures share a right edge: the ISO box ends at 47 + 43 = 90, the
    // muxing figure at 43 + 47 = 90. The two bitrate warnings occupy the same rectangle and would
    // overprint if both were visible. "exit" carries IDOK, while "recalc" is the default button,
    // so Enter recalculates.
    t.items = {
        PushButton(IDOK, 275, 240, 41, 14, "exit"),
        Picture(IDC_TITLE_BANNER, IDB_TITLE_BANNER, 7, 7, 197, 43),
        Picture(IDC_MAKER_LOGO, IDB_MAKER_LOGO, 7, 226, 100, 28),
        Label(48, 44, 34, 12, "CD-R Size"),
        FlatRadio(IDC_CD_74, 95, 44, 42, 12, "74 min"),
        FlatRadio(IDC_CD_80, 140, 44, 37, 12, "80 min"),
        FlatRadio(IDC_CD_90, 183, 44, 37, 12, "90 min"),
        FlatRadio(IDC_CD_OTHER, 236, 44, 34, 12, "other:"),
        Edit(IDC_OTHER_MINUTES, ES_LEFT, 270, 44, 22, 12),
        Label(296, 44, 22, 12, "min"),
        Label(93, 68, 185, 8, "´raw´ bytes (if all were SVCD-Sectors at 2324 bytes/sector)"),
        RightText(IDC_RAW_BYTES, 0, 41, 68, 47, 8, "9.999.999.999"),
        DefPushButton(IDC_RECALC, 207, 240, 41, 14, "recalc"),
        Edit(IDC_ISO_BYTES, ES_RIGHT, 47, 79, 43, 12),
        Label(95, 79, 184, 12, "bytes in ISO-Dir (Menues and such at 2048 bytes/sector)"),
        Label(31, 79, 8, 12, "-"),
        Label(204, 16, 48, 14, "Movie length is"),
        Edit(IDC_MOVIE_LENGTH, ES_RIGHT, 257, 16, 24, 12),
        Label(291, 16, 27, 14, "minutes."),
        Label(31, 94, 8, 8, "-"),
        RightText(IDC_MUX_BYTES, 0, 43, 94, 47, 8, "9.999.999.999"),
        TopLabel(95, 94, 89, 8, "for minimum muxing headers"),
        CheckBox(IDC_SEQALIGN, 13, 105, 9, 11),
        Label(31, 105, 8, 11, "-"),
        RightText(IDC_SEQALIGN_BYTES, kCentred, 43, 105, 47, 11, "9.999.999.999"),
        Label(95, 105, 144, 8, "padding bytes for sequence aligning (approx.)"),
        CheckBox(IDC_SCANOFF, 13, 116, 9, 11),
        Label(31, 116, 8, 11, "-"),
        RightText(IDC_SCANOFF_BYTES, kCentred, 43, 116, 47, 11, "9.999.999.999"),
        Label(95, 116, 118, 11, "bytes for SVCD scan offsets (approx.)"),
        BlackLine(25, 130, 277, 1),
        RightText(IDC_AVAILABLE_BYTES, kCentred, 43, 133, 47, 11, "9.999.999.999"),
        Label(95, 133, 82, 11, "bytes available (approx.)"),
        TopLabel(95, 147, 113, 10, "That transforms to a total bitrate of"),
        RightText(IDC_TOTAL_KBPS, 0, 209, 147, 21, 8, "9999"),
        TopLabel(239, 147, 65, 8, "kbps ( = x 1000 bps)"),
        Label(201, 160, 8, 12, "-"),
        Edit(IDC_AUDIO_KBPS, ES_RIGHT, 211, 160, 21, 12),
        Label(239, 160, 52, 12, "kbps audio data"),
        BlackLine(187, 180, 105, 1),
        RightText(IDC_VIDEO_KBPS, 0, 123, 185, 106, 16, ""),
        TopLabel(239, 185, 71, 13, "kbps for video stream"),
        DialogItem("STATIC", kNoId, SS_ETCHEDFRAME, 7, 61, 311, 160),
        BlackLine(241, 106, 1, 21),
        BlackLine(242, 116, 5, 1),
        TopLabel(251, 113, 50, 8, "SVCD standard"),
        PushButton(IDC_ABOUT, 139, 240, 41, 14, "about"),
        RightText(IDC_HIGH_WARNING, 0, 12, 201, 298, 18, "Bitrate higher than SVCD-Standard (max. 2600 kbps)"),
        RightText(IDC_LOW_WARNING, 0, 12, 201, 298, 18, "Low Bitrate (< 1850 kbps) - consider splitting your file ?"),
    };
    return t;
}

res::DialogTemplate MakeAboutTemplate() {
    res::DialogTemplate t = ModalDialogTemplate("About Quorvane", 292, 151);
    // Rows are not listed from top to bottom; the one at y 100 follows those at 121 and 132. The
    // single button is both the default and the only tab stop.
    t.items = {
        DialogItem("STATIC", kNoId, SS_ICON, 7, 7, 20, 20, "", IDR_MAINFRAME),
        Paragraph(40, 10, 119, 8, "Quorvane Version 1.0.1", SS_NOPREFIX),
        Paragraph(40, 24, 119, 8, "© 2026 Dravlin Tools"),
        DialogItem("BUTTON", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 249, 130, 36, 14, "fine."),
        Paragraph(40, 35, 236, 26,
                  "Quorvane is yet another bitrate calculator, but focussed on SVCD. It tries to calculate the "
                  "optimum, though conservative, bitrate for a video stream on SVCD."),
        Paragraph(40, 64, 234, 33,
                  "Quorvane is free for private use: you may use it and give it away at no charge, as long as it "
                  "stays complete and unchanged. It comes with no warranty; you use it at your own risk."),
        Paragraph(40, 121, 118, 8, "Web: www.dravlin.example"),
        Paragraph(40, 132, 203, 8, "Quorvane is a trademark of Dravlin Tools."),
        Paragraph(40, 100, 244, 18,
                  "Commercial use or resale needs a licence from Dravlin Tools; please write to "
                  "licence@dravlin.example."),
        BlackLine(40, 19, 231, 1),
    };
    return t;
}
