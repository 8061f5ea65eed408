// The window's side of its own features: each handler hands its event to the feature's
// part, and each part's requests of the window are answered here.
#include <QComboBox>
#include <QEvent>

#include "res/resource.h"
#include "settings/app_settings.h"
#include "ui/retouch_dlg.h"

void CRetouchDlg::OnThumbTrackSlider(int nId)
{
    m_livePreview.OnThumbTrack(RowOfControl(nId));
}

LRESULT CRetouchDlg::OnLivePreview(WPARAM, LPARAM)
{
    return m_livePreview.OnPass();
}

void CRetouchDlg::PostLivePass()
{
    PostMessage(WM_LIVEPREVIEW, 0, 0);
}

bool CRetouchDlg::PaintPassNow()
{
    if (m_engine.m_nHeight == 0)
        return false;
    DrawPreview(1);
    RepaintPreview();
    return true;
}

void CRetouchDlg::RepaintPreview()
{
    if (QWidget* pArea = GetDlgItem(IDC_PICTURE))
        repaint(pArea->geometry());
}

void CRetouchDlg::OnLButtonDown(const QPoint& point)
{
    const QWidget* pArea = GetDlgItem(IDC_PICTURE);
    if (!pArea || !pArea->geometry().contains(point))
        return;
    m_compareView.SetButton(true);
}

void CRetouchDlg::OnLButtonUp(const QPoint&)
{
    m_compareView.SetButton(false);
}

bool CRetouchDlg::PreTranslateKey(const QKeyEvent& key)
{
    return m_compareView.TakeKey(key);
}

void CRetouchDlg::changeEvent(QEvent* pEvent)
{
    CDialog::changeEvent(pEvent);
    if (pEvent->type() == QEvent::ActivationChange && !isActiveWindow())
        m_compareView.WindowLeft();
}

void CRetouchDlg::OnEndTrackSlider(int nId)
{
    OnReleasedSlider(RowOfControl(nId));
}

void CRetouchDlg::OnKillfocusEdit(int nId)
{
    m_typedValues.Commit(RowOfControl(nId));
}

void CRetouchDlg::OnTimer(unsigned nIdEvent)
{
    m_typedValues.OnTimer(nIdEvent);
}

void CRetouchDlg::CatchUpWithControls()
{
    m_typedValues.CommitAll();
    DeliverPostedMessages();
}

int CRetouchDlg::ShownQuality()
{
    CatchUpWithControls();
    auto* pQuality = GetDlgItemAs<QComboBox>(IDC_QUALITY);
    return QualityOf(pQuality ? pQuality->currentText().toStdString() : std::string());
}

std::optional<std::string> CRetouchDlg::OnNeedToolTipText(int nId)
{
    if (nId != IDC_QUALITY || m_engine.m_nHeight == 0)
        return std::nullopt;
    const int nQuality = ShownQuality();
    return m_sizeTip.Text(nQuality, m_strPath);
}

std::string CRetouchDlg::RecipeText()
{
    const int nQuality = ShownQuality();
    return m_stepRecord.RecipeText(nQuality, m_saveChoices);
}

void CRetouchDlg::OnSaveRecipe()
{
    const int nQuality = ShownQuality();
    m_stepRecord.SaveRecipe(this, nQuality, m_saveChoices, m_strOutName);
}

void CRetouchDlg::StartNewSteps()
{
    m_stepRecord.StartNew(AppSettings.CompressDenom);
}

void CRetouchDlg::OnApplyMany()
{
    BatchSettings settings;
    settings.nQuality = ShownQuality();
    settings.nReduce = m_stepRecord.Reduce();
    settings.steps = m_stepRecord.Steps();
    settings.bStripGps = m_saveChoices.bStripGps;
    settings.bStripMetadata = m_saveChoices.bStripMetadata;
    m_applyMany.Run(this, settings);
}
