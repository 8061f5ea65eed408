// The quality box's tool tip: the exact size 保存 would write at the quality shown, beside
// the size of the opened file. The picture is encoded into memory only when the tip shows.
#include "ui/size_tip.h"

#include <QFileInfo>
#include <QLocale>

#include <vector>

#include "engine/image_engine.h"
#include "platform/translation.h"

namespace {

QString SizeText(qint64 nBytes)
{
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    return AfxText("%1 バイト（%2 MB）")
        .arg(locale.toString(nBytes))
        .arg(locale.toString(static_cast<double>(nBytes) / (1024.0 * 1024.0), 'f', 2));
}

}  // namespace

std::string CSizeTip::Text(int nQuality, const std::string& strPath) const
{
    std::vector<uint8_t> bytes;
    QString strTip;
    if (m_engine.SaveJpegToMemory(&bytes, nQuality, m_engine.m_pWork.get()) == 0)
        strTip = AfxText("保存すると（画質 %1）: %2").arg(nQuality).arg(SizeText(static_cast<qint64>(bytes.size())));
    else
        strTip = AfxText("保存するときの大きさを計算できませんでした");
    const QFileInfo source(QString::fromStdString(strPath));
    if (!strPath.empty() && source.isFile())
        strTip += AfxText("\n元のファイル: %1").arg(SizeText(source.size()));
    return strTip.toStdString();
}
