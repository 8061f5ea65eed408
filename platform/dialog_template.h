// A dialog described as data: caption, font, size and controls in dialog units.
#pragma once

#include <cstdint>

enum class ControlKind {
    PushButton,     // a default push button carries DS_DEFAULT
    RadioButton,    // automatic; push-like with BS_PUSHLIKE
    Trackbar,
    Edit,
    ListBox,
    ComboBox,       // editable field unless CBS_DROPDOWNLIST
    StaticText,
    StaticFrame,    // an etched rectangle
    StaticIcon,     // text holds the icon number
};

// Control styles (our own bit values, named after what they stand for).
inline constexpr uint32_t WS_TABSTOP = 1u << 0;
inline constexpr uint32_t WS_GROUP = 1u << 1;
inline constexpr uint32_t WS_VSCROLL = 1u << 2;
inline constexpr uint32_t WS_BORDER = 1u << 3;
inline constexpr uint32_t WS_EX_CLIENTEDGE = 1u << 4;
inline constexpr uint32_t BS_PUSHLIKE = 1u << 5;
inline constexpr uint32_t BS_DEFPUSHBUTTON = 1u << 6;
inline constexpr uint32_t SS_CENTER = 1u << 7;
inline constexpr uint32_t SS_CENTERIMAGE = 1u << 8;
inline constexpr uint32_t ES_AUTOHSCROLL = 1u << 9;
inline constexpr uint32_t LBS_NOTIFY = 1u << 10;
inline constexpr uint32_t LBS_NOINTEGRALHEIGHT = 1u << 11;
inline constexpr uint32_t CBS_DROPDOWNLIST = 1u << 12;
inline constexpr uint32_t TBS_BOTH = 1u << 13;
inline constexpr uint32_t TBS_NOTICKS = 1u << 14;

struct DialogItemTemplate {
    int nId;                  // -1 for a control without a number
    ControlKind kind;
    const char* pszText;      // UTF-8
    int x, y, cx, cy;         // dialog units
    uint32_t nStyle;
    const char* const* ppszItems = nullptr;  // combo initialisation data, null-terminated
};

struct DialogTemplate {
    int nId;
    const char* pszCaption;
    const char* pszFont;
    int nPointSize;
    int cx, cy;               // client size in dialog units
    bool bAcceptFiles;
    const DialogItemTemplate* pItems;
    int nItems;
};
