/*
 * Appends raw EXIF, XMP and ICC bytes to a picture's segment list, each behind the signature its
 * JPEG segment starts with. A block that is empty or over its limit is skipped silently, while a
 * size refused by WithinBudget leaves its reason in strError.
 */
#include "engine/decoded_picture.h"

#include <algorithm>
#include <string_view>

#include "engine/xmp_packet.h"

namespace {

constexpr int kApp1 = 0xE1;
constexpr int kApp2 = 0xE2;
// The explicit length keeps the trailing NULs, which a view made from the bare literal would lose.
constexpr std::string_view kExifName("Exif\0\0", 6);
constexpr std::string_view kIccName("ICC_PROFILE\0", 12);
// As a JPEG carries it: 255 chunks at most, each within a segment.
constexpr size_t kIccChunkBytes = 65519;
constexpr size_t kMaxIccChunks = 255;

}  // namespace

void AddExifBlock(DecodedPicture* pPicture, const uint8_t* pTiff, size_t nSize)
{
    if (nSize == 0 || nSize > kMaxMetadataBytes)
        return;
    std::string strData(kExifName);
    strData.append(reinterpret_cast<const char*>(pTiff), nSize);
    pPicture->segments.push_back({kApp1, std::move(strData)});
}

void AddXmpPacket(DecodedPicture* pPicture, const uint8_t* pPacket, size_t nSize)
{
    // Packets often end in NULs or blanks that a JPEG does not keep.
    while (nSize > 0 && pPacket[nSize - 1] == 0)
        --nSize;
    // Tested after the trim, so NUL padding does not count towards the cap.
    if (nSize == 0 || nSize > kMaxMetadataBytes)
        return;
    std::string strData(kXmpSignature);
    strData.append(reinterpret_cast<const char*>(pPacket), nSize);
    pPicture->segments.push_back({kApp1, std::move(strData)});
}

void AddIccProfile(DecodedPicture* pPicture, const uint8_t* pProfile, size_t nSize)
{
    if (nSize == 0 || nSize > kIccChunkBytes * kMaxIccChunks)
        return;
    // Rounds up: 65520 bytes make two chunks, of 65519 bytes and 1.
    const size_t nCount = (nSize + kIccChunkBytes - 1) / kIccChunkBytes;
    for (size_t i = 0; i < nCount; ++i) {
        const size_t nAt = i * kIccChunkBytes;
        std::string strData(kIccName);
        // Chunks count from 1; the limit of 255 lets number and total each fit one byte.
        strData += static_cast<char>(i + 1);
        strData += static_cast<char>(nCount);
        strData.append(reinterpret_cast<const char*>(pProfile) + nAt, std::min(kIccChunkBytes, nSize - nAt));
        pPicture->segments.push_back({kApp2, std::move(strData)});
    }
}

bool WithinBudget(uint64_t nWidth, uint64_t nHeight, const DecodeRequest& request, DecodedPicture* pPicture)
{
    if (nWidth == 0 || nHeight == 0) {
        pPicture->strError = "the picture has no pixels";
        return false;
    }
    // Capping the sides first keeps their product below 2^62, so it cannot wrap.
    if (nWidth > INT32_MAX || nHeight > INT32_MAX || nWidth * nHeight > static_cast<uint64_t>(request.nMaxPixels)) {
        pPicture->strError = "the picture is too large: " + std::to_string(nWidth) + " × " + std::to_string(nHeight);
        return false;
    }
    return true;
}

std::string DepthNote(int nBits)
{
    return std::to_string(nBits) + "-bit samples reduced to 8 bits";
}

// Takes a bare noun: "frame" gives "only the first frame used".
std::string FirstOfNote(const char* pWhat)
{
    return std::string("only the first ") + pWhat + " used";
}
