// The main window: the effect panel, the preview and the file commands around one engine.
#pragma once

#include <QIcon>
#include <QImage>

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
#include "ui/live_preview.h"
#include "ui/size_tip.h"
#include "ui/step_record.h"
#include "ui/typed_values.h"

class CSettingsStore;
class CProfileStore;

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

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnSysCommand(unsigned nId, LPARAM lParam) override;
    void OnPaint() override;
    void OnDropFiles(const CDropFiles& drop) override;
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
    bool PreTranslateKey(const QKeyEvent& key) override;
    void changeEvent(QEvent* pEvent) override;
    std::optional<std::string> OnNeedToolTipText(int nId) override;

private:
    struct EffectButton {
        int nType;
        int nId;
        void (CRetouchDlg::*pfnHandler)();
    };
    static const EffectButton kEffectButtons[];

    void AskCarryOver();
    // Steps 1 to 9 of an effect button with up to three rows.
    void SelectEffect(int nType);
    // Sets the engine up for the effect from the trackbars and the given kind.
    void ApplyPanelValues(int nType, int nKind);
    // One value of an effect into its stored setting and the engine.
    void StoreEffectValue(int nType, int nIndex, int nValue);
    void ShowRow(int nRow, bool bShow);
    void SetRowRange(int nRow, int nMin, int nMax);
    void FillKindList(std::span<const char* const> items, int nItemHeights, int nSelect);
    void OnReleasedSlider(int nSlider) override;
    // Steps 1 to 5 of a release: the controls into the engine and the settings.
    void TakeSliderPosition(int nSlider) override;
    // What 保存 writes must be what the controls show: typed values and queued passes first.
    void CatchUpWithControls();
    void StartNewSteps();
    void OnSaveRecipe();
    void OnApplyMany();
    // The quality as the box shows it, after the controls are caught up with.
    int ShownQuality();
    // Trackbar or edit box of rows 1 to 3: the row 0 to 2.
    static int RowOfControl(int nId);
    // The quality as 保存 reads it from the box's text: the leading number, 0 without one.
    static int QualityOf(const std::string& strQuality);
    void DeriveOutName();
    // Decodes m_strPath at the chosen reduction with the current effect close behind the
    // decode; false when it cannot be read. DrawLoaded then shows it.
    bool LoadPicture();
    void DrawLoaded();
    void ReadCombosIntoSettings();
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
    bool m_bLoadProcessed = false;  // the last load left the effect's result made

    // Our own features, each with its own state.
    CLivePreview m_livePreview{*this};
    CCompareView m_compareView{m_engine, *this};
    CTypedValues m_typedValues{*this};
    CStepRecord m_stepRecord{m_engine};
    CSizeTip m_sizeTip{m_engine};
    CApplyMany m_applyMany;
};
