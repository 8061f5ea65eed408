#include "platform/command_line.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

void ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    ParseCommandLine(rCmdInfo, QCoreApplication::arguments());
}

void ParseCommandLine(CCommandLineInfo& rCmdInfo, const QStringList& args)
{
    rCmdInfo.m_strFileName.clear();
    if (args.size() < 2 || args[1].isEmpty())
        return;
    const QString& strArg = args[1];
    // Only "scheme://" or "file:" makes a URI, so that a file named "a:b.jpg" stays a file.
    static const QRegularExpression uriStart(QStringLiteral("^([a-z][a-z0-9+.-]*://|file:)"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (uriStart.match(strArg).hasMatch()) {
        const QUrl url(strArg);
        // A drop keeps only local files; a URI of any other kind opens nothing either.
        if (url.isLocalFile())
            rCmdInfo.m_strFileName = url.toLocalFile().toStdString();
        return;
    }
    // A drop hands over full paths.
    rCmdInfo.m_strFileName = QFileInfo(strArg).absoluteFilePath().toStdString();
}
