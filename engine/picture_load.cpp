// Opening any picture the programs take: JPEG through its own decoder, which reduces while
// decoding; the other formats decoded whole, then reduced and turned upright as a JPEG is.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/block_reduce.h"
#include "engine/bmp_io.h"
#include "engine/decoded_picture.h"
#include "engine/heif_io.h"
#include "engine/image_engine.h"
#include "engine/picture_kind.h"
#include "engine/png_io.h"
#include "engine/ppm_io.h"
#include "engine/tiff_io.h"
#include "engine/webp_io.h"
#include "picture/orientation.h"

namespace {

// Room for the least compressed file a picture within the budget can come in (16-bit
// samples with alpha) and its metadata.
uint64_t MaxFileBytes(int64_t nMaxPixels)
{
    // Four samples of 2 bytes make 8 bytes a pixel, with 64 MiB on top: 12,000,000 pixels allow
    // 163,108,864 bytes. The widening comes before the product.
    return static_cast<uint64_t>(nMaxPixels) * 8 + (uint64_t(64) << 20);
}

// The whole file, or false with the reason.
bool ReadWhole(const std::string& strPath, uint64_t nMaxBytes, std::vector<uint8_t>* pBytes, std::string* pReason)
{
    const int nFd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (nFd < 0) {
        *pReason = std::strerror(errno);
        return false;
    }
    struct stat info;
    bool bRead = fstat(nFd, &info) == 0;
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (bRead && static_cast<uint64_t>(info.st_size) > nMaxBytes) {
        *pReason = "the file is too large";
        close(nFd);
        return false;
    }
    if (bRead)
        pBytes->resize(static_cast<size_t>(info.st_size));
    size_t nAt = 0;
    while (bRead && nAt < pBytes->size()) {
        const ssize_t n = read(nFd, pBytes->data() + nAt, pBytes->size() - nAt);
        // A signal may interrupt the read before any byte has come; nothing is lost, so it is
        // tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;  // shorter than it was: what is there is decoded
        nAt += static_cast<size_t>(n);
    }
    // The loop is skipped when fstat fails, so errno is still the one it set. It must be read
    // before close, which could change it.
    if (!bRead)
        *pReason = std::strerror(errno);
    // Cuts off the part that was never filled if the file ended early.
    pBytes->resize(nAt);
    close(nFd);
    return bRead;
}

DecodedPicture Decode(PictureKind kind, const std::vector<uint8_t>& bytes, const DecodeRequest& request)
{
    // LoadPicture deals with JPEG, BMP and PPM itself, so those fall to the default along with
    // unknown kinds.
    switch (kind) {
    case PictureKind::Heif: return DecodeHeif(bytes.data(), bytes.size(), request);
    case PictureKind::Png: return DecodePng(bytes.data(), bytes.size(), request);
    case PictureKind::Webp: return DecodeWebp(bytes.data(), bytes.size(), request);
    case PictureKind::Tiff: return DecodeTiff(bytes.data(), bytes.size(), request);
    default: break;
    }
    DecodedPicture picture;
    picture.strError = NotAPictureMessage();
    return picture;
}

}  // namespace

bool CImageEngine::LoadPicture(const std::string& strPath, int nDenom, std::string* pReason)
{
    std::string strReason;
    // Cleared first, so that a failed load does not show the notes of the picture before.
    m_loadNotes.clear();
    uint8_t head[kKindBytes] = {};
    size_t nHead = 0;
    if (FILE* pFile = std::fopen(strPath.c_str(), "rb")) {
        nHead = std::fread(head, 1, sizeof head, pFile);
        std::fclose(pFile);
    } else {
        strReason = std::strerror(errno);
    }
    const PictureKind kind = KindOfBytes(head, nHead);
    bool bLoaded = false;
    // At this point a reason can only come from the failed open, so it serves as the flag for
    // that.
    if (!strReason.empty()) {
        AttachSource(nullptr);
    } else if (kind == PictureKind::Jpeg) {
        bLoaded = LoadJpeg(strPath, nDenom, &strReason);
        // The reason is filled in steps: what the loader gave, then the decoder's own message,
        // then the general one below.
        if (!bLoaded && strReason.empty())
            strReason = m_strJpegError;
    } else if (kind == PictureKind::Bmp || kind == PictureKind::Ppm) {
        // The readers return the picture itself and no flag, so success is judged by whether the
        // source now holds one. nDenom plays no part for these two formats.
        AttachSource(kind == PictureKind::Bmp ? ReadBmp(strPath, &strReason) : ReadPpm(strPath, &strReason));
        bLoaded = !m_pSource->IsEmpty();
    } else {
        AttachSource(nullptr);
        bLoaded = LoadDecoded(strPath, kind, nDenom, &strReason);
    }
    if (!bLoaded && strReason.empty())
        strReason = NotAPictureMessage();
    // The caller may pass null. On success the reason is emptied, so an old message does not
    // remain.
    if (pReason)
        *pReason = bLoaded ? std::string() : strReason;
    return bLoaded;
}

bool CImageEngine::LoadDecoded(const std::string& strPath, PictureKind kind, int nDenom, std::string* pReason)
{
    // No reason is set here; LoadPicture puts in the general message when it finds none.
    if (kind == PictureKind::Unknown)
        return false;
    std::vector<uint8_t> bytes;
    if (!ReadWhole(strPath, MaxFileBytes(m_nMaxPixels), &bytes, pReason))
        return false;
    DecodeRequest request;
    request.nMaxPixels = m_nMaxPixels;
    request.bApplyTransforms = m_bAutoOrient;
    DecodedPicture picture = Decode(kind, bytes, request);
    // Assigning a new vector gives the memory back, which clear() would not. The file's bytes are
    // thus gone before reducing and turning need room for a second picture.
    bytes = std::vector<uint8_t>();
    if (!picture.pDib) {
        *pReason = picture.strError;
        return false;
    }
    PhotoMetadata metadata = GatherMetadata(picture.segments);
    picture.segments.clear();
    std::unique_ptr<DibImage> pDib = std::move(picture.pDib);
    // Rounds down to a factor on offer: 3 gives 2, 6 gives 4, and anything from 8 up gives 8.
    const int nFactor = nDenom >= 8 ? 8 : nDenom >= 4 ? 4 : nDenom >= 2 ? 2 : 1;
    // Reducing comes before turning, so fewer pixels have to be moved.
    if (nFactor > 1)
        pDib = ReduceByBlocks(*pDib, nFactor);
    // An orientation from the decoder goes before the EXIF one; 0 means it gave none. Only 2 to 8
    // call for a turn, as 1 is upright.
    const int nOrientation = picture.nOrientation ? picture.nOrientation : metadata.nOrientation;
    if (pDib && picture.bTransformed) {
        // Upright already: what the EXIF says of the stored picture no longer holds.
        NoteTurnedUpright(&metadata, picture.bTransformSwapsSides);
    } else if (pDib && m_bAutoOrient && nOrientation >= 2 && nOrientation <= 8) {
        pDib = OrientDib(*pDib, nOrientation);
        NoteTurnedUpright(&metadata, OrientationSwapsSides(nOrientation));
    }
    // One test covers both steps above: a null from the reduction skips the turn and ends up here.
    if (!pDib) {
        *pReason = "not enough memory for a picture of this size";
        return false;
    }
    // The members are set only after the last step that can return false, so a failure above
    // leaves the old notes, metadata and size in place. The size has to be read before pDib is
    // moved away.
    m_loadNotes = std::move(picture.notes);
    m_metadata = std::move(metadata);
    m_nWidth = pDib->Width();
    m_nHeight = pDib->Height();
    m_pSource->Attach(std::move(pDib));
    return true;
}
