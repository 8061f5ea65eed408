// The effect panel: seven effect buttons, three rows of label, trackbar and edit box,
// and the list of frame and glass kinds, kept in step with the engine and the settings.
#include <QListWidget>
#include <QSignalBlocker>

#include <iterator>
#include <utility>

#include "effects/effect_type.h"
#include "platform/common_dialogs.h"
#include "platform/slider_ctrl.h"
#include "res/resource.h"
#include "settings/app_settings.h"
#include "ui/retouch_dlg.h"

namespace {

const char* const kFrameKinds[] = {"ほそい額縁", "中くらい額縁", "ふとい額縁", "こまかいギザギザ額縁",
                                   "あらいギザギザ額縁", "まるい額縁", "うすいドット額縁", "はっきりドット額縁",
                                   nullptr};
const char* const kGlassKinds[] = {"細かいグラス", "中くらいのグラス", "あらいグラス", nullptr};

constexpr int kLabelIds[3] = {IDC_LABEL1, IDC_LABEL2, IDC_LABEL3};
constexpr int kSliderIds[3] = {IDC_SLIDER1, IDC_SLIDER2, IDC_SLIDER3};
constexpr int kEditIds[3] = {IDC_EDIT1, IDC_EDIT2, IDC_EDIT3};

constexpr CRetouchDlg::RowSetup kNoRow{nullptr, 0, 0, nullptr};

}  // namespace

void CRetouchDlg::AskCarryOver()
{
    if (m_strOutName.empty())
        return;
    if (ShowMessageBox(this, "効果をそのまま引き継ぎますか？", "通知", MB_YESNO) == IDYES)
        std::swap(m_engine.m_pSource, m_engine.m_pWork);
}

void CRetouchDlg::ShowRow(int nRow, bool bShow)
{
    ShowDlgItem(kLabelIds[nRow], bShow);
    ShowDlgItem(kSliderIds[nRow], bShow);
    ShowDlgItem(kEditIds[nRow], bShow);
}

void CRetouchDlg::SetRowRange(int nRow, int nMin, int nMax)
{
    if (auto* pSlider = GetDlgItemAs<CSliderCtrl>(kSliderIds[nRow]))
        pSlider->SetRange(nMin, nMax);
    int* const pMins[3] = {&m_nMin1, &m_nMin2, &m_nMin3};
    int* const pMaxs[3] = {&m_nMax1, &m_nMax2, &m_nMax3};
    *pMins[nRow] = nMin;
    *pMaxs[nRow] = nMax;
}

void CRetouchDlg::SelectEffect(int nType, const RowSetup (&rows)[3])
{
    AskCarryOver();
    m_engine.m_nType = nType;
    AppSettings.ModMode = nType;

    std::string* const pLabels[3] = {&m_strLabel1, &m_strLabel2, &m_strLabel3};
    int* const pSliders[3] = {&m_nSlider1, &m_nSlider2, &m_nSlider3};
    int* const pEdits[3] = {&m_nEdit1, &m_nEdit2, &m_nEdit3};
    for (int i = 0; i < 3; ++i)
        if (rows[i].pszLabel)
            *pLabels[i] = rows[i].pszLabel;
    for (int i = 0; i < 3; ++i)
        ShowRow(i, rows[i].pszLabel != nullptr);
    ShowDlgItem(IDC_KINDLIST, false);
    for (int i = 0; i < 3; ++i)
        if (rows[i].pszLabel)
            SetRowRange(i, rows[i].nMin, rows[i].nMax);
    for (int i = 0; i < 3; ++i)
        if (rows[i].pszLabel)
            *pSliders[i] = *pEdits[i] = *rows[i].pValue;
    UpdateData(false);
    m_engine.SetParams(m_nSlider1, m_nSlider2, m_nSlider3);
    PostMessage(WM_REPROCESS, 0, 0);
}

void CRetouchDlg::FillKindList(const char* const* ppszItems, int nItemHeights, int nSelect)
{
    auto* pList = GetDlgItemAs<QListWidget>(IDC_KINDLIST);
    if (!pList)
        return;
    // A program's own changes of the list send no selection notification.
    const QSignalBlocker blocker(pList);
    pList->clear();
    for (const char* const* ppsz = ppszItems; *ppsz; ++ppsz)
        pList->addItem(QString::fromUtf8(*ppsz));
    const int nItemHeight = pList->sizeHintForRow(0) > 0 ? pList->sizeHintForRow(0) : pList->fontMetrics().height();
    pList->resize(pList->width(), nItemHeight * nItemHeights);
    pList->setCurrentRow(nSelect >= 0 && nSelect < pList->count() ? nSelect : -1);
    pList->update();
}

void CRetouchDlg::OnSharp()
{
    const RowSetup rows[3] = {{"深度", 0, 100, &AppSettings.Sharp}, kNoRow, kNoRow};
    SelectEffect(EFFECT_SHARP, rows);
}

void CRetouchDlg::OnPencil()
{
    const RowSetup rows[3] = {{"縁取り", 0, 100, &AppSettings.Edge}, {"濃さ", 0, 100, &AppSettings.Depth}, kNoRow};
    SelectEffect(EFFECT_PENCIL, rows);
}

void CRetouchDlg::OnSoft()
{
    const RowSetup rows[3] = {kNoRow, kNoRow, kNoRow};
    SelectEffect(EFFECT_SOFT, rows);
}

void CRetouchDlg::OnSaturation()
{
    const RowSetup rows[3] = {{"色相", -180, 180, &AppSettings.Hue},
                              {"彩度", -100, 100, &AppSettings.Saturation},
                              {"明度", -100, 100, &AppSettings.Value}};
    SelectEffect(EFFECT_SATURATION, rows);
}

void CRetouchDlg::OnAuto()
{
    const RowSetup rows[3] = {kNoRow, kNoRow, kNoRow};
    SelectEffect(EFFECT_AUTO, rows);
}

void CRetouchDlg::OnFrame()
{
    AskCarryOver();
    m_engine.m_nType = EFFECT_FRAME;
    AppSettings.ModMode = EFFECT_FRAME;
    for (int i = 0; i < 3; ++i)
        ShowRow(i, false);
    ShowDlgItem(IDC_KINDLIST, true);
    UpdateData(false);
    FillKindList(kFrameKinds, 6, AppSettings.FrameMode);
    m_engine.m_nFrameKind = AppSettings.FrameMode;
    PostMessage(WM_REPROCESS, 0, 0);
}

void CRetouchDlg::OnGlass()
{
    AskCarryOver();
    m_engine.m_nType = EFFECT_GLASS;
    AppSettings.ModMode = EFFECT_GLASS;
    ShowRow(0, false);
    ShowRow(1, false);
    ShowRow(2, true);
    ShowDlgItem(IDC_KINDLIST, true);
    SetRowRange(2, 0, 100);
    UpdateData(false);
    m_strLabel3 = "深度";
    // Four item heights keep the list clear of the third row.
    FillKindList(kGlassKinds, 4, AppSettings.MosaicMode);
    m_engine.m_nGlassKind = AppSettings.MosaicMode;
    m_nSlider3 = m_nEdit3 = AppSettings.MosaicRate;
    m_engine.SetParams(m_nSlider1, m_nSlider2, AppSettings.MosaicRate);
    m_engine.m_nGlassDepth = AppSettings.MosaicRate;
    UpdateData(false);
    PostMessage(WM_REPROCESS, 0, 0);
}

void CRetouchDlg::OnReleasedSlider(int nSlider)
{
    TakeSliderPosition(nSlider);
    PostMessage(WM_REPROCESS, 0, 0);
}

void CRetouchDlg::TakeSliderPosition(int nSlider)
{
    // This position is taken now: a queued drag pass or a typed value of its row is done with.
    if (m_nLiveSlider == nSlider)
        m_nLiveSlider = -1;
    m_bTyped[nSlider] = false;
    UpdateData(true);
    m_engine.SetParams(m_nSlider1, m_nSlider2, m_nSlider3);
    int* const pSliders[3] = {&m_nSlider1, &m_nSlider2, &m_nSlider3};
    int* const pEdits[3] = {&m_nEdit1, &m_nEdit2, &m_nEdit3};
    *pEdits[nSlider] = *pSliders[nSlider];

    // Which setting the released trackbar feeds under each effect.
    int32_t* pTarget = nullptr;
    switch (AppSettings.ModMode) {
    case EFFECT_SHARP:
        pTarget = nSlider == 0 ? &AppSettings.Sharp : nullptr;
        break;
    case EFFECT_PENCIL:
        pTarget = nSlider == 0 ? &AppSettings.Edge : nSlider == 1 ? &AppSettings.Depth : nullptr;
        break;
    case EFFECT_SATURATION:
        pTarget = nSlider == 0 ? &AppSettings.Hue : nSlider == 1 ? &AppSettings.Saturation : &AppSettings.Value;
        break;
    case EFFECT_GLASS:
        if (nSlider == 2) {
            m_engine.m_nGlassDepth = m_nSlider3;
            pTarget = &AppSettings.MosaicRate;
        }
        break;
    default:
        break;
    }
    if (pTarget)
        *pTarget = *pSliders[nSlider];

    UpdateData(false);
}

void CRetouchDlg::OnReleasedSlider1()
{
    OnReleasedSlider(0);
}

void CRetouchDlg::OnReleasedSlider2()
{
    OnReleasedSlider(1);
}

void CRetouchDlg::OnReleasedSlider3()
{
    OnReleasedSlider(2);
}

void CRetouchDlg::OnSelchangeKindList()
{
    UpdateData(true);
    auto* pList = GetDlgItemAs<QListWidget>(IDC_KINDLIST);
    const int nSelected = pList ? pList->currentRow() : -1;
    if (AppSettings.ModMode == EFFECT_FRAME) {
        m_engine.m_nFrameKind = nSelected;
        AppSettings.FrameMode = nSelected;
    } else if (AppSettings.ModMode == EFFECT_GLASS) {
        m_engine.m_nGlassKind = nSelected;
        AppSettings.MosaicMode = nSelected;
        m_engine.m_nGlassDepth = m_nSlider3;
        AppSettings.MosaicRate = m_nSlider3;
    }
    PostMessage(WM_REPROCESS, 0, 0);
}

void CRetouchDlg::OnChangeEdit1()
{
    UpdateData(true);
    m_nSlider1 = m_nEdit1;
    UpdateData(false);
    ArmTypedValue(0);
}

void CRetouchDlg::OnChangeEdit2()
{
    UpdateData(true);
    m_nSlider2 = m_nEdit2;
    UpdateData(false);
    ArmTypedValue(1);
}

void CRetouchDlg::OnChangeEdit3()
{
    UpdateData(true);
    m_nSlider3 = m_nEdit3;
    UpdateData(false);
    ArmTypedValue(2);
}
