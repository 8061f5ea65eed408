/*
 * Holds the dialog layouts, menus and strings as tables and hands them out by resource number. The
 * main window's item list is joined once, at the first request, from the command buttons, one
 * computed button for each effect and the remaining controls. Templates point into these tables
 * instead of copying them, so the tables have to last as long as the program. An unknown dialog or
 * menu number throws, while an unknown string number gives an empty text.
 */
#include <iterator>
#include <stdexcept>
#include <vector>

#include "effects/effect_table.h"
#include "platform/dialog_template.h"
#include "platform/menu_bar.h"
#include "platform/win_types.h"
#include "res/resource.h"
#include "res/resources.h"

namespace {

constexpr uint32_t kRadio = BS_PUSHLIKE;  // automatic, push-like, no tab stop
constexpr uint32_t kTrackbar = TBS_BOTH | TBS_NOTICKS | WS_TABSTOP;
// Ordinary and extended styles share this one word, so their values must not overlap.
constexpr uint32_t kLabel = SS_CENTER | SS_CENTERIMAGE | WS_EX_CLIENTEDGE;
constexpr uint32_t kEdit = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;

// The null ends a list, as the item that refers to it carries no count.
const char* const kReduceItems[] = {"1/1", "1/2", "1/4", "1/8", nullptr};
const char* const kQualityItems[] = {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100", nullptr};

// Each row gives number, kind, caption, x, y, width, height and style, and for a combo box its
// entries. Saving and quitting use the numbers IDOK and IDCANCEL, here as in the file menu.
const DialogItemTemplate kMainCommands[] = {
    {IDC_OPEN, ControlKind::PushButton, "開く", 246, 290, 49, 15, WS_TABSTOP},
    {IDOK, ControlKind::PushButton, "保存", 246, 305, 49, 15, WS_TABSTOP},
    {IDCANCEL, ControlKind::PushButton, "終了", 246, 321, 49, 15, WS_TABSTOP},
};

// The effect buttons side by side in the effect table's order, the first at x 2 and the last
// ending at 213, beside the reduction; seven are 29 wide, 30 or 31 apart.
void AddEffectButtons(std::vector<DialogItemTemplate>& items)
{
    const int nCount = static_cast<int>(kEffectParams.size());
    // Needs at least one effect in the table. Seven give 211 / 7 - 1 = 29, leaving a unit or more
    // between neighbours.
    const int nWidth = 211 / nCount - 1;
    for (int i = 0; i < nCount; ++i) {
        const EffectParams& effect = kEffectParams[i];
        // Multiplying before dividing keeps the rounding from adding up: seven buttons start at 2,
        // 32, 62, 93, 123, 153 and 184, and 184 + 29 ends at 213. A fixed step of 182 / 6 = 30
        // would end at 211. A single button has no gaps to divide by and stays at 2.
        const int nX = 2 + (nCount > 1 ? i * (211 - nWidth) / (nCount - 1) : 0);
        // WS_GROUP on the first button alone makes all of them one radio group.
        items.push_back({EffectButtonId(effect.nType), ControlKind::RadioButton, effect.pszButton, nX, 264, nWidth,
                         17, kRadio | (i == 0 ? WS_GROUP : 0u)});
    }
}

// The rest of the window's controls.
const DialogItemTemplate kMainItems[] = {
    {IDC_SLIDER2, ControlKind::Trackbar, "", 41, 304, 170, 17, kTrackbar},
    {IDC_PICTURE, ControlKind::StaticFrame, "", 0, 0, 295, 258, 0},
    {IDC_SLIDER1, ControlKind::Trackbar, "", 41, 286, 170, 17, kTrackbar},
    {IDC_SLIDER3, ControlKind::Trackbar, "", 41, 322, 170, 17, kTrackbar},
    {IDC_LABEL1, ControlKind::StaticText, "深度", 6, 288, 35, 14, kLabel},
    {IDC_LABEL2, ControlKind::StaticText, "深度", 6, 306, 35, 14, kLabel},
    {IDC_LABEL3, ControlKind::StaticText, "深度", 6, 324, 35, 14, kLabel},
    {IDC_EDIT1, ControlKind::Edit, "", 212, 287, 24, 14, kEdit},
    {IDC_EDIT2, ControlKind::Edit, "", 212, 306, 24, 14, kEdit},
    {IDC_EDIT3, ControlKind::Edit, "", 212, 325, 24, 14, kEdit},
    {IDC_HINT, ControlKind::StaticText,
     "ここにファイルをドラック＆ドロップするか、開くボタンでファイルを開いてください。", 79, 113, 123, 20, 0},
    {IDC_KINDLIST, ControlKind::ListBox, "", 128, 284, 93, 46,
     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_REDUCE, ControlKind::ComboBox, "", 233, 265, 26, 44, CBS_DROPDOWNLIST | WS_TABSTOP, kReduceItems},
    {IDC_QUALITY, ControlKind::ComboBox, "", 259, 265, 26, 44, WS_TABSTOP, kQualityItems},
    {-1, ControlKind::StaticText, "%", 286, 267, 8, 8, 0},
    {-1, ControlKind::StaticText, "縮小", 219, 268, 14, 8, 0},
};

const DialogTemplate& MainTemplate()
{
    // Static because the template below keeps a pointer to the elements; the vector must not grow
    // or move after that.
    static const std::vector<DialogItemTemplate> items = [] {
        std::vector<DialogItemTemplate> all(std::begin(kMainCommands), std::end(kMainCommands));
        AddEffectButtons(all);
        all.insert(all.end(), std::begin(kMainItems), std::end(kMainItems));
        return all;
    }();
    // Has to follow items, whose address and size it takes.
    static const DialogTemplate main = {
        IDD_MAIN, "るめっと V1.06", "ＭＳ Ｐゴシック", 9, 295, 339, true, items.data(), static_cast<int>(items.size()),
    };
    return main;
}

// Items that share the number -1 cannot be told apart by number; give one its own before code has
// to reach it.
const DialogItemTemplate kAboutItems[] = {
    {-1, ControlKind::StaticIcon, "128", 11, 17, 20, 20, 0},
    {-1, ControlKind::StaticText, "るめっと Version 1.0.0.1", 40, 10, 119, 8, 0},
    {-1, ControlKind::StaticText, "Linux 版 Lumetto project", 40, 25, 119, 8, 0},
    {IDOK, ControlKind::PushButton, "OK", 178, 7, 50, 16, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
};

// The item count is taken from the array, so a new row needs no change here.
const DialogTemplate kAbout = {
    IDD_ABOUTBOX, "バージョン情報 るめっと", "MS UI Gothic", 9, 235, 55, false,
    kAboutItems, static_cast<int>(std::size(kAboutItems)),
};

// Every command of the window, with the keys that give it. The window menu's own items keep
// their texts there; these carry an access key each, unique within their popup.
const MenuItemTemplate kFileItems[] = {
    {IDC_OPEN, "開く(&O)...", "Ctrl+O"},
    {IDOK, "保存(&S)...", "Ctrl+S"},
    {0, nullptr, nullptr},
    {IDM_SAVERECIPE, "レシピを保存(&R)...", nullptr},
    {IDM_APPLYMANY, "複数の写真に適用(&P)...", nullptr},
    {0, nullptr, nullptr},
    {IDM_STRIPGPS, "保存時に位置情報(GPS)を除く(&G)", nullptr, true},
    {IDM_STRIPMETADATA, "保存時にメタデータをすべて除く(&M)", nullptr, true},
    {0, nullptr, nullptr},
    {IDCANCEL, "終了(&X)", "Ctrl+Q"},
};
// The access key R also occurs in the file popup; that is no clash, since access keys count only
// within the open popup.
const MenuItemTemplate kEditItems[] = {
    {IDM_UNDO, "元に戻す(&U)", "Ctrl+Z"},
    {IDM_REDO, "やり直す(&R)", "Ctrl+Shift+Z"},
};
const MenuItemTemplate kViewItems[] = {
    {IDM_FITVIEW, "全体を表示(&F)", "Ctrl+0"},
    {IDM_ACTUALSIZE, "実際の大きさ(&A)", "Ctrl+1"},
};
// Null keys leave the item without a shortcut in CreateMenuBar.
const MenuItemTemplate kHelpItems[] = {
    {IDM_ABOUTBOX, "バージョン情報 Lumetto(&A)...", nullptr},
};
// Apart from the separators' 0, a number should occur once across all popups: CreateMenuBar files
// the actions by number, and a second one would replace the first in its map.
const MenuPopupTemplate kMainPopups[] = {
    {"ファイル(&F)", kFileItems, static_cast<int>(std::size(kFileItems))},
    {"編集(&E)", kEditItems, static_cast<int>(std::size(kEditItems))},
    {"表示(&V)", kViewItems, static_cast<int>(std::size(kViewItems))},
    {"ヘルプ(&H)", kHelpItems, static_cast<int>(std::size(kHelpItems))},
};
const MenuTemplate kMainMenu = {kMainPopups, static_cast<int>(std::size(kMainPopups))};

}  // namespace

const MenuTemplate& LoadMenuTemplate(int nId)
{
    if (nId != IDR_MAINMENU)
        throw std::out_of_range("no such menu");
    // Refers to a table that lasts as long as the program, so callers may keep the reference.
    return kMainMenu;
}

const DialogTemplate& LoadDialogTemplate(int nId)
{
    switch (nId) {
    case IDD_MAIN: return MainTemplate();
    case IDD_ABOUTBOX: return kAbout;
    default: throw std::out_of_range("no such dialog template");
    }
}

const char* LoadResString(int nId)
{
    switch (nId) {
    case IDS_ABOUTBOX: return "バージョン情報 Lumetto(&A)...";
    // This text and the next match the file popup's letter for letter, so AfxText finds the same
    // translation for both; change them together.
    case IDS_STRIPGPS: return "保存時に位置情報(GPS)を除く(&G)";
    case IDS_STRIPMETADATA: return "保存時にメタデータをすべて除く(&M)";
    // Empty and never null, so the result can go straight into a std::string.
    default: return "";
    }
}
