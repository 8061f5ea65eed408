// Decoding a JPEG file into the engine's source picture.
//
// Everything that a fatal library error must release lives in LoadState, so the jump
// back to the set-up point leaves no object with a destructor half-way.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "engine/image_engine.h"
#include "engine/jpeg_error.h"
#include "engine/jpeg_markers.h"
#include "picture/orientation.h"

namespace {

// Real progressive photos cover each component with five or six scans. Every scan walks
// all the blocks of its components even when it codes nothing, so the count per
// component, not in all, bounds the time (64 at the budget's size: a few seconds).
constexpr int kMaxScansPerComponent = 64;
constexpr uint64_t kLibrarySpareBytes = uint64_t(64) << 20;

struct ScanLimit {
    jpeg_progress_mgr pub;  // first, so the library's pointer is ours too
    int nLastScan = 0;
    int nScans[MAX_COMPONENTS] = {};  // by the component's place in the frame
    bool bExceeded = false;
};

struct LoadState {
    jpeg_decompress_struct info;
    JpegErrorManager error;
    ScanLimit scans;
    std::string strReason;  // why a readable file was refused; empty otherwise
    bool bCreated = false;
    FILE* pFile = nullptr;
    uint8_t* pRow = nullptr;
    DibImage* pDib = nullptr;  // owned here until it is handed to the engine
    PhotoMetadata metadata;
};

// The library offers more scales than 1/1, 1/2, 1/4, 1/8: pick the one the reduction
// list has always meant.
unsigned int ScaleDenominator(int nDenom)
{
    if (nDenom >= 8)
        return 8;
    if (nDenom >= 4)
        return 4;
    if (nDenom >= 2)
        return 2;
    return 1;
}

// Adobe files store CMYK inverted; the library hands the bytes over as stored.
inline uint8_t InkToLight(int nInk, int nBlack, bool bInverted)
{
    if (!bInverted) {
        nInk = 255 - nInk;
        nBlack = 255 - nBlack;
    }
    return static_cast<uint8_t>((nInk * nBlack + 127) / 255);
}

// One decoded gray or CMYK row into a DIB row as blue, green, red.
void StoreRow(const uint8_t* pIn, int nComponents, bool bInverted, uint8_t* pOut, int nWidth)
{
    switch (nComponents) {
    case 1:
        for (int x = 0; x < nWidth; ++x, pOut += 3)
            pOut[0] = pOut[1] = pOut[2] = pIn[x];
        break;
    case 4:
        for (int x = 0; x < nWidth; ++x, pIn += 4, pOut += 3) {
            pOut[0] = InkToLight(pIn[2], pIn[3], bInverted);
            pOut[1] = InkToLight(pIn[1], pIn[3], bInverted);
            pOut[2] = InkToLight(pIn[0], pIn[3], bInverted);
        }
        break;
    }
}

extern "C" void IgnoreMessage(j_common_ptr) {}

// Called between steps of the decode; counts each new scan over its components and ends
// the decode by the error path once one has too many.
extern "C" void CountScans(j_common_ptr pCommon)
{
    j_decompress_ptr pInfo = reinterpret_cast<j_decompress_ptr>(pCommon);
    ScanLimit* pLimit = reinterpret_cast<ScanLimit*>(pInfo->progress);
    if (pInfo->input_scan_number == pLimit->nLastScan)
        return;
    pLimit->nLastScan = pInfo->input_scan_number;
    for (int i = 0; i < pInfo->comps_in_scan; ++i) {
        if (++pLimit->nScans[pInfo->cur_comp_info[i]->component_index] > kMaxScansPerComponent) {
            pLimit->bExceeded = true;
            (*pCommon->err->error_exit)(pCommon);
        }
    }
}

// What the decode will hold at once: our picture and, when the file has several scans, the
// library's coefficients of the whole declared picture (2 bytes each, padded to whole
// blocks and sampling units), which it keeps whatever the reduction.
uint64_t DecodeBytes(const jpeg_decompress_struct& info)
{
    uint64_t nBytes = DibStride(static_cast<int>(info.output_width)) * uint64_t(info.output_height);
    if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&info)))
        return nBytes;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& comp = info.comp_info[c];
        const uint64_t nAcross = (comp.width_in_blocks + comp.h_samp_factor - 1) / comp.h_samp_factor * comp.h_samp_factor;
        const uint64_t nDown = (comp.height_in_blocks + comp.v_samp_factor - 1) / comp.v_samp_factor * comp.v_samp_factor;
        nBytes += nAcross * nDown * sizeof(JBLOCK);
    }
    return nBytes;
}

bool OutputIsUsable(const jpeg_decompress_struct& info)
{
    switch (info.out_color_space) {
    case JCS_EXT_BGR: return info.out_color_components == 3;
    case JCS_GRAYSCALE: return info.out_color_components == 1;
    case JCS_CMYK: return info.out_color_components == 4;
    default: return false;
    }
}

void ReleaseState(LoadState* pState)
{
    if (pState->bCreated)
        jpeg_destroy_decompress(&pState->info);
    std::free(pState->pRow);
    delete pState->pDib;
    if (pState->pFile)
        std::fclose(pState->pFile);
    pState->bCreated = false;
    pState->pRow = nullptr;
    pState->pDib = nullptr;
    pState->pFile = nullptr;
}

void SetUpErrors(LoadState* pState)
{
    pState->info.err = jpeg_std_error(&pState->error.pub);
    pState->error.pub.error_exit = JpegErrorExit;
    pState->error.bPrintMessage = false;
    pState->error.pub.output_message = JpegOutputMessage;  // warnings to the engine's sink
}

// Reads the header and chooses the output, within the caller's set-up point. False for a
// picture over the budget.
bool ReadHeader(LoadState* pState, int nDenom, int64_t nMaxPixels)
{
    jpeg_decompress_struct* pInfo = &pState->info;
    jpeg_create_decompress(pInfo);
    pState->bCreated = true;
    const uint64_t nMaxBytes = CImageEngine::kDecodeBytesPerPixel * static_cast<uint64_t>(nMaxPixels);
    // A second line behind the budget below: the library refuses to hold more itself. Its
    // tables and row buffers, which the budget leaves out, stay well within the spare.
    pInfo->mem->max_memory_to_use =
        static_cast<long>(std::min<uint64_t>(nMaxBytes + kLibrarySpareBytes, LONG_MAX));
    pState->scans.pub.progress_monitor = CountScans;
    pInfo->progress = &pState->scans.pub;
    jpeg_stdio_src(pInfo, pState->pFile);
    KeepMetadataMarkers(pInfo);
    jpeg_read_header(pInfo, TRUE);
    // Read now: the decode frees the kept segments.
    pState->metadata = ReadMetadataMarkers(*pInfo);

    pInfo->scale_num = 1;
    pInfo->scale_denom = ScaleDenominator(nDenom);
    pInfo->dct_method = JDCT_IFAST;
    pInfo->do_fancy_upsampling = FALSE;
    // Colour files: the library writes blue, green, red straight into our rows, the same
    // bytes as exchanging red and blue afterwards, without a second pass.
    if (pInfo->out_color_space == JCS_RGB)
        pInfo->out_color_space = JCS_EXT_BGR;
    // CMYK and YCCK come out as CMYK; we turn them into light ourselves.
    if (pInfo->jpeg_color_space == JCS_YCCK)
        pInfo->out_color_space = JCS_CMYK;

    // The budget, before the library allocates anything large. The declared size counts
    // at every reduction: the library walks every block of it.
    jpeg_calc_output_dimensions(pInfo);
    if (uint64_t(pInfo->image_width) * pInfo->image_height > static_cast<uint64_t>(nMaxPixels) ||
        DecodeBytes(*pInfo) > nMaxBytes) {
        pState->strReason = "the picture is too large: " + std::to_string(pInfo->image_width) + " × " +
                            std::to_string(pInfo->image_height);
        return false;
    }
    return true;
}

// Told the output's sizes, whether the file has a single scan and its orientation, as soon
// as the header is read.
using HeaderRead = std::function<void(int nWidth, int nHeight, bool bSingleScan, int nOrientation)>;

void TellHeader(const LoadState& state, const HeaderRead& onHeader)
{
    jpeg_decompress_struct& info = const_cast<LoadState&>(state).info;
    onHeader(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
             !jpeg_has_multiple_scans(&info), state.metadata.nOrientation);
}

// Runs the library from header to finish. Returns false after a fatal library error or a
// refused picture; the caller releases the state either way.
bool Decode(LoadState* pState, int nDenom, int64_t nMaxPixels, const CImageEngine::DecodeFollower& follower,
            const HeaderRead& onHeader, MemoryAhead* pAhead)
{
    jpeg_decompress_struct* pInfo = &pState->info;
    SetUpErrors(pState);
    if (setjmp(pState->error.jump)) {
        if (pState->scans.bExceeded)
            pState->strReason = "too many scans";
        return false;
    }
    if (!ReadHeader(pState, nDenom, nMaxPixels))
        return false;
    // The pictures' memory is made known on a helper thread while the decoder starts.
    TellHeader(*pState, onHeader);

    jpeg_start_decompress(pInfo);
    if (!OutputIsUsable(*pInfo))
        return false;

    const int nWidth = static_cast<int>(pInfo->output_width);
    const int nHeight = static_cast<int>(pInfo->output_height);
    pState->pDib = DibImage::CreateForOverwrite(nWidth, nHeight).release();
    if (!pState->pDib) {
        pState->strReason = "not enough memory for a picture of " + std::to_string(nWidth) + " × " +
                            std::to_string(nHeight);
        return false;
    }
    const bool bDirect = pInfo->out_color_space == JCS_EXT_BGR;
    if (!bDirect) {
        pState->pRow = static_cast<uint8_t*>(
            std::malloc(static_cast<size_t>(nWidth) * static_cast<size_t>(pInfo->output_components)));
        if (!pState->pRow) {
            pState->strReason = "not enough memory";
            return false;
        }
    }

    if (follower.onStart)
        follower.onStart(pState->pDib, pState->metadata);
    // Often enough that a follower keeps close behind, seldom enough to cost nothing.
    constexpr unsigned kRowsPerReport = 16;
    const bool bInverted = pInfo->saw_Adobe_marker;
    uint8_t* pBits = pState->pDib->Bits();
    const size_t nStride = pState->pDib->Stride();
    while (pInfo->output_scanline < pInfo->output_height) {
        // The first decoded row is the top of the picture: the last row in memory.
        const int nRow = nHeight - 1 - static_cast<int>(pInfo->output_scanline);
        uint8_t* pDibRow = DibRow(pBits, nStride, nRow);
        JSAMPROW pRows[1] = {bDirect ? pDibRow : pState->pRow};
        jpeg_read_scanlines(pInfo, pRows, 1);
        if (!bDirect)
            StoreRow(pState->pRow, pInfo->output_components, bInverted, pDibRow, nWidth);
        if (pInfo->output_scanline % kRowsPerReport != 0 && pInfo->output_scanline != pInfo->output_height)
            continue;
        pAhead->WriterReached(pBits, pInfo->output_scanline * nStride);
        if (follower.onRows)
            follower.onRows(static_cast<int>(pInfo->output_scanline));
    }

    std::free(pState->pRow);
    pState->pRow = nullptr;
    jpeg_finish_decompress(pInfo);
    return true;
}

// The header alone, quietly: the load tells of the file's faults.
bool ReadHeaderOnly(LoadState* pState, int nDenom, int64_t nMaxPixels)
{
    SetUpErrors(pState);
    pState->error.pub.output_message = IgnoreMessage;
    if (setjmp(pState->error.jump))
        return false;
    return ReadHeader(pState, nDenom, nMaxPixels);
}

}  // namespace

bool CImageEngine::LoadJpeg(std::string strPath, int nDenom, std::string* pReason)
{
    DropPassBehind();
    m_pSource->DeleteObject();
    m_metadata = PhotoMetadata();
    if (pReason)
        pReason->clear();
    m_strJpegError.clear();

    LoadState state;
    state.error.pSink = &m_onJpegMessage;
    state.pFile = std::fopen(strPath.c_str(), "rb");
    if (!state.pFile) {
        m_strJpegError = std::strerror(errno);
        return false;
    }

    const bool bDecoded =
        Decode(&state, nDenom, m_nMaxPixels, m_follower, [this](int nWidth, int nHeight, bool bSingleScan, int nOrientation) {
            const int nCount = PicturesAhead(nWidth, nHeight, bSingleScan, nOrientation);
            if (nCount > 0)
                m_ahead.Prepare(nWidth, nHeight, nCount);
        }, &m_ahead);
    if (m_follower.onEnd)
        m_follower.onEnd(bDecoded);
    if (pReason)
        *pReason = state.strReason;
    m_strJpegError = state.error.szMessage;
    std::unique_ptr<DibImage> pDib;
    if (bDecoded) {
        pDib.reset(state.pDib);
        state.pDib = nullptr;
    }
    ReleaseState(&state);
    if (pDib && m_bAutoOrient && state.metadata.nOrientation != 1) {
        // Upright before anything else sees the picture: sizes, preview, effects, save. The
        // decoder's memory is gone by now, so two pictures stay within the decode budget.
        pDib = OrientDib(*pDib, state.metadata.nOrientation);
        if (!pDib && pReason)
            *pReason = "not enough memory to turn the picture upright";
        NoteTurnedUpright(&state.metadata, OrientationSwapsSides(state.metadata.nOrientation));
    }
    if (!pDib)
        return false;
    m_metadata = std::move(state.metadata);

    m_nWidth = pDib->Width();
    m_nHeight = pDib->Height();
    m_pSource->Attach(std::move(pDib));
    return true;
}

bool CImageEngine::PrepareMemoryFor(const std::string& strPath, int nDenom)
{
    LoadState state;
    state.pFile = std::fopen(strPath.c_str(), "rb");
    if (!state.pFile)
        return false;
    const bool bRead = ReadHeaderOnly(&state, nDenom, m_nMaxPixels);
    if (bRead)
        TellHeader(state, [this](int nWidth, int nHeight, bool bSingleScan, int nOrientation) {
            PrepareBeforeLoad(nWidth, nHeight, PicturesAhead(nWidth, nHeight, bSingleScan, nOrientation));
        });
    ReleaseState(&state);
    return bRead;
}
