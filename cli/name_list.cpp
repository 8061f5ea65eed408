/*
 * Reads names separated by newlines or null bytes from a file or standard input and appends them
 * to the caller's list. Empty names are dropped, so blank lines are passed over.
 */
#include "cli/name_list.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/quote_name.h"

bool ReadNameList(const std::string& strPath, bool bNullSeparated, std::vector<std::string>* pNames,
                  std::string* pError)
{
    const bool bStandardInput = strPath == "-";
    FILE* pFile = bStandardInput ? stdin : std::fopen(strPath.c_str(), "rb");
    if (!pFile) {
        *pError = "cannot read the list " + QuoteNameAlways(strPath) + ": " + std::strerror(errno);
        return false;
    }
    const int nSeparator = bNullSeparated ? '\0' : '\n';
    std::string strName;
    // c is an int so that EOF stays apart from the byte 0xFF.
    for (int c; (c = std::getc(pFile)) != EOF;) {
        if (c != nSeparator) {
            strName += static_cast<char>(c);
            continue;
        }
        if (!strName.empty())
            pNames->push_back(strName);
        strName.clear();
    }
    // The last name may lack its separator.
    if (!strName.empty())
        pNames->push_back(strName);
    const bool bFailed = std::ferror(pFile);
    // Names read before the error stay in pNames, and the message is built before fclose can
    // change errno.
    if (bFailed)
        *pError = "cannot read the list " + QuoteNameAlways(strPath) + ": " + std::strerror(errno);
    if (!bStandardInput)
        std::fclose(pFile);
    return !bFailed;
}
