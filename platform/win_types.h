// Numbers and flags of the window kit, named as the program's code expects them.
#pragma once

#include <cstdint>

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// Command results and message-box answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Message-box kinds.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_ICONERROR = 0x0010;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONWARNING = 0x0030;
inline constexpr unsigned MB_ICONINFORMATION = 0x0040;
inline constexpr unsigned MB_BUTTONMASK = 0x000F;
inline constexpr unsigned MB_ICONMASK = 0x00F0;
// The second button (いいえ) as the default, in place of the first.
inline constexpr unsigned MB_DEFBUTTON2 = 0x0100;

// Private messages start here.
inline constexpr unsigned WM_USER = 0x0400;

// Window-menu commands; private ones keep their low four bits clear.
inline constexpr unsigned SC_CLOSE = 0xF060;

// Notifications from controls. ThumbTrack: a dragged thumb reached a new position;
// EndTrack: a move made with the keys ended (the key is up); KillFocus: an edit box lost
// the keyboard focus.
enum class Notify { Clicked, EditChange, ListSelChange, ComboSelChange, ReleasedCapture, ThumbTrack, EndTrack, KillFocus };

inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

// File-dialog flags.
inline constexpr unsigned OFN_HIDEREADONLY = 0x0004;
inline constexpr unsigned OFN_OVERWRITEPROMPT = 0x0002;
inline constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;

// Window-menu item kinds.
inline constexpr unsigned MF_STRING = 0x0000;
inline constexpr unsigned MF_ENABLED = 0x0000;
inline constexpr unsigned MF_GRAYED = 0x0001;
inline constexpr unsigned MF_UNCHECKED = 0x0000;
inline constexpr unsigned MF_CHECKED = 0x0008;
inline constexpr unsigned MF_SEPARATOR = 0x0800;
