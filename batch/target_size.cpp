/*
 * Reads a size limit as text and finds the JPEG quality that meets such a limit. The search
 * encodes the whole picture in memory at each quality it tries, at most eight times, and keeps the
 * bytes of the best fit so that no final encode is needed. It takes for granted that a higher
 * quality gives a larger file.
 */
#include "batch/target_size.h"

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

#include "engine/image_engine.h"

bool ParseByteSize(const std::string& strText, long long* pBytes)
{
    // strtoll would accept leading spaces and a sign; a digit is required first.
    if (strText.empty() || strText[0] < '0' || strText[0] > '9')
        return false;
    // strtoll sets errno on overflow but does not clear it on success.
    errno = 0;
    char* pEnd = nullptr;
    const long long nValue = std::strtoll(strText.c_str(), &pEnd, 10);
    const std::string strUnit = pEnd;
    // As people write them: 500k, 500K, 500kb, 500kB, 500KB; 2M, 2MB.
    auto isUnit = [&](std::initializer_list<const char*> spellings) {
        for (const char* pSpelling : spellings)
            if (strUnit == pSpelling)
                return true;
        return false;
    };
    // 0 marks an unknown unit and is tested before the division below. "500k" gives 512000; "1.5M"
    // leaves ".5M" as its unit and is refused.
    const long long nUnit = strUnit.empty()                                   ? 1
                            : isUnit({"k", "K", "kb", "kB", "KB", "Kb"})      ? 1024
                            : isUnit({"M", "MB", "Mb", "mb", "m"})            ? 1 << 20
                                                                               : 0;
    // Up to a terabyte: more is no size a JPEG target needs, and nothing overflows.
    if (errno != 0 || nUnit == 0 || nValue <= 0 || nValue > (1LL << 40) / nUnit)
        return false;
    *pBytes = nValue * nUnit;
    return true;
}

bool EncodeToSize(CImageEngine& engine, CBitmap* pHolder, long long nMaxBytes, std::vector<uint8_t>* pBytes,
                  int* pQuality, std::string* pError)
{
    std::vector<uint8_t> bytes;
    auto encode = [&](int nQuality) {
        if (engine.SaveJpegToMemory(&bytes, nQuality, pHolder) != 0) {
            *pError = "the JPEG could not be made";
            return false;
        }
        return true;
    };
    // Quality 1 must fit and 100 may; between them the bisection keeps lo fitting and hi not.
    if (!encode(1))
        return false;
    if (static_cast<long long>(bytes.size()) > nMaxBytes) {
        *pError = "cannot be made " + std::to_string(nMaxBytes) + " bytes or smaller: at quality 1 it takes " +
                  std::to_string(bytes.size()) + " bytes";
        return false;
    }
    // 101 is never encoded: it stands for too large, so that 100 can still be tried.
    int nLow = 1, nHigh = 101;
    *pBytes = bytes;
    while (nHigh - nLow > 1) {
        // The first try is 51, then 76 if that fits or 26 if not.
        const int nMiddle = (nLow + nHigh) / 2;
        if (!encode(nMiddle))
            return false;
        if (static_cast<long long>(bytes.size()) <= nMaxBytes) {
            nLow = nMiddle;
            // *pBytes always holds the file made at nLow; swapping avoids a copy.
            pBytes->swap(bytes);
        } else {
            nHigh = nMiddle;
        }
    }
    *pQuality = nLow;
    return true;
}
