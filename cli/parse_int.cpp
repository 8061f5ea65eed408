/*
 * Converts text with strtol, then accepts the number only if errno, the end pointer and the
 * caller's range all agree.
 */
#include "cli/parse_int.h"

#include <cerrno>
#include <cstdlib>

bool ParseIntInRange(const char* pszText, long nMin, long nMax, long* pValue)
{
    if (!*pszText)
        return false;
    errno = 0;
    char* pEnd = nullptr;
    const long nValue = std::strtol(pszText, &pEnd, 10);
    if (errno != 0 || *pEnd != '\0' || nValue < nMin || nValue > nMax)
        return false;
    *pValue = nValue;
    return true;
}
