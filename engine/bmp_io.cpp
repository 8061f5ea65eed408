/*
 * Loads and saves pictures as 24-bit BMP files. Pixel rows go between file and DibImage in one
 * block without conversion, which works because both keep them bottom-up with the same stride.
 * Failures leave a reason in *pError, which must not be null; success leaves it untouched.
 */
#include "engine/bmp_io.h"

#include <cerrno>
#include <cstring>

#include "engine/file_util.h"

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;

}  // namespace

std::unique_ptr<DibImage> ReadBmp(const std::string& strPath, std::string* pError)
{
    FilePtr pFile = OpenFile(strPath, "rb");
    if (!pFile) {
        *pError = "cannot open the file";
        return nullptr;
    }
    uint8_t header[kFileHeaderBytes + kInfoHeaderBytes];
    if (std::fread(header, 1, sizeof header, pFile.get()) != sizeof header || header[0] != 'B' ||
        header[1] != 'M') {
        *pError = "not a BMP file";
        return nullptr;
    }
    const uint8_t* pInfo = header + kFileHeaderBytes;
    const uint32_t nOffset = ReadLe32(header + 10);
    const uint32_t nInfoSize = ReadLe32(pInfo);
    const int32_t nWidth = static_cast<int32_t>(ReadLe32(pInfo + 4));
    const int32_t nHeight = static_cast<int32_t>(ReadLe32(pInfo + 8));
    const uint16_t nPlanes = ReadLe16(pInfo + 12);
    const uint16_t nBits = ReadLe16(pInfo + 14);
    const uint32_t nCompression = ReadLe32(pInfo + 16);
    // A negative height marks a top-down file, whose rows would land upside down, so it is refused
    // with the rest. Longer info headers pass, since the pixels are found through nOffset, which
    // must lie behind both headers.
    if (nInfoSize < kInfoHeaderBytes || nPlanes != 1 || nBits != 24 || nCompression != 0 ||
        nWidth < 1 || nHeight < 1 || nOffset < kFileHeaderBytes + nInfoSize) {
        *pError = "only 24-bit uncompressed bottom-up BMP files are supported";
        return nullptr;
    }
    const size_t nBytes = DibStride(nWidth) * static_cast<size_t>(nHeight);
    const long long nFileSize = FileSize(pFile.get());
    // Checked before the picture is allocated, so a short file whose header claims huge dimensions
    // costs no memory. A 10 x 10 picture has 32-byte rows, so with offset 54 it needs 54 + 320 =
    // 374 bytes.
    if (nFileSize < 0 || static_cast<unsigned long long>(nFileSize) < nOffset + static_cast<unsigned long long>(nBytes)) {
        *pError = "the BMP file is cut short";
        return nullptr;
    }
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    if (!pDib) {
        *pError = "the picture is too large";
        return nullptr;
    }
    if (std::fseek(pFile.get(), static_cast<long>(nOffset), SEEK_SET) != 0 ||
        std::fread(pDib->Bits(), 1, nBytes, pFile.get()) != nBytes) {
        *pError = "the BMP file cannot be read";
        return nullptr;
    }
    return pDib;
}

bool WriteBmp(const std::string& strPath, const DibImage& dib, std::string* pError)
{
    const size_t nBytes = dib.SizeBytes();
    // Zeroed first, because the fields not set below, compression among them, must be 0.
    uint8_t header[kFileHeaderBytes + kInfoHeaderBytes] = {};
    header[0] = 'B';
    header[1] = 'M';
    WriteLe32(header + 2, static_cast<uint32_t>(sizeof header + nBytes));
    // The pixels follow the two headers directly, at 14 + 40 = 54.
    WriteLe32(header + 10, sizeof header);
    uint8_t* pInfo = header + kFileHeaderBytes;
    WriteLe32(pInfo, kInfoHeaderBytes);
    WriteLe32(pInfo + 4, static_cast<uint32_t>(dib.Width()));
    WriteLe32(pInfo + 8, static_cast<uint32_t>(dib.Height()));
    WriteLe16(pInfo + 12, 1);
    WriteLe16(pInfo + 14, 24);
    WriteLe32(pInfo + 20, static_cast<uint32_t>(nBytes));

    FilePtr pFile = OpenFile(strPath, "wb");
    if (!pFile) {
        *pError = std::string("cannot create the file: ") + std::strerror(errno);
        return false;
    }
    // Cleared so that an error left from earlier calls is not reported as the cause; if the
    // failure sets none, EIO stands in.
    errno = 0;
    const bool bWritten = std::fwrite(header, 1, sizeof header, pFile.get()) == sizeof header &&
                          std::fwrite(dib.Bits(), 1, nBytes, pFile.get()) == nBytes;
    // The close comes first in the condition, so it happens even after a failed write. Its result
    // counts too, as buffered bytes may reach the disk only then.
    if (!CloseWritten(std::move(pFile)) || !bWritten) {
        *pError = std::string("cannot write the file: ") + std::strerror(errno ? errno : EIO);
        return false;
    }
    return true;
}
