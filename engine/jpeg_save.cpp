// Encoding a picture as a JPEG file (baseline unless asked otherwise), or into memory by the
// very same steps.
//
// A fatal library error (a full disk, say) jumps back here: the library's message goes
// to stderr as always, but the process lives on and no partial file is left behind.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include "engine/image_engine.h"
#include "engine/jpeg_error.h"
#include "engine/jpeg_markers.h"
#include "files/safe_file.h"

namespace {

struct SaveState {
    jpeg_compress_struct info;
    JpegErrorManager error;
    bool bCreated = false;
    FILE* pFile = nullptr;
    MetadataToWrite metadata;  // nothing when saving a bare file
    JpegEncoding encoding;
    // Without a file the library writes into a buffer of its own making, grown as needed.
    unsigned char** ppMemory = nullptr;
    unsigned long* pnMemorySize = nullptr;
    // For a picture still being made: how many top rows are ready (see SaveJpegFollowing).
    const std::function<int(int)>* pRowsReady = nullptr;
};

// The metadata and the error manager, the same for a file and for memory.
template <class Sink>
void PrepareState(SaveState* pState, MetadataToWrite metadata, const JpegEncoding& encoding, Sink* pSink)
{
    pState->metadata = std::move(metadata);
    pState->encoding = encoding;
    pState->info.err = jpeg_std_error(&pState->error.pub);
    pState->error.pub.error_exit = JpegErrorExit;
    pState->error.pub.output_message = JpegOutputMessage;
    pState->error.bPrintMessage = true;
    pState->error.pSink = pSink;
}

// From defaults to finish; false after a fatal library error.
bool Encode(SaveState* pState, const uint8_t* pBits, int nWidth, int nHeight, int nQuality)
{
    jpeg_compress_struct* pInfo = &pState->info;
    if (setjmp(pState->error.jump))
        return false;

    if (pState->pFile)
        jpeg_stdio_dest(pInfo, pState->pFile);
    else
        jpeg_mem_dest(pInfo, pState->ppMemory, pState->pnMemorySize);
    pInfo->image_width = static_cast<JDIMENSION>(nWidth);
    pInfo->image_height = static_cast<JDIMENSION>(nHeight);
    pInfo->input_components = 3;
    // The library reads our blue, green, red rows as they are: the same file as a
    // top-down red, green, blue copy of the picture would give, without the copy.
    pInfo->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(pInfo);
    jpeg_set_quality(pInfo, nQuality, TRUE);
    // The defaults are left as the library sets them (4:2:0, fixed tables, one scan), so
    // a default file has the very bytes it always had.
    if (pState->encoding.nSampling != 420) {
        pInfo->comp_info[0].h_samp_factor = pState->encoding.nSampling == 444 ? 1 : 2;
        pInfo->comp_info[0].v_samp_factor = 1;
    }
    if (pState->encoding.bOptimize)
        pInfo->optimize_coding = TRUE;
    if (pState->encoding.bProgressive)
        jpeg_simple_progression(pInfo);
    SetJfifDensity(pInfo, pState->metadata);
    jpeg_start_compress(pInfo, TRUE);
    // Right after the JFIF marker, so the file still begins as every file of ours does.
    WriteMetadataMarkers(pInfo, pState->metadata);

    const size_t nStride = DibStride(nWidth);
    int nReady = pState->pRowsReady ? 0 : nHeight;
    while (pInfo->next_scanline < pInfo->image_height) {
        const int nNext = static_cast<int>(pInfo->next_scanline);
        if (nNext >= nReady) {
            nReady = (*pState->pRowsReady)(nNext + 1);
            if (nReady <= nNext) {
                jpeg_abort_compress(pInfo);
                return false;
            }
        }
        // The top of the picture is the last row in memory.
        const int nRow = nHeight - 1 - nNext;
        JSAMPROW pRows[1] = {const_cast<uint8_t*>(DibRow(pBits, nStride, nRow))};
        jpeg_write_scanlines(pInfo, pRows, 1);
    }
    jpeg_finish_compress(pInfo);
    return true;
}

// Writes a file through the safe write: the old file at the name stays until the new one
// is complete and on the disk. The state holds the metadata and the message sink; *pWhy
// says why a save failed.
int SaveToFile(SaveState& state, const std::string& strPath, int nQuality, const uint8_t* pBits, int nWidth,
               int nHeight, std::string* pWhy)
{
    pWhy->clear();
    if (setjmp(state.error.jump)) {
        // Only creating the object can fail here (no memory); nothing was opened yet.
        *pWhy = "not enough memory";
        return -1;
    }
    jpeg_create_compress(&state.info);
    state.bCreated = true;

    CSafeFile file(strPath);
    if (!file.Open(pWhy)) {
        JpegReport(state.error, "can't open " + strPath);
        jpeg_destroy_compress(&state.info);
        return -2;
    }
    state.pFile = std::fopen(file.WritePath().c_str(), "wb");
    if (!state.pFile) {
        *pWhy = std::strerror(errno);
        JpegReport(state.error, "can't open " + strPath);
        jpeg_destroy_compress(&state.info);
        return -2;
    }

    bool bWritten = Encode(&state, pBits, nWidth, nHeight, nQuality);
    if (!bWritten)
        *pWhy = state.error.szMessage;
    // A full disk often shows only when the last buffered bytes go out.
    const bool bFlushed = std::fflush(state.pFile) == 0 && !std::ferror(state.pFile);
    const int nFlushError = errno;
    if ((std::fclose(state.pFile) != 0 || !bFlushed) && bWritten) {
        JpegReport(state.error, "Output file write error --- out of disk space?");
        *pWhy = std::strerror(bFlushed ? errno : nFlushError);
        bWritten = false;
    }
    state.pFile = nullptr;
    jpeg_destroy_compress(&state.info);
    if (!bWritten)
        return -3;  // the file goes with its writer: nothing is left behind
    if (file.Commit(pWhy) != CSafeFile::Result::Done) {
        JpegReport(state.error, *pWhy);
        return -3;
    }
    return 0;
}

}  // namespace

int CImageEngine::SaveJpeg(const std::string& strPath, int nQuality, CBitmap* pHolder)
{
    if (pHolder == m_pWork.get())
        CompleteWorkBehind();
    BITMAP picture;
    if (!pHolder || !pHolder->GetObject(&picture)) {
        m_strSaveError = "there is no picture to save";
        return -4;
    }
    m_nWidth = picture.bmWidth;
    m_nHeight = picture.bmHeight;

    SaveState state;
    PrepareState(&state, m_bStripMetadata ? MetadataToWrite{} : PrepareMetadata(m_metadata, m_nWidth, m_nHeight, m_bStripGps),
                 m_encoding, &m_onJpegMessage);
    return SaveToFile(state, strPath, nQuality, picture.bmBits, m_nWidth, m_nHeight, &m_strSaveError);
}

int CImageEngine::SaveJpegFollowing(const std::string& strPath, int nQuality, const DibImage& dib,
                                    const PhotoMetadata& metadata, const std::function<int(int)>& rowsReady,
                                    const std::function<void(const std::string&)>& onMessage)
{
    SaveState state;
    PrepareState(&state,
                 m_bStripMetadata ? MetadataToWrite{} : PrepareMetadata(metadata, dib.Width(), dib.Height(), m_bStripGps),
                 m_encoding, &onMessage);
    state.pRowsReady = &rowsReady;
    std::string strWhy;
    return SaveToFile(state, strPath, nQuality, dib.Bits(), dib.Width(), dib.Height(), &strWhy);
}

int CImageEngine::SaveJpegToMemory(std::vector<uint8_t>* pBytes, int nQuality, CBitmap* pHolder)
{
    if (pHolder == m_pWork.get())
        CompleteWorkBehind();
    BITMAP picture;
    if (!pHolder || !pHolder->GetObject(&picture))
        return -4;

    SaveState state;
    PrepareState(&state,
                 m_bStripMetadata ? MetadataToWrite{}
                                  : PrepareMetadata(m_metadata, picture.bmWidth, picture.bmHeight, m_bStripGps),
                 m_encoding, &m_onJpegMessage);
    if (setjmp(state.error.jump))
        return -1;  // creating the object failed: no memory
    jpeg_create_compress(&state.info);
    state.bCreated = true;

    unsigned char* pBuffer = nullptr;
    unsigned long nSize = 0;
    state.ppMemory = &pBuffer;
    state.pnMemorySize = &nSize;
    const bool bWritten = Encode(&state, picture.bmBits, picture.bmWidth, picture.bmHeight, nQuality);
    jpeg_destroy_compress(&state.info);
    // The buffer is ours to free, on the failing path too.
    const std::unique_ptr<unsigned char, decltype(&std::free)> pOwned(pBuffer, &std::free);
    if (!bWritten)
        return -3;
    pBytes->assign(pBuffer, pBuffer + nSize);
    return 0;
}
