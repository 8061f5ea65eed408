// Numbers of the program's dialogs, controls, strings and icon.
#pragma once

// Gives the numbers by which the program's dialogs, strings, menus, commands and controls are
// named, and maps an effect number to its button. The IDM_ commands run from 0x0010 to 0x0090 in
// steps of 16, while the IDC_ controls lie between 1000 and 1041. The first seven effects take
// their buttons from a table; later ones are reckoned from 1100, clear of the listed controls.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_MAIN = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;
inline constexpr int IDS_STRIPGPS = 130;
inline constexpr int IDS_STRIPMETADATA = 131;
inline constexpr unsigned IDM_STRIPGPS = 0x0020;
inline constexpr unsigned IDM_STRIPMETADATA = 0x0030;
inline constexpr unsigned IDM_SAVERECIPE = 0x0040;
inline constexpr unsigned IDM_APPLYMANY = 0x0050;
inline constexpr unsigned IDM_UNDO = 0x0060;
inline constexpr unsigned IDM_REDO = 0x0070;
// This is 128 in decimal, the same number as IDR_MAINFRAME, so a bare number does not tell which
// kind of thing it names.
inline constexpr unsigned IDM_FITVIEW = 0x0080;
inline constexpr unsigned IDM_ACTUALSIZE = 0x0090;
// The main window's menu bar.
inline constexpr int IDR_MAINMENU = 129;

inline constexpr int IDC_HINT = 1000;
inline constexpr int IDC_KINDLIST = 1005;
inline constexpr int IDC_OPEN = 1011;
inline constexpr int IDC_REDUCE = 1013;
inline constexpr int IDC_QUALITY = 1014;
inline constexpr int IDC_SHARP = 1019;
inline constexpr int IDC_PENCIL = 1020;
inline constexpr int IDC_EDIT1 = 1022;
inline constexpr int IDC_SLIDER1 = 1023;
inline constexpr int IDC_SLIDER2 = 1024;
inline constexpr int IDC_SLIDER3 = 1025;
inline constexpr int IDC_EDIT2 = 1026;
inline constexpr int IDC_EDIT3 = 1027;
inline constexpr int IDC_SOFT = 1033;
inline constexpr int IDC_SATURATION = 1034;
inline constexpr int IDC_LABEL1 = 1035;
inline constexpr int IDC_LABEL2 = 1036;
inline constexpr int IDC_LABEL3 = 1037;
inline constexpr int IDC_PICTURE = 1038;
inline constexpr int IDC_AUTO = 1039;
inline constexpr int IDC_FRAME = 1040;
inline constexpr int IDC_GLASS = 1041;

// The effect buttons by effect number; an effect added since the seven takes 1100 + its number.
inline constexpr int kNamedEffectButtonIds[] = {0,         IDC_SHARP, IDC_PENCIL, IDC_SOFT,
                                                IDC_SATURATION, IDC_AUTO,  IDC_FRAME,  IDC_GLASS};
// Being constexpr, it can serve where a constant is needed. Effect 3 gives IDC_SOFT, 1033, from
// the table; effect 8 gives 1108.
constexpr int EffectButtonId(int nType)
{
    // The table has eight entries, so 1 to 7 are looked up. The 0 in its first place only keeps
    // index and effect number equal: effect 0 is not looked up and gives 1100.
    return nType > 0 && nType < int(sizeof kNamedEffectButtonIds / sizeof *kNamedEffectButtonIds)
               ? kNamedEffectButtonIds[nType]
               : 1100 + nType;
}
