/*
 * Tells a picture's format from its first bytes and a photo's name from its extension; the two
 * tests do not depend on each other. KindOfFile reads a few bytes and leaves the decision to
 * KindOfBytes, which compares them with known signatures and never reads past the size it is
 * given.
 */
#include "engine/picture_kind.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/file_util.h"

PictureKind KindOfBytes(const uint8_t* p, size_t nSize)
{
    // The size is tested first, so short input simply does not match. The length comes from
    // strlen, so a signature containing a zero byte, such as TIFF's, has to be compared by hand.
    auto starts = [&](const char* pMagic, size_t nAt = 0) {
        const size_t nLength = std::strlen(pMagic);
        return nSize >= nAt + nLength && std::memcmp(p + nAt, pMagic, nLength) == 0;
    };
    if (nSize >= 2 && p[0] == 0xFF && p[1] == 0xD8)
        return PictureKind::Jpeg;
    if (starts("\x89PNG\r\n\x1a\n"))
        return PictureKind::Png;
    // Bytes 4 to 7 hold the RIFF size, which varies, so they are skipped.
    if (starts("RIFF") && starts("WEBP", 8))
        return PictureKind::Webp;
    // Classic and big TIFF, either byte order.
    if (nSize >= 4 && ((p[0] == 'I' && p[1] == 'I' && (p[2] == 42 || p[2] == 43) && p[3] == 0) ||
                       (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && (p[3] == 42 || p[3] == 43))))
        return PictureKind::Tiff;
    // An ISO media file; the library tells a HEIF or AVIF brand from the rest.
    if (starts("ftyp", 4))
        return PictureKind::Heif;
    if (starts("BM"))
        return PictureKind::Bmp;
    if (nSize >= 2 && p[0] == 'P' && p[1] >= '1' && p[1] <= '7')
        return PictureKind::Ppm;
    return PictureKind::Unknown;
}

PictureKind KindOfFile(const std::string& strPath)
{
    FilePtr pFile = OpenFile(strPath, "rb");
    if (!pFile)
        return PictureKind::Unknown;
    uint8_t bytes[kKindBytes] = {};
    // A file shorter than the buffer is judged by the bytes really read, not by the zeros after
    // them.
    const size_t nRead = std::fread(bytes, 1, sizeof bytes, pFile.get());
    return KindOfBytes(bytes, nRead);
}

std::string NotAPictureMessage()
{
    return std::string("not a picture Lumetto can open (") + kFormatsOpened + ")";
}

bool IsPhotoName(const std::string& strName)
{
    const size_t nDot = strName.rfind('.');
    const size_t nSlash = strName.rfind('/');
    // A dot before the last slash belongs to a folder: "trip.jpg/notes" has no extension.
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash))
        return false;
    std::string strExtension = strName.substr(nDot + 1);
    // The character is taken as unsigned because tolower is undefined for negative values, which
    // bytes of UTF-8 names can be.
    std::transform(strExtension.begin(), strExtension.end(), strExtension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const char* const kExtensions[] = {"jpg", "jpeg", "heic", "heif", "hif", "avif", "png", "webp", "tif", "tiff"};
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](const char* p) { return strExtension == p; });
}
