// The window program's command line: one optional file, given as a path or a file:// URI
// (what a desktop's "Open with" passes).
#pragma once

#include <QStringList>

#include <string>

class CCommandLineInfo {
public:
    // Full local path of the first argument; empty when there is none or it is not local.
    std::string m_strFileName;
};

// Reads the application's arguments (Qt's own options already taken out); anything after
// the first one is ignored, as the rest of a drop is.
void ParseCommandLine(CCommandLineInfo& rCmdInfo);
void ParseCommandLine(CCommandLineInfo& rCmdInfo, const QStringList& args);
