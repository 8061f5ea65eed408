/*
 * Gathers the embedded images that exist for an icon number into one QIcon, which stays null when
 * none exists.
 */
#include "platform/icons.h"

#include <QFile>
#include <QIcon>
#include <QString>

QIcon AfxLoadIcon(int nId)
{
    QIcon icon;
    for (int nSize : {16, 32, 48, 256}) {
        const QString strPath = QStringLiteral(":/icons/%1/%2.png").arg(nId).arg(nSize);
        if (QFile::exists(strPath))
            icon.addFile(strPath, QSize(nSize, nSize));
    }
    return icon;
}
