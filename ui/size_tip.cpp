// The quality box's tool tip: the exact size 保存 would write at the quality shown, beside
// the size of the opened file. The picture is encoded into memory only when the tip shows.
#include <QComboBox>
#include <QFileInfo>
#include <QLocale>

#include <vector>

#include "platform/translation.h"
#include "res/resource.h"
#include "ui/retouch_dlg.h"

namespace {

QString SizeText(qint64 nBytes)
{
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    return AfxText("%1 バイト（%2 MB）")
        .arg(locale.toString(nBytes))
        .arg(locale.toString(static_cast<double>(nBytes) / (1024.0 * 1024.0), 'f', 2));
}

}  // namespace

std::optional<std::string> CRetouchDlg::OnNeedToolTipText(int nId)
{
    if (nId != IDC_QUALITY || m_engine.m_nHeight == 0)
        return std::nullopt;
    return SizeTipText();
}

std::string CRetouchDlg::SizeTipText()
{
    CatchUpWithControls();
    auto* pQuality = GetDlgItemAs<QComboBox>(IDC_QUALITY);
    const int nQuality = QualityOf(pQuality ? pQuality->currentText().toStdString() : std::string());
    std::vector<uint8_t> bytes;
    QString strTip;
    if (m_engine.SaveJpegToMemory(&bytes, nQuality, m_engine.m_pWork.get()) == 0)
        strTip = AfxText("保存すると（画質 %1）: %2").arg(nQuality).arg(SizeText(static_cast<qint64>(bytes.size())));
    else
        strTip = AfxText("保存するときの大きさを計算できませんでした");
    const QFileInfo source(QString::fromStdString(m_strPath));
    if (!m_strPath.empty() && source.isFile())
        strTip += AfxText("\n元のファイル: %1").arg(SizeText(source.size()));
    return strTip.toStdString();
}
