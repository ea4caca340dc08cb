// The program's resource numbers, shared by the templates, the artwork and the dialogs.
#pragma once

// Templates, strings and commands.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDS_ABOUTBOX = 101;
constexpr int IDD_CALCULATOR = 102;
constexpr int IDM_ABOUTBOX = 0x0010;  // a system command: the low four bits stay clear

// Icon and bitmaps.
constexpr int IDR_MAINFRAME = 128;
constexpr int IDB_BACKDROP = 130;
constexpr int IDB_MAKER_LOGO = 131;
constexpr int IDB_MAKER_LOGO_MASK = 132;
constexpr int IDB_TITLE_BANNER = 133;
constexpr int IDB_TITLE_BANNER_MASK = 134;

// Controls of the calculator dialog.
constexpr int IDC_TITLE_BANNER = 1000;
constexpr int IDC_MAKER_LOGO = 1001;
constexpr int IDC_CD_74 = 1002;
constexpr int IDC_CD_80 = 1003;
constexpr int IDC_CD_90 = 1004;
constexpr int IDC_CD_OTHER = 1005;
constexpr int IDC_OTHER_MINUTES = 1006;
constexpr int IDC_RAW_BYTES = 1011;
constexpr int IDC_RECALC = 1012;
constexpr int IDC_ISO_BYTES = 1013;
constexpr int IDC_MOVIE_LENGTH = 1014;
constexpr int IDC_MUX_BYTES = 1015;
constexpr int IDC_SEQALIGN = 1016;
constexpr int IDC_SEQALIGN_BYTES = 1017;
constexpr int IDC_SCANOFF = 1018;
constexpr int IDC_SCANOFF_BYTES = 1019;
constexpr int IDC_AVAILABLE_BYTES = 1020;
constexpr int IDC_TOTAL_KBPS = 1021;
constexpr int IDC_AUDIO_KBPS = 1022;
constexpr int IDC_VIDEO_KBPS = 1023;
constexpr int IDC_HIGH_WARNING = 1024;
constexpr int IDC_LOW_WARNING = 1025;
constexpr int IDC_ABOUT = 1026;
