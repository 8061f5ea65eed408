// The main window: the effect panel, the preview and the file commands around one engine.
#pragma once

#include <QIcon>
#include <QImage>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/effect_setup.h"
#include "engine/image_engine.h"
#include "platform/dialog.h"
#include "settings/save_choices.h"
#include "ui/apply_many.h"
#include "ui/compare_view.h"
#include "platform/anchor_layout.h"
#include "ui/live_preview.h"
#include "ui/preview_view.h"
#include "ui/size_tip.h"
#include "ui/step_history.h"
#include "ui/step_record.h"
#include "ui/typed_values.h"

class CSettingsStore;
class CProfileStore;

// What the photo's file was when it was opened: a rebuilt picture must come from the same.
struct PhotoStamp {
    bool bKnown = false;
    uintmax_t nBytes = 0;
    std::filesystem::file_time_type time;
    static PhotoStamp Of(const std::string& strPath);
    bool operator==(const PhotoStamp&) const = default;
};

// Asks the window to reprocess and redraw the preview; posted, one pass per message.
inline constexpr unsigned WM_REPROCESS = WM_USER + 2000;
// Opens the file named on the command line once the window is up, as a drop of it would.
inline constexpr unsigned WM_OPENCMDLINE = WM_USER + 2001;
// Asks for one pass with the dragged thumb's latest position; at most one is ever queued.
inline constexpr unsigned WM_LIVEPREVIEW = WM_USER + 2002;

class CRetouchDlg : public CDialog,
                    private CLivePreview::Host,
                    private CCompareView::Host,
                    private CTypedValues::Host {
    Q_OBJECT
public:
    explicit CRetouchDlg(QWidget* pParent = nullptr);
    ~CRetouchDlg() override;

    // Reprocesses when asked, then draws the working picture fitted into the preview area.
    int DrawPreview(int reprocess);
    // Makes the full-size working picture now if the preview has gone ahead of it.
    void CompleteWork();
    QIcon OnQueryDragIcon() const { return m_hIcon; }

    std::string m_strPath;
    CImageEngine m_engine;
    QIcon m_hIcon;
    int m_nMin1 = 0, m_nMin2 = 0, m_nMin3 = 0;
    int m_nMax1 = 0, m_nMax2 = 0, m_nMax3 = 0;
    std::string m_strLabel1, m_strLabel2, m_strLabel3;
    int m_nEdit1 = 0, m_nEdit2 = 0, m_nEdit3 = 0;
    int m_nSlider1 = 50, m_nSlider2 = 50, m_nSlider3 = 50;
    std::string m_strOutName;
    std::string m_strReduce;
    std::string m_strQuality;
    std::string m_strCmdLineFile;  // the file to open at start; empty: none
    // A screen lower than the template's window gets a window as high as it has room for
    // (the preview gives up the height); left unset, the window keeps the template's size.
    bool m_bFitToScreen = false;

    // Where the last DrawPreview put the picture inside the preview area (empty: nowhere).
    QRect PreviewRect() const override { return m_rectPicture; }
    const QImage& PreviewSurface() const override { return m_preview; }
    // Passes drawn while a thumb was dragged, since the window was made.
    int LiveFrameCount() const { return m_livePreview.FrameCount(); }
    bool IsComparing() const { return m_compareView.IsComparing(); }
    // The steps that made the picture shown, the current effect last.
    std::vector<EffectStep> RecordedSteps() const { return m_stepRecord.Steps(); }
    // The recipe "レシピを保存..." writes.
    std::string RecipeText();
    // Where the preview shows the picture, and the sizes it is drawn at.
    const CPreviewView& PreviewView() const { return m_view; }
    CPreviewView::Frame PreviewFrame() const;
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnSysCommand(unsigned nId, LPARAM lParam) override;
    void OnPaint() override;
    void OnDropFiles(const CDropFiles& drop) override;
    void OnDragEnterFiles(const CDropFiles& drag) override;
    void OnDestroy() override;

    LRESULT OnReprocess(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpenCmdLine(WPARAM wParam, LPARAM lParam);
    void OnSave();
    void OnOpen();
    void OnExit();
    void OnSelchangeReduce();

    void OnSharp();
    void OnPencil();
    void OnSoft();
    void OnSaturation();
    void OnAuto();
    void OnFrame();
    void OnGlass();
    void OnReleasedSlider1();
    void OnReleasedSlider2();
    void OnReleasedSlider3();
    void OnSelchangeKindList();
    void OnChangeEdit1();
    void OnChangeEdit2();
    void OnChangeEdit3();

    // Beyond the described window: drags, keys and typed values, hold to compare, the size tip.
    void OnThumbTrackSlider(int nId);
    void OnEndTrackSlider(int nId);
    void OnKillfocusEdit(int nId);
    LRESULT OnLivePreview(WPARAM wParam, LPARAM lParam);
    void OnTimer(unsigned nIdEvent) override;
    void OnLButtonDown(const QPoint& point) override;
    void OnLButtonUp(const QPoint& point) override;
    void OnLButtonDblClk(const QPoint& point) override;
    void OnMouseMove(const QPoint& point) override;
    bool OnMouseWheel(Qt::KeyboardModifiers modifiers, int nDelta, const QPoint& point) override;
    void OnOtherButton(bool bDown) override;
    void OnEnterMenuLoop() override;
    void OnSize(int cx, int cy) override;
    bool PreTranslateKey(const QKeyEvent& key) override;
    void changeEvent(QEvent* pEvent) override;
    std::optional<std::string> OnNeedToolTipText(int nId) override;

private:
    struct EffectHandler {
        int nType;
        void (CRetouchDlg::*pfnHandler)();
    };
    // The seven effects' handlers by name; an effect added since has OnEffectButton.
    static const EffectHandler kEffectHandlers[];
    void OnEffectButton(int nId);
    // The effect's value nIndex as the panel shows it when the effect is chosen.
    int KeptEffectValue(int nType, int nIndex);

    // True when the picture was carried over.
    bool AskCarryOver();
    // Steps 1 to 9 of an effect button with up to three rows.
    void SelectEffect(int nType);
    // Steps 2 to 8: the panel set up for the effect from its stored values; false for an
    // effect without a panel.
    bool ShowEffect(int nType);
    // The panel, its stored values and the engine set to a step, its button checked.
    void ShowStep(const EffectStep& step);
    // The current effect or its values changed from before, through nControl (0: not a
    // trackbar row): one step back for undo, and the picture no longer the one saved.
    void RecordChange(const PictureState& before, int nControl);
    void PictureChanged();
    // A photo opened, or the picture saved under strSavedAs (empty: not saved).
    void PictureUnchanged(const std::string& strSavedAs);
    // Once a newly opened photo shows: what its decode said, in the title's note.
    void ShowOpenNotes();
    // Sets the engine up for the effect from the trackbars and the given kind.
    void ApplyPanelValues(int nType, int nKind);
    // One value of an effect into its stored setting and the engine.
    void StoreEffectValue(int nType, int nIndex, int nValue);
    void ShowRow(int nRow, bool bShow);
    // Names and descriptions for assistive technology; the rows' follow their labels.
    void DescribeControls();
    void NameRowControls();
    void SetRowRange(int nRow, int nMin, int nMax);
    void FillKindList(std::span<const char* const> items, int nItemHeights, int nSelect);
    void OnReleasedSlider(int nSlider);
    // A box's text moves its trackbar while typing goes on; TakeTypedValue checks it once it counts.
    void FollowTypedValue(int nRow);
    bool TakeTypedValue(int nRow) override;
    bool TypedValuePasses(int nRow) const override;
    std::string MessageCaption() const override;
    // Steps 1 to 5 of a release: the controls into the engine and the settings.
    void TakeSliderPosition(int nSlider) override;
    // What 保存 writes must be what the controls show: typed values and queued passes first.
    // False when a typed value was refused: the command then stops. A reader of the whole
    // result then asks for it with CompleteWork.
    bool CatchUpWithControls();
    void StartNewSteps();
    void OnSaveRecipe();
    void OnApplyMany();
    // The quality as the box shows it, after the controls are caught up with; nothing when
    // it is no number from 1 to 100 (told, when bAsk, as a refused box value is) or a typed
    // value was refused.
    std::optional<int> ShownQuality(bool bAsk);
    static std::optional<int> ValidQuality(const std::string& strQuality);
    // Trackbar or edit box of rows 1 to 3: the row 0 to 2.
    static int RowOfControl(int nId);
    // The quality as 保存 reads it from the box's text: the leading number, 0 without one.
    static int QualityOf(const std::string& strQuality);
    void DeriveOutName();
    // The photo could not be read: not a JPEG, or its decode failed.
    void ShowDecodeError();
    // Decodes m_strPath at the chosen reduction with the current effect close behind the
    // decode; false when it cannot be read. DrawLoaded then shows it.
    bool LoadPicture();
    void DrawLoaded();
    void ReadCombosIntoSettings();
    // Makes a photo's memory ready before it is opened, when it is known early.
    void PrepareMemoryFor(const std::string& strPath);
    // The caption, then the photo's name and the picture's size once one is shown.
    void UpdateTitle();
    // The window's size: the template's is the smallest; the last one is remembered.
    void MakeResizable();
    static constexpr int kPreviewGivesDlu = 110;  // of the preview's 258 dialog units
    static constexpr int kFrameAllowance = 40;    // px: a title bar and the frame's edges
    void StoreWindowSize();

    // The preview's scale and region.
    void OnFitView();
    void OnActualSizeView();
    void RedrawView();
    void RenderPicture(const BITMAP& bm, QImage* pSurface) const override;

    // Undo and redo of carried-over steps and reductions.
    PictureState CurrentState() const;
    void OnUndo();
    void OnRedo();
    // Decodes the photo at the state's reduction and replays its steps; false when the
    // photo cannot give the same picture any more (told to the user).
    bool RebuildPicture(const PictureState& state);
    // The metadata choices into the engine and onto the window menu's check marks.
    void ApplySaveChoices();

    // What the features ask of the window.
    void RepaintPreview() override;
    void PostLivePass() override;
    bool PaintPassNow() override;
    QFont LabelFont() const override { return font(); }
    void StartTimer(unsigned nIdEvent, unsigned nElapse) override { SetTimer(nIdEvent, nElapse); }
    void StopTimer(unsigned nIdEvent) override { KillTimer(nIdEvent); }

    std::unique_ptr<CProfileStore> m_pProfile;
    std::unique_ptr<CSettingsStore> m_pSettings;
    SaveChoices m_saveChoices;
    QImage m_preview;   // the preview area as last drawn, in device pixels
    QRect m_rectPicture;
    const void* m_pPreviewBits = nullptr;  // which working picture m_preview shows
    bool m_bInPaint = false;
    // The preview made straight from the source; the working picture follows when needed.
    bool DrawPreviewFirst();
    // The working picture on a helper thread, once the window has been idle for a while.
    void StartWorkBehind();
    // After a preview made first: the working picture follows once the window is idle.
    void PreviewMadeFirst();
    // A blank preview of the area's device size, and the picture's place in it.
    void NewPreviewSurface(const CPreviewView::Frame& frame);
    QImage BlankPreview(const CPreviewView::Frame& frame) const;
    bool m_bLoadPreviewMade = false;  // the last load made the preview close behind its decode
    static constexpr unsigned kWorkTimer = 10;
    static constexpr unsigned kWorkIdleDelay = 250;  // ms without a newer pass
    bool m_bWorkBehind = false;  // the preview shows a result the working picture lacks
    CPreviewView m_view;
    bool m_bViewChanged = false;  // the preview's scale or region moved since it was drawn
    QPoint m_ptPress, m_ptDrag;   // a left press on the preview, and the drag's last point
    bool m_bPressOnPreview = false;
    bool m_bPanning = false;
    int m_nWheelRest = 0;  // wheel turns short of a notch
    CAnchorLayout m_layout;
    QSize m_templateSize;
    std::string m_strCaption;
    // The title's short note until the picture changes: what opening the photo found, or
    // where the picture was saved.
    QString m_strNote;
    // What the last decode said of the photo, as the note shows it: the library's warning,
    // what the decode changed of the picture.
    QStringList m_openNotes;
    CStepHistory m_history;
    PhotoStamp m_photoStamp;

    // Our own features, each with its own state.
    CLivePreview m_livePreview{*this};
    CCompareView m_compareView{m_engine, *this};
    CTypedValues m_typedValues{*this};
    CStepRecord m_stepRecord{m_engine};
    CSizeTip m_sizeTip{m_engine};
    CApplyMany m_applyMany;
};
