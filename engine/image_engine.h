// The picture engine: one run's whole state (the source and working pictures, every effect's
// values, its own random generator and the photo's metadata) and the operations that the
// window and the batch tool drive. A pass reads nothing outside its engine, so engines on
// several threads never meet.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "effects/effect_table.h"
#include "engine/photo_metadata.h"
#include "engine/pass_copy.h"
#include "engine/random.h"
#include "engine/work_behind.h"
#include "picture/bitmap_holder.h"
#include "picture/memory_ahead.h"
#include "settings/app_settings.h"

// Encoder choices beyond the quality; the defaults write the window's files.
struct JpegEncoding {
    bool bProgressive = false;
    bool bOptimize = false;  // optimal Huffman tables
    int nSampling = 420;     // chroma subsampling: 444, 422 or 420
};

enum class PictureKind;

class CImageEngine {
public:
    // Seeds its generator from the clock, or from fixedSeed for repeatable runs.
    explicit CImageEngine(std::optional<unsigned> fixedSeed = std::nullopt);
    virtual ~CImageEngine();
    CImageEngine(const CImageEngine&) = delete;
    CImageEngine& operator=(const CImageEngine&) = delete;

    // Empties the holder, then gives it a new all-black picture; false when refused.
    bool CreateDib(CBitmap* pHolder, int nWidth, int nHeight);
    // Rebuilds the working picture from the source picture with the current effect.
    int Process();
    // The current effect over a view of rows: the view's interior rows for the effects that
    // leave a border, all of them for the rest. Process is this over the whole picture.
    void ProcessRows(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight);
    // What the next pass of the current effect reads, for a caller that makes its rows on
    // other threads.
    PassCopy CopyPass() const;
    // A pass whose preview is made first and whose working picture follows. BeginPassBehind
    // takes the pass as Process would (the picture's size) and keeps its copy, which it
    // returns; StartWorkBehind makes the working picture from it on a helper thread;
    // CompleteWorkBehind waits for that or makes what is missing. Every other change of the
    // pictures first stops the helper, and a reader of the working picture (CarryOver, a save
    // of it) first completes it.
    const PassCopy& BeginPassBehind();
    void StartWorkBehind();
    void CompleteWorkBehind();
    // For effects whose every output row depends only on source rows at most this far
    // above and below it, that distance; -1 for the effects that need the whole picture
    // (extremes, chance, position) or leave nothing written.
    int RowReach() const;
    // The window's three slider values into the current effect's parameters; 1 when taken.
    // The saturation values are also stored in m_pStoredSettings when it is set.
    int SetParams(int nFirst, int nSecond, int nThird);

    // The generator's start: seeded from the clock seed (fixedSeed when given, which also
    // stands in for the clock at every glass pass) and the table filled, as construction does.
    void StartRandom(std::optional<unsigned> fixedSeed);
    // The values the next pass of an effect takes, in its table's order.
    int* EffectValues(int nType);
    const int* EffectValues(int nType) const;
    // The kernel the next pass of an effect takes (zeros for an effect that keeps none).
    const double* EffectKernel(int nType) const;

    // Decodes a JPEG file into a new source picture, reduced by the denominator, turned
    // upright by its EXIF orientation unless m_bAutoOrient is off; keeps its metadata. A
    // file over the decode budget or with too many scans is refused with a reason in
    // *pReason; other failures leave it empty and their words, if any, in m_strJpegError.
    bool LoadJpeg(std::string strPath, int nDenom, std::string* pReason = nullptr);
    // Makes the memory of a photo of this decoded size known on a helper thread before its
    // decode needs it (the first touch of fresh memory costs more than the decode): the
    // source and, as m_memoryAhead allows, the result of the current effect. For a caller that
    // knows the next photo before it loads it; LoadJpeg does the same once it has read the
    // header.
    void PrepareMemoryFor(int nWidth, int nHeight);
    // The same for a JPEG file at the reduction LoadJpeg would be given, from its header
    // alone; false when it has none that could be read.
    bool PrepareMemoryFor(const std::string& strPath, int nDenom);
    // Encodes the holder's picture as a JPEG (baseline unless m_encoding asks otherwise)
    // with the loaded photo's metadata as the strip choices allow: 0 written, -1 no memory,
    // -2 cannot open the file, -3 the encoder failed (nothing left behind), -4 no picture.
    int SaveJpeg(const std::string& strPath, int nQuality, CBitmap* pHolder);
    // SaveJpeg for a picture still being made: before encoding past the rows made so far
    // it asks rowsReady(n) for at least n top rows; rowsReady answers how many are ready, or
    // less than n to give up (-3). Reads no engine member but the strip and encoding choices.
    int SaveJpegFollowing(const std::string& strPath, int nQuality, const DibImage& dib,
                          const PhotoMetadata& metadata, const std::function<int(int)>& rowsReady,
                          const std::function<void(const std::string&)>& onMessage);
    // The bytes SaveJpeg would write, encoded into memory: 0, or -1, -3, -4 as above.
    int SaveJpegToMemory(std::vector<uint8_t>* pBytes, int nQuality, CBitmap* pHolder);

    // Opens any picture the programs take, told by its first bytes: a JPEG as LoadJpeg does;
    // HEIC/HEIF/AVIF, PNG, WebP and TIFF decoded whole, reduced by exact area averaging and
    // turned upright as a JPEG is, their metadata kept the same way, what the decode changed
    // in m_loadNotes; BMP and PPM as they are. False with the reason in *pReason.
    bool LoadPicture(const std::string& strPath, int nDenom, std::string* pReason = nullptr);

    // Makes a picture read from another format the source picture; it carries no metadata.
    void AttachSource(std::unique_ptr<DibImage> pDib);

    // The effect operations, each from source pixels into working pixels of the same size.
    void Convolve3x3(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, const double* pKernel);
    void PencilSketch(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nEdge, int nDensity);
    void AdjustHsv(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight);
    void AutoLevels(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight);
    void DrawFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nKind);
    void GlassTiles(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight);
    void PaintGlassTiles(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nCount);

    // The result becomes the picture the next effect starts from.
    void CarryOver()
    {
        CompleteWorkBehind();
        std::swap(m_pSource, m_pWork);
    }

private:
    // How many pictures of the decoded size to make known ahead of a decode: the source and
    // the result a pass will want, when it wants a new one and the decoder leaves room for it.
    int PicturesAhead(int nWidth, int nHeight, bool bSingleScan, int nOrientation) const;
    // Prepares nCount of them while the current source is still held.
    void PrepareBeforeLoad(int nWidth, int nHeight, int nCount);
    // What the current effect writes of the working picture.
    EffectCoverage CurrentCoverage() const;
    void FillRandomTable();
    // The effect's rows with the given generator; the last pixel's values go to *pLast.
    void RunRows(const EffectParams& effect, RandomGenerator& random, const uint8_t* pSrc, uint8_t* pDst, int nWidth,
                 int nHeight, fx::HsvPixel* pLast) const;
    // A glass pass's start: the clock seed (or the fixed one) seeds the generator anew and
    // refills the table; the seed is kept for the recorded steps.
    void ReseedTable();
    // The working picture at the source's size, black wherever the effect will not write.
    bool PrepareWork();
    // LoadPicture's way for the formats decoded whole.
    bool LoadDecoded(const std::string& strPath, PictureKind kind, int nDenom, std::string* pReason);
    // Forgets a pass behind, its helper stopped: the pictures are about to change.
    void DropPassBehind();
    // The working picture a helper hands back goes back into its holder; true when whole.
    bool TakeWorkBack(CWorkBehind::Made made);

public:
    // The decode budget: files declaring more pixels are refused. 2^28 lets a 200-megapixel
    // camera file through at 1/1 with a third to spare.
    static constexpr int64_t kDefaultMaxPixels = int64_t(1) << 28;
    // Memory a decode may hold per budget pixel: the 3-byte picture, plus a multi-scan
    // file's coefficients (3 bytes a pixel at 4:2:0, 6 at 4:4:4) with room to spare.
    static constexpr uint64_t kDecodeBytesPerPixel = 8;

    // Every effect's values, by effect number; the named members below are views of them.
    int m_effectValues[EFFECT_TYPE_END][kMaxEffectParams] = {};

    int m_nType;
    std::unique_ptr<CBitmap> m_pSource;
    std::unique_ptr<CBitmap> m_pWork;
    int m_nWidth;
    int m_nHeight;
    int m_nHue = 0;
    int m_nSat = 0;
    int m_nVal = 0;
    // Until the window selects their effect the values hold the effect table's defaults.
    int& m_nEdge = m_effectValues[EFFECT_PENCIL][0];
    int& m_nDensity = m_effectValues[EFFECT_PENCIL][1];
    int& m_nFrameKind = m_effectValues[EFFECT_FRAME][0];
    int& m_nGlassKind = m_effectValues[EFFECT_GLASS][0];
    unsigned m_nGlassSeed = 0;  // the seed the last glass pass used
    int& m_nGlassDepth = m_effectValues[EFFECT_GLASS][1];
    // The kernel each effect keeps, by effect number; the named members are views of them.
    double m_effectKernels[EFFECT_TYPE_END][9] = {};
    double (&m_kernelSoft)[9] = m_effectKernels[EFFECT_SOFT];
    double (&m_kernelSharp)[9] = m_effectKernels[EFFECT_SHARP];
    std::unique_ptr<int[]> m_pRandom;
    RandomGenerator m_random;
    // The window's record of stored settings, which SetParams writes as the panel's own
    // store; unset for a run of the batch tool.
    AppSettingsRecord* m_pStoredSettings = nullptr;
    int64_t m_nMaxPixels = kDefaultMaxPixels;
    // The last LoadJpeg's fatal library message, or why the file could not be opened.
    std::string m_strJpegError;
    // What the last LoadPicture changed of a picture besides its size, each said once:
    // samples reduced to 8 bits, transparency over white, a first frame or page taken.
    std::vector<std::string> m_loadNotes;
    // Why the last SaveJpeg failed, in a few words.
    std::string m_strSaveError;
    // The JPEG library's messages (warnings, the encoder's failures); unset: standard error.
    std::function<void(const std::string&)> m_onJpegMessage;

    // Told on the decoding thread, for a caller that works behind a decode: onStart once the
    // picture exists (nothing decoded yet, the metadata read), onRows as top rows are done,
    // onEnd before a failed decode releases the picture (the caller must let go of it).
    struct DecodeFollower {
        std::function<void(DibImage* pDib, const PhotoMetadata& metadata)> onStart;
        std::function<void(int nTopRows)> onRows;
        std::function<void(bool bDecoded)> onEnd;
        bool bResultInSource = false;  // the follower makes its result in the source's memory
    };
    DecodeFollower m_follower;

    // Which pictures' memory is made known ahead of a decode: none (when several engines work
    // at once and both cores are busy anyway), the source alone (a caller that makes no
    // result), or also the result of the current effect.
    enum class MemoryAheadUse { Off, Source, SourceAndResult };
    MemoryAheadUse m_memoryAhead = MemoryAheadUse::SourceAndResult;

    // What the loaded photo carries besides its pixels, for the next save.
    PhotoMetadata m_metadata;
    bool m_bAutoOrient = true;      // turn a photo upright by its EXIF orientation on load
    bool m_bStripMetadata = false;  // save bare files, exactly as without metadata
    bool m_bStripGps = false;       // save without the GPS position
    JpegEncoding m_encoding;        // every save's, the followed one's too

private:
    MemoryAhead m_ahead;
    std::unique_ptr<PassCopy> m_pPassBehind;  // the pass whose working picture may be missing
    CWorkBehind m_workBehind;
};
