// The effect panel: the effect buttons, three rows of label, trackbar and edit box, and a
// list of kinds, laid out from the effect table and kept in step with the engine and the
// settings.
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include "engine/effect_setup.h"
#include "platform/common_dialogs.h"
#include "platform/data_exchange.h"
#include "platform/slider_ctrl.h"
#include "platform/translation.h"
#include "res/resource.h"
#include "settings/app_settings.h"
#include "settings/effect_params.h"
#include "ui/retouch_dlg.h"

namespace {

constexpr int kLabelIds[3] = {IDC_LABEL1, IDC_LABEL2, IDC_LABEL3};
constexpr int kSliderIds[3] = {IDC_SLIDER1, IDC_SLIDER2, IDC_SLIDER3};
constexpr int kEditIds[3] = {IDC_EDIT1, IDC_EDIT2, IDC_EDIT3};

}  // namespace

bool CRetouchDlg::AskCarryOver()
{
    if (m_strOutName.empty())
        return false;
    // The picture carried over must be the one the controls describe (a refused value has
    // gone back to the one the picture was made with).
    CatchUpWithControls();
    if (ShowMessageBox(this, "効果をそのまま引き継ぎますか？", "通知", MB_YESNO) == IDYES) {
        m_history.Leaving(CurrentState());
        m_stepRecord.KeepCurrentStep();
        CompleteWork();  // the whole result becomes the next source
        m_engine.CarryOver();
        PictureChanged();
        return true;
    }
    return false;
}

void CRetouchDlg::ApplyPanelValues(int nType, int nKind)
{
    const int nSliders[3] = {m_nSlider1, m_nSlider2, m_nSlider3};
    int nValues[kMaxEffectParams] = {};
    if (const EffectParams* pEffect = FindEffectParams(nType))
        for (size_t i = 0; i < pEffect->params.size(); ++i) {
            const EffectSlot nSlot = pEffect->params[i].nSlot;
            nValues[i] = nSlot == SLOT_KIND ? nKind : nSliders[nSlot];
        }
    ApplyEffectValues(m_engine, nType, nValues);
    if (const EffectParams* pEffect = FindEffectParams(nType))
        for (size_t i = 0; i < pEffect->params.size(); ++i)
            StoreEffectValue(nType, int(i), nValues[i]);
}

void CRetouchDlg::StoreEffectValue(int nType, int nIndex, int nValue)
{
    if (int32_t* pStored = StoredEffectValue(AppSettings, nType, size_t(nIndex)))
        *pStored = nValue;
    m_engine.EffectValues(nType)[nIndex] = nValue;
}

int CRetouchDlg::KeptEffectValue(int nType, int nIndex)
{
    // A value no setting keeps stays as the engine last took it.
    if (const int32_t* pStored = StoredEffectValue(AppSettings, nType, size_t(nIndex)))
        return *pStored;
    return m_engine.EffectValues(nType)[nIndex];
}

int CRetouchDlg::RowOfControl(int nId)
{
    switch (nId) {
    case IDC_SLIDER2:
    case IDC_EDIT2:
        return 1;
    case IDC_SLIDER3:
    case IDC_EDIT3:
        return 2;
    default:
        return 0;
    }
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

void CRetouchDlg::SelectEffect(int nType)
{
    const PictureState before = CurrentState();
    const bool bCarried = AskCarryOver();
    if (!ShowEffect(nType))
        return;
    if (!bCarried)
        RecordChange(before, 0);
    PostMessage(WM_REPROCESS, 0, 0);
}

bool CRetouchDlg::ShowEffect(int nType)
{
    m_engine.m_nType = nType;
    AppSettings.ModMode = nType;
    const EffectParams* pEffect = FindEffectParams(nType);
    if (!pEffect)
        return false;

    const EffectParam* const rows[3] = {FindEffectParam(nType, SLOT_ROW1), FindEffectParam(nType, SLOT_ROW2),
                                        FindEffectParam(nType, SLOT_ROW3)};
    std::string* const pLabels[3] = {&m_strLabel1, &m_strLabel2, &m_strLabel3};
    int* const pSliders[3] = {&m_nSlider1, &m_nSlider2, &m_nSlider3};
    int* const pEdits[3] = {&m_nEdit1, &m_nEdit2, &m_nEdit3};
    for (int i = 0; i < 3; ++i)
        if (rows[i])
            *pLabels[i] = rows[i]->pszLabel;
    for (int i = 0; i < 3; ++i)
        ShowRow(i, rows[i] != nullptr);
    ShowDlgItem(IDC_KINDLIST, !pEffect->kinds.empty());
    for (int i = 0; i < 3; ++i)
        if (rows[i])
            SetRowRange(i, rows[i]->nMin, rows[i]->nMax);
    for (int i = 0; i < 3; ++i)
        if (rows[i])
            *pSliders[i] = *pEdits[i] = KeptEffectValue(nType, EffectParamIndex(nType, EffectSlot(i)));
    UpdateData(false);
    int nKind = 0;
    if (!pEffect->kinds.empty()) {
        nKind = KeptEffectValue(nType, EffectParamIndex(nType, SLOT_KIND));
        FillKindList(pEffect->kinds, pEffect->nKindListRows, nKind);
    }
    ApplyPanelValues(nType, nKind);
    NameRowControls();
    return true;
}

void CRetouchDlg::RecordChange(const PictureState& before, int nControl)
{
    if (m_engine.m_nHeight == 0 || !before.current || SameEffect(*before.current, CurrentEffectStep(m_engine)))
        return;
    m_history.Changed(before, nControl);
    PictureChanged();
}

void CRetouchDlg::FillKindList(std::span<const char* const> items, int nItemHeights, int nSelect)
{
    auto* pList = GetDlgItemAs<QListWidget>(IDC_KINDLIST);
    if (!pList)
        return;
    // A program's own changes of the list send no selection notification.
    const QSignalBlocker blocker(pList);
    pList->clear();
    for (const char* pszItem : items)
        pList->addItem(AfxText(pszItem));
    const int nItemHeight = pList->sizeHintForRow(0) > 0 ? pList->sizeHintForRow(0) : pList->fontMetrics().height();
    pList->resize(pList->width(), nItemHeight * nItemHeights);
    pList->setCurrentRow(nSelect >= 0 && nSelect < pList->count() ? nSelect : -1);
    pList->update();
}

void CRetouchDlg::OnSharp()
{
    SelectEffect(EFFECT_SHARP);
}

void CRetouchDlg::OnPencil()
{
    SelectEffect(EFFECT_PENCIL);
}

void CRetouchDlg::OnSoft()
{
    SelectEffect(EFFECT_SOFT);
}

void CRetouchDlg::OnSaturation()
{
    SelectEffect(EFFECT_SATURATION);
}

void CRetouchDlg::OnAuto()
{
    SelectEffect(EFFECT_AUTO);
}

void CRetouchDlg::OnFrame()
{
    SelectEffect(EFFECT_FRAME);
}

void CRetouchDlg::OnGlass()
{
    SelectEffect(EFFECT_GLASS);
}

void CRetouchDlg::OnReleasedSlider(int nSlider)
{
    TakeSliderPosition(nSlider);
    PostMessage(WM_REPROCESS, 0, 0);
}

void CRetouchDlg::TakeSliderPosition(int nSlider)
{
    const PictureState before = CurrentState();
    // This position is taken now: a queued drag pass or a typed value of its row is done with.
    m_livePreview.PositionTaken(nSlider);
    m_typedValues.Taken(nSlider);
    UpdateData(true);
    m_engine.SetParams(m_nSlider1, m_nSlider2, m_nSlider3);
    int* const pSliders[3] = {&m_nSlider1, &m_nSlider2, &m_nSlider3};
    int* const pEdits[3] = {&m_nEdit1, &m_nEdit2, &m_nEdit3};
    *pEdits[nSlider] = *pSliders[nSlider];

    // Only the released trackbar's own value is kept.
    if (const int nIndex = EffectParamIndex(AppSettings.ModMode, static_cast<EffectSlot>(nSlider)); nIndex >= 0)
        StoreEffectValue(AppSettings.ModMode, nIndex, *pSliders[nSlider]);

    UpdateData(false);
    RecordChange(before, kSliderIds[nSlider]);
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
    const PictureState before = CurrentState();
    UpdateData(true);
    auto* pList = GetDlgItemAs<QListWidget>(IDC_KINDLIST);
    const int nSelected = pList ? pList->currentRow() : -1;
    // The kind, and the glass depth with it, from the list and the trackbars as they are.
    const EffectParams* pEffect = FindEffectParams(AppSettings.ModMode);
    if (pEffect && !pEffect->kinds.empty()) {
        const int nSliders[3] = {m_nSlider1, m_nSlider2, m_nSlider3};
        for (size_t i = 0; i < pEffect->params.size(); ++i) {
            const EffectSlot nSlot = pEffect->params[i].nSlot;
            StoreEffectValue(AppSettings.ModMode, int(i), nSlot == SLOT_KIND ? nSelected : nSliders[nSlot]);
        }
    }
    RecordChange(before, 0);
    PostMessage(WM_REPROCESS, 0, 0);
}

void CRetouchDlg::OnChangeEdit1()
{
    FollowTypedValue(0);
}

void CRetouchDlg::OnChangeEdit2()
{
    FollowTypedValue(1);
}

void CRetouchDlg::OnChangeEdit3()
{
    FollowTypedValue(2);
}

void CRetouchDlg::FollowTypedValue(int nRow)
{
    // The trackbar follows a value it can show; checking, and its messages, wait until the
    // value counts, so that "-30" or "150" can be typed through "-" and "15".
    const int nMins[3] = {m_nMin1, m_nMin2, m_nMin3};
    const int nMaxs[3] = {m_nMax1, m_nMax2, m_nMax3};
    int nValue = 0;
    auto* pEdit = GetDlgItemAs<QLineEdit>(kEditIds[nRow]);
    if (pEdit && ParseExchangeInt(pEdit->text(), &nValue) && nValue >= nMins[nRow] && nValue <= nMaxs[nRow])
        if (auto* pSlider = GetDlgItemAs<CSliderCtrl>(kSliderIds[nRow])) {
            const QSignalBlocker blocker(pSlider);
            pSlider->setValue(nValue);
        }
    m_typedValues.Typed(nRow);
}

bool CRetouchDlg::TypedValuePasses(int nRow) const
{
    const int nMins[3] = {m_nMin1, m_nMin2, m_nMin3};
    const int nMaxs[3] = {m_nMax1, m_nMax2, m_nMax3};
    int nValue = 0;
    const auto* pEdit = GetDlgItemAs<QLineEdit>(kEditIds[nRow]);
    return pEdit && ParseExchangeInt(pEdit->text(), &nValue) && nValue >= nMins[nRow] && nValue <= nMaxs[nRow];
}

bool CRetouchDlg::TakeTypedValue(int nRow)
{
    int* const pSliders[3] = {&m_nSlider1, &m_nSlider2, &m_nSlider3};
    int* const pEdits[3] = {&m_nEdit1, &m_nEdit2, &m_nEdit3};
    const bool bTaken = UpdateData(true);
    // Refused, the message has been shown once; the box goes back to the last value taken,
    // and its trackbar with it.
    *pSliders[nRow] = *pEdits[nRow];
    UpdateData(false);
    if (!bTaken) {
        if (auto* pEdit = qobject_cast<QLineEdit*>(focusWidget()))
            pEdit->selectAll();
        return false;
    }
    OnReleasedSlider(nRow);
    return true;
}
