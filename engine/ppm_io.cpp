/*
 * Moves pictures between binary P6 files and DibImage, one row at a time through a buffer of
 * tightly packed pixels. Reading takes the three header fields in order, checks that the file
 * holds enough pixel bytes, and only then creates the picture and fills it. Writing runs the same
 * row flip and red-blue swap in the other direction. Both report failure through *pError, and a
 * failed read returns no partial picture.
 */
#include "engine/ppm_io.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/file_util.h"

namespace {

// Skips blanks and comments, then reads one decimal field of the header.
bool ReadHeaderNumber(FILE* pFile, long long* pValue)
{
    int c = std::fgetc(pFile);
    for (;;) {
        if (c == '#') {
            while (c != '\n' && c != EOF)
                c = std::fgetc(pFile);
        } else if (c != EOF && std::isspace(c)) {
            c = std::fgetc(pFile);
        } else {
            break;
        }
    }
    // The field must start with a digit, so a sign, a letter or the end of the file fails here.
    if (c == EOF || !std::isdigit(c))
        return false;
    long long nValue = 0;
    while (c != EOF && std::isdigit(c)) {
        nValue = nValue * 10 + (c - '0');
        // Checked after each digit, so nValue cannot overflow however long the field is, and
        // callers can cast the result to int: 2147483647 passes, 2147483648 is refused at its last
        // digit.
        if (nValue > INT_MAX)
            return false;
        c = std::fgetc(pFile);
    }
    // Exactly one blank ends the header's last field.
    if (c == EOF || !std::isspace(c))
        return false;
    *pValue = nValue;
    // The blank after the digits is already consumed, so after the third field the file stands at
    // the first pixel byte.
    return true;
}

}  // namespace

std::unique_ptr<DibImage> ReadPpm(const std::string& strPath, std::string* pError)
{
    FilePtr pFile = OpenFile(strPath, "rb");
    if (!pFile) {
        *pError = "cannot open the file";
        return nullptr;
    }
    char magic[2];
    if (std::fread(magic, 1, 2, pFile.get()) != 2 || magic[0] != 'P' || magic[1] != '6') {
        *pError = "only binary P6 PPM files are supported";
        return nullptr;
    }
    long long nWidth = 0, nHeight = 0, nMax = 0;
    if (!ReadHeaderNumber(pFile.get(), &nWidth) || !ReadHeaderNumber(pFile.get(), &nHeight) ||
        !ReadHeaderNumber(pFile.get(), &nMax) || nWidth < 1 || nHeight < 1) {
        *pError = "the PPM header is damaged";
        return nullptr;
    }
    if (nMax != 255) {
        *pError = "only PPM files with a maxval of 255 are supported";
        return nullptr;
    }
    const size_t nRowBytes = static_cast<size_t>(nWidth) * 3;
    const long long nFileSize = FileSize(pFile.get());
    const long nHere = std::ftell(pFile.get());
    // Comparing sizes before the picture is created keeps a short file with huge header sizes from
    // causing a large allocation. A 2 by 2 picture needs 12 bytes after the header; extra bytes
    // are accepted.
    if (nFileSize < 0 || nHere < 0 ||
        static_cast<unsigned long long>(nFileSize - nHere) <
            static_cast<unsigned long long>(nRowBytes) * static_cast<unsigned long long>(nHeight)) {
        *pError = "the PPM file is cut short";
        return nullptr;
    }
    std::unique_ptr<DibImage> pDib =
        DibImage::Create(static_cast<int>(nWidth), static_cast<int>(nHeight));
    if (!pDib) {
        *pError = "the picture is too large";
        return nullptr;
    }
    // PPM rows run top-down in red, green, blue.
    std::vector<uint8_t> row(nRowBytes);
    for (int r = 0; r < pDib->Height(); ++r) {
        if (std::fread(row.data(), 1, nRowBytes, pFile.get()) != nRowBytes) {
            *pError = "the PPM file cannot be read";
            return nullptr;
        }
        // Memory rows run bottom-up: with a height of 3, file row 0 goes to memory row 2.
        uint8_t* pOut = DibRow(pDib->Bits(), pDib->Stride(), pDib->Height() - 1 - r);
        for (size_t i = 0; i < nRowBytes; i += 3) {
            pOut[i] = row[i + 2];
            pOut[i + 1] = row[i + 1];
            pOut[i + 2] = row[i];
        }
    }
    return pDib;
}

bool WritePpm(const std::string& strPath, const DibImage& dib, std::string* pError)
{
    FilePtr pFile = OpenFile(strPath, "wb");
    if (!pFile) {
        *pError = std::string("cannot create the file: ") + std::strerror(errno);
        return false;
    }
    // Cleared so that a stale code from an earlier call is not reported below; if it is still 0
    // after a failure, EIO stands in.
    errno = 0;
    bool bWritten = std::fprintf(pFile.get(), "P6\n%d %d\n255\n", dib.Width(), dib.Height()) > 0;
    const size_t nRowBytes = static_cast<size_t>(dib.Width()) * 3;
    std::vector<uint8_t> row(nRowBytes);
    for (int r = 0; r < dib.Height() && bWritten; ++r) {
        const uint8_t* pIn = DibRow(dib.Bits(), dib.Stride(), dib.Height() - 1 - r);
        for (size_t i = 0; i < nRowBytes; i += 3) {
            row[i] = pIn[i + 2];
            row[i + 1] = pIn[i + 1];
            row[i + 2] = pIn[i];
        }
        bWritten = std::fwrite(row.data(), 1, nRowBytes, pFile.get()) == nRowBytes;
    }
    // CloseWritten comes first in the condition so that the file is closed even after a failed
    // write, and a failure while closing also counts.
    if (!CloseWritten(std::move(pFile)) || !bWritten) {
        *pError = std::string("cannot write the file: ") + std::strerror(errno ? errno : EIO);
        return false;
    }
    return true;
}
