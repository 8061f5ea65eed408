/*
 * Wires the effect window's controls to their handlers, brings up its stored state and keeps that
 * state and the controls in step. The constructor only registers routes and engine options;
 * OnInitDialog later loads the settings, fills the system menu, sizes the window and presses the
 * stored effect's button. AppSettings holds the effect values shared by panel and engine, while
 * m_pProfile backs the save choices and the window size, so it has to exist before either is
 * loaded. A menu toggle changes m_saveChoices first, and the engine and the check marks are then
 * set from it.
 */
#include "ui/retouch_dlg.h"

#include <QFrame>
#include <QScreen>

#include <algorithm>
#include <string>

#include "platform/data_exchange.h"
#include "platform/icons.h"
#include "res/resource.h"
#include "res/resources.h"
#include "settings/app_settings.h"
#include "settings/effect_params.h"
#include "settings/settings_store.h"
#include "settings/window_size.h"
#include "ui/about_dlg.h"
#include "ui/app_profile_store.h"

// Effects with a handler of their own. A type listed in kEffectParams but not here is served by
// SelectEffect through OnEffectButton.
const CRetouchDlg::EffectHandler CRetouchDlg::kEffectHandlers[] = {
    {EFFECT_SHARP, &CRetouchDlg::OnSharp},
    {EFFECT_PENCIL, &CRetouchDlg::OnPencil},
    {EFFECT_SOFT, &CRetouchDlg::OnSoft},
    {EFFECT_SATURATION, &CRetouchDlg::OnSaturation},
    {EFFECT_AUTO, &CRetouchDlg::OnAuto},
    {EFFECT_FRAME, &CRetouchDlg::OnFrame},
    {EFFECT_GLASS, &CRetouchDlg::OnGlass},
};

// Also called directly by OnInitDialog, not just on a click. An id that belongs to neither table
// does nothing.
void CRetouchDlg::OnEffectButton(int nId)
{
    // This table is searched first, so a type found in both tables runs its own handler and not
    // the general SelectEffect.
    for (const EffectHandler& handler : kEffectHandlers)
        if (EffectButtonId(handler.nType) == nId)
            return (this->*handler.pfnHandler)();
    for (const EffectParams& effect : kEffectParams)
        if (EffectButtonId(effect.nType) == nId)
            return SelectEffect(effect.nType);
}

// Runs before the settings are loaded. The engine gets only the address of AppSettings, so the
// values OnInitDialog loads later are the ones it finds there.
CRetouchDlg::CRetouchDlg(QWidget* pParent)
    : CDialog(LoadDialogTemplate(IDD_MAIN), pParent), m_hIcon(AfxLoadIcon(IDR_MAINFRAME))
{
    // The panel's own store of values: SetParams keeps the saturation values there too.
    m_engine.m_pStoredSettings = &AppSettings;
    // The working picture is made behind the preview: a photo's source alone is made ready
    // ahead of its decode.
    m_engine.m_memoryAhead = CImageEngine::MemoryAheadUse::Source;
    SetMenu(&LoadMenuTemplate(IDR_MAINMENU));
    // The message map. The window menu, painting, drops and destruction arrive through
    // the overridden OnSysCommand, OnPaint, OnDropFiles and OnDestroy.
    MapNotify(Notify::Clicked, IDOK, &CRetouchDlg::OnSave);
    MapNotify(Notify::ReleasedCapture, IDC_SLIDER1, &CRetouchDlg::OnReleasedSlider1);
    MapNotify(Notify::ReleasedCapture, IDC_SLIDER2, &CRetouchDlg::OnReleasedSlider2);
    MapNotify(Notify::ReleasedCapture, IDC_SLIDER3, &CRetouchDlg::OnReleasedSlider3);
    // OnEffectButton takes the control's id, so one function can serve every button; the handlers
    // mapped in the next loop take no argument.
    for (const EffectParams& effect : kEffectParams)
        MapNotify(Notify::Clicked, EffectButtonId(effect.nType), &CRetouchDlg::OnEffectButton);
    for (const EffectHandler& handler : kEffectHandlers)
        MapNotify(Notify::Clicked, EffectButtonId(handler.nType), handler.pfnHandler);
    MapNotify(Notify::EditChange, IDC_EDIT1, &CRetouchDlg::OnChangeEdit1);
    MapNotify(Notify::EditChange, IDC_EDIT2, &CRetouchDlg::OnChangeEdit2);
    MapNotify(Notify::EditChange, IDC_EDIT3, &CRetouchDlg::OnChangeEdit3);
    MapMessage(WM_REPROCESS, &CRetouchDlg::OnReprocess);
    MapMessage(WM_OPENCMDLINE, &CRetouchDlg::OnOpenCmdLine);
    MapNotify(Notify::Clicked, IDC_OPEN, &CRetouchDlg::OnOpen);
    MapNotify(Notify::Clicked, IDCANCEL, &CRetouchDlg::OnExit);
    MapNotify(Notify::ListSelChange, IDC_KINDLIST, &CRetouchDlg::OnSelchangeKindList);
    MapNotify(Notify::ComboSelChange, IDC_REDUCE, &CRetouchDlg::OnSelchangeReduce);
    // Beyond the release: drags show each position, keys and typed values count as releases.
    for (int nId : {IDC_SLIDER1, IDC_SLIDER2, IDC_SLIDER3}) {
        // One handler serves all three trackbars and gets the row from the id through
        // RowOfControl.
        MapNotify(Notify::ThumbTrack, nId, &CRetouchDlg::OnThumbTrackSlider);
        MapNotify(Notify::EndTrack, nId, &CRetouchDlg::OnEndTrackSlider);
    }
    for (int nId : {IDC_EDIT1, IDC_EDIT2, IDC_EDIT3})
        MapNotify(Notify::KillFocus, nId, &CRetouchDlg::OnKillfocusEdit);
    MapMessage(WM_LIVEPREVIEW, &CRetouchDlg::OnLivePreview);
}

CRetouchDlg::~CRetouchDlg()
{
    // A window that was never run modally still saves its settings once.
    DestroyWindow();
}

// The limits are members read at the moment of the exchange, so a row's new range must be in
// m_nMin and m_nMax before its box is checked. Each check stands directly after its own box's
// exchange, the order MFC asks for, where a failed check refers to the control exchanged last.
void CRetouchDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Slider(pDX, IDC_SLIDER1, m_nSlider1);
    DDX_Slider(pDX, IDC_SLIDER2, m_nSlider2);
    DDX_Slider(pDX, IDC_SLIDER3, m_nSlider3);
    DDX_Text(pDX, IDC_LABEL1, m_strLabel1);
    DDX_Text(pDX, IDC_LABEL2, m_strLabel2);
    DDX_Text(pDX, IDC_LABEL3, m_strLabel3);
    DDX_Text(pDX, IDC_EDIT1, m_nEdit1);
    DDV_MinMaxInt(pDX, m_nEdit1, m_nMin1, m_nMax1);
    DDX_Text(pDX, IDC_EDIT2, m_nEdit2);
    DDV_MinMaxInt(pDX, m_nEdit2, m_nMin2, m_nMax2);
    DDX_Text(pDX, IDC_EDIT3, m_nEdit3);
    DDV_MinMaxInt(pDX, m_nEdit3, m_nMin3, m_nMax3);
    DDX_CBString(pDX, IDC_REDUCE, m_strReduce);
    DDX_CBString(pDX, IDC_QUALITY, m_strQuality);
}

// The profile comes first because the settings store is built on it. It is also declared before
// the store in the class, so it is destroyed after it.
bool CRetouchDlg::OnInitDialog()
{
    m_pProfile = std::make_unique<CAppProfileStore>();
    m_pSettings = std::make_unique<CSettingsStore>(*m_pProfile);
    m_pSettings->LoadSettings();

    CDialog::OnInitDialog();

    if (CMenu* pSysMenu = GetSystemMenu()) {
        // An empty resource string drops the entry together with its separator.
        const std::string strAboutMenu = LoadResString(IDS_ABOUTBOX);
        if (!strAboutMenu.empty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
        pSysMenu->AppendMenu(MF_SEPARATOR);
        pSysMenu->AppendMenu(MF_STRING, IDM_STRIPGPS, LoadResString(IDS_STRIPGPS));
        pSysMenu->AppendMenu(MF_STRING, IDM_STRIPMETADATA, LoadResString(IDS_STRIPMETADATA));
        pSysMenu->AppendMenu(MF_SEPARATOR);
        pSysMenu->AppendMenu(MF_STRING, IDM_SAVERECIPE, "レシピを保存...");
        pSysMenu->AppendMenu(MF_STRING, IDM_APPLYMANY, "複数の写真に適用...");
        pSysMenu->AppendMenu(MF_SEPARATOR);
        pSysMenu->AppendMenu(MF_STRING, IDM_UNDO, "元に戻す");
        pSysMenu->AppendMenu(MF_STRING, IDM_REDO, "やり直す");
    }
    // Taken before a photo's name can get into the title; read later, the name would become part
    // of the caption.
    m_strCaption = windowTitle().toStdString();
    // The preview area's frame is painted with the preview, under the picture (OnPaint).
    if (auto* pArea = GetDlgItemAs<QFrame>(IDC_PICTURE))
        pArea->setFrameShape(QFrame::NoFrame);
    MakeResizable();
    m_saveChoices = LoadSaveChoices(*m_pProfile);
    ApplySaveChoices();

    setWindowIcon(m_hIcon);

    // The boxes exchange text, so the numbers are turned into it: a CompressDenom of 2 becomes
    // "1/2".
    m_strReduce = "1/" + std::to_string(AppSettings.CompressDenom);
    m_strQuality = std::to_string(AppSettings.CompressRate);

    // Gives all three rows a usable range even when no stored effect is chosen below.
    m_nMax1 = m_nMax2 = m_nMax3 = 100;
    m_nMin1 = m_nMin2 = m_nMin3 = 0;
    DescribeControls();

    if (FindEffectParams(AppSettings.ModMode)) {
        // A copy, so that the button checked is the one just run even if the handler writes
        // ModMode. The check is set by hand because calling the handler is no click.
        const int nType = AppSettings.ModMode;
        OnEffectButton(EffectButtonId(nType));
        CheckDlgButton(EffectButtonId(nType), BST_CHECKED);
    }
    if (!m_strCmdLineFile.empty()) {
        // Memory is prepared right away, but the opening is posted so that it runs after this
        // function has returned.
        PrepareMemoryFor(m_strCmdLineFile);
        PostMessage(WM_OPENCMDLINE);
    }
    return true;
}

// The values go into AppSettings before ShowEffect, which sets the panel up from the stored
// values; the other way round the panel would show the old ones.
void CRetouchDlg::ShowStep(const EffectStep& step)
{
    if (const EffectParams* pEffect = FindEffectParams(step.nType))
        for (size_t i = 0; i < pEffect->params.size(); ++i)
            if (int32_t* pStored = StoredEffectValue(AppSettings, step.nType, i))
                *pStored = step.nValues[i];
    ShowEffect(step.nType);
    if (FindEffectParams(step.nType))
        CheckDlgButton(EffectButtonId(step.nType), BST_CHECKED);
}

// Sets each mark from m_saveChoices instead of flipping it, so calling this again changes nothing
// and the engine and the marks cannot drift apart.
void CRetouchDlg::ApplySaveChoices()
{
    m_engine.m_bStripGps = m_saveChoices.bStripGps;
    m_engine.m_bStripMetadata = m_saveChoices.bStripMetadata;
    if (CMenu* pSysMenu = GetSystemMenu()) {
        pSysMenu->CheckMenuItem(IDM_STRIPGPS, m_saveChoices.bStripGps ? MF_CHECKED : MF_UNCHECKED);
        pSysMenu->CheckMenuItem(IDM_STRIPMETADATA, m_saveChoices.bStripMetadata ? MF_CHECKED : MF_UNCHECKED);
    }
    CheckMenuItem(IDM_STRIPGPS, m_saveChoices.bStripGps ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(IDM_STRIPMETADATA, m_saveChoices.bStripMetadata ? MF_CHECKED : MF_UNCHECKED);
}

// Windows uses the low four bits of a system command itself, so they are masked off: 0xF032
// compares as 0xF030. An id handled here must therefore have those bits zero and differ from the
// others above them.
void CRetouchDlg::OnSysCommand(unsigned nId, LPARAM lParam)
{
    if ((nId & 0xFFF0) == IDM_SAVERECIPE) {
        OnSaveRecipe();
    } else if ((nId & 0xFFF0) == IDM_APPLYMANY) {
        OnApplyMany();
    } else if ((nId & 0xFFF0) == IDM_UNDO) {
        OnUndo();
    } else if ((nId & 0xFFF0) == IDM_REDO) {
        OnRedo();
    } else if ((nId & 0xFFF0) == IDM_FITVIEW) {
        OnFitView();
    } else if ((nId & 0xFFF0) == IDM_ACTUALSIZE) {
        OnActualSizeView();
    } else if ((nId & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout(this);
        dlgAbout.DoModal();
    } else if ((nId & 0xFFF0) == IDM_STRIPGPS || (nId & 0xFFF0) == IDM_STRIPMETADATA) {
        // A reference to the member itself, so the flip is already in m_saveChoices when
        // ApplySaveChoices reads it.
        bool& bChoice = (nId & 0xFFF0) == IDM_STRIPGPS ? m_saveChoices.bStripGps : m_saveChoices.bStripMetadata;
        bChoice = !bChoice;
        ApplySaveChoices();
        // Stored at once: a choice made for privacy holds from now on, whatever happens next.
        StoreSaveChoices(*m_pProfile, m_saveChoices);
    } else {
        // Whatever is not ours, such as moving or closing the window, goes to the base class.
        CDialog::OnSysCommand(nId, lParam);
    }
}

// The order matters: the template's size and the layout are captured before any resize, then the
// screen limits the height, and a remembered size has the last word.
void CRetouchDlg::MakeResizable()
{
    m_templateSize = size();
    // The preview gives up height first, so that the whole window, 保存 and 終了 included,
    // fits a 1920 × 1080 screen at 200 % beside a panel and a title bar.
    const int nPreviewGives = MapDialogRect(0, 0, 0, kPreviewGivesDlu).height();
    // With a template 700 px high and 220 px given up, the window may shrink to 480 px; the width
    // never goes below the template's.
    setMinimumSize(m_templateSize.width(), m_templateSize.height() - nPreviewGives);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Everything right of the reduction's label keeps the right edge's column.
    m_layout.Capture(this, GetDlgItem(IDC_PICTURE), MapDialogRect(219, 0, 0, 0).left());
    if (const QScreen* pScreen = screen(); pScreen && m_bFitToScreen) {
        // With 700 px available the room is 660 px, so an 800 px window becomes 660 px high,
        // unless the minimum is larger.
        const int nRoom = pScreen->availableGeometry().height() - kFrameAllowance;
        if (nRoom < height())
            resize(width(), std::max(minimumHeight(), nRoom));
    }
    if (const std::optional<WindowSize> stored = LoadWindowSize(*m_pProfile)) {
        // expandedTo takes the larger value of each dimension: a stored 300 × 900 with a minimum
        // of 600 × 500 gives 600 × 900. Resizing before maximizing leaves that size to return to.
        resize(minimumSize().expandedTo(QSize(stored->nWidth, stored->nHeight)));
        if (stored->bMaximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    }
}

// Returning to the template's size is still written when a size is already stored; otherwise the
// old one would come back at the next start.
void CRetouchDlg::StoreWindowSize()
{
    WindowSize stored;
    // A maximized window's size() is the screen's, so the size it would be restored to is kept
    // instead, when Qt knows one.
    const QSize normal = isMaximized() && normalGeometry().isValid() ? normalGeometry().size() : size();
    stored.nWidth = normal.width();
    stored.nHeight = normal.height();
    stored.bMaximized = isMaximized();
    // A window never resized leaves the settings as they always were.
    if (normal == m_templateSize && !stored.bMaximized && !LoadWindowSize(*m_pProfile))
        return;
    ::StoreWindowSize(*m_pProfile, stored);
}
