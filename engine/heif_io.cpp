/*
 * Turns the primary picture of a HEIF file held in memory into a DIB of three bytes a pixel, using
 * libheif. DecodeHeif first holds the stated sizes, and the canvases ReadHeifLayout finds, against
 * the request's budget, then gathers metadata and colour, and only then decodes and copies the
 * pixels, blending any alpha over white. A failure is told in strError with no pDib set, while
 * smaller losses become notes. Each libheif object belongs to a unique_ptr with one of the
 * deleters here, so every early return frees what exists by then.
 */
#include "engine/heif_io.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/heif_items.h"
#include "engine/heif_library.h"
#include "engine/nclx_profile.h"

namespace {

// Only called once LoadHeif has answered.
const HeifApi& Heif()
{
    return *LoadHeif();
}

// The deleters go through Heif(), which holds because no libheif object is made before LoadHeif
// has succeeded. In DecodeHeif the handle and the image are declared after the context and so are
// released before it.
struct ContextFree {
    void operator()(heif_context* p) const { Heif().heif_context_free(p); }
};
struct HandleRelease {
    void operator()(const heif_image_handle* p) const { Heif().heif_image_handle_release(p); }
};
struct ImageRelease {
    void operator()(const heif_image* p) const { Heif().heif_image_release(p); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* p) const { Heif().heif_decoding_options_free(p); }
};
struct NclxFree {
    void operator()(heif_color_profile_nclx* p) const { Heif().heif_nclx_color_profile_free(p); }
};


// The message may be null, and appending a null pointer to a std::string is undefined, hence the
// fixed text.
std::string Reason(const heif_error& error)
{
    return std::string("the HEIF file cannot be decoded: ") + (error.message ? error.message : "unknown error");
}

// Takes the first usable Exif block and the first usable XMP packet. A block that fails a check
// leaves its flag unset, so a later one of the same kind still gets its turn.
void TakeMetadata(const heif_image_handle* pHandle, DecodedPicture* pPicture)
{
    const int nBlocks = Heif().heif_image_handle_get_number_of_metadata_blocks(pHandle, nullptr);
    // A negative count would become a huge size_t in the vector.
    if (nBlocks <= 0)
        return;
    std::vector<heif_item_id> ids(static_cast<size_t>(nBlocks));
    // The loop is bounded by nListed and not nBlocks, since only that many ids were filled in.
    const int nListed = Heif().heif_image_handle_get_list_of_metadata_block_IDs(pHandle, nullptr, ids.data(), nBlocks);
    bool bExif = false, bXmp = false;
    size_t nTaken = 0;
    for (int i = 0; i < nListed; ++i) {
        const std::string strType = Heif().heif_image_handle_get_metadata_type(pHandle, ids[i]);
        const std::string strContent = Heif().heif_image_handle_get_metadata_content_type(pHandle, ids[i]);
        const bool bIsExif = strType == "Exif" && !bExif;
        const bool bIsXmp = strType == "mime" && strContent == "application/rdf+xml" && !bXmp;
        if (!bIsExif && !bIsXmp)
            continue;
        // nTaken sums blocks of both kinds, so the cap holds for them together: with 100 bytes
        // left, a block of 101 is skipped and one of 100 still fits.
        const size_t nSize = Heif().heif_image_handle_get_metadata_size(pHandle, ids[i]);
        // The cap before the bytes are read: a forged size costs nothing.
        if (nSize == 0 || nTaken + nSize > kMaxMetadataBytes)
            continue;
        std::vector<uint8_t> data(nSize);
        if (Heif().heif_image_handle_get_metadata(pHandle, ids[i], data.data()).code != heif_error_Ok)
            continue;
        // Counted once the bytes are read, even if the Exif offset then proves unusable.
        nTaken += nSize;
        if (bIsExif) {
            // Four bytes tell where the TIFF header starts after them.
            if (nSize < 4)
                continue;
            // Big-endian, and counted from the byte after this field. In a block of 20 bytes an
            // offset of 6 puts the TIFF header at byte 10 and leaves 10 bytes; 16 is the largest
            // offset accepted.
            const uint32_t nOffset = uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3];
            if (nOffset > nSize - 4)
                continue;
            bExif = true;
            AddExifBlock(pPicture, data.data() + 4 + nOffset, nSize - 4 - nOffset);
        } else {
            bXmp = true;
            AddXmpPacket(pPicture, data.data(), nSize);
        }
    }
}

// An embedded ICC profile settles the matter: once the type names one, nclx is not looked at, even
// if the profile is too large or cannot be read. Otherwise nclx leads to nothing, to a note or to
// a profile built from its values.
void TakeColour(const heif_image_handle* pHandle, DecodedPicture* pPicture)
{
    const heif_color_profile_type type = Heif().heif_image_handle_get_color_profile_type(pHandle);
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        const size_t nSize = Heif().heif_image_handle_get_raw_color_profile_size(pHandle);
        if (nSize == 0 || nSize > kMaxMetadataBytes)
            return;
        std::vector<uint8_t> profile(nSize);
        if (Heif().heif_image_handle_get_raw_color_profile(pHandle, profile.data()).code == heif_error_Ok)
            AddIccProfile(pPicture, profile.data(), nSize);
        return;
    }
    heif_color_profile_nclx* pRaw = nullptr;
    if (Heif().heif_image_handle_get_nclx_color_profile(pHandle, &pRaw).code != heif_error_Ok || !pRaw)
        return;
    // The caller owns the nclx record, and the switch has several returns, so it is wrapped first.
    const std::unique_ptr<heif_color_profile_nclx, NclxFree> pNclx(pRaw);
    // Only the Profile case goes on below the switch. sRGB returns without a note, as nothing is
    // lost by adding no profile.
    switch (ClassifyNclx(pNclx->color_primaries, pNclx->transfer_characteristics)) {
    case NclxMeaning::Srgb:
        return;
    case NclxMeaning::Hdr:
        pPicture->notes.push_back("HDR picture shown as 8-bit without its brightness range");
        return;
    case NclxMeaning::Profile:
        break;
    }
    const NclxColours colours = {{pNclx->color_primary_red_x, pNclx->color_primary_red_y},
                                 {pNclx->color_primary_green_x, pNclx->color_primary_green_y},
                                 {pNclx->color_primary_blue_x, pNclx->color_primary_blue_y},
                                 {pNclx->color_primary_white_x, pNclx->color_primary_white_y},
                                 pNclx->transfer_characteristics};
    const std::string strProfile = NclxIccProfile(colours);
    if (strProfile.empty())
        pPicture->notes.push_back("colours described without an ICC profile (nclx) shown as sRGB");
    else
        AddIccProfile(pPicture, reinterpret_cast<const uint8_t*>(strProfile.data()), strProfile.size());
}

}  // namespace

// Metadata and notes gathered before a late failure stay in the result, so their presence does not
// mean success.
DecodedPicture DecodeHeif(const uint8_t* pData, size_t nSize, const DecodeRequest& request)
{
    DecodedPicture picture;
    if (!LoadHeif()) {
        picture.strError = "HEIF pictures need libheif (Debian package libheif1), which cannot be loaded";
        return picture;
    }
    const std::unique_ptr<heif_context, ContextFree> pContext(Heif().heif_context_alloc());
    if (!pContext) {
        picture.strError = "not enough memory";
        return picture;
    }
    // The library refuses sides beyond this itself; the budget below counts their product.
    Heif().heif_context_set_maximum_image_size_limit(pContext.get(), INT_MAX / 4);
    // Decoded on the calling thread: the library's own threads would hand their rows over by
    // locks no checker of ours can see, and the batch tool already spreads files over cores.
    Heif().heif_context_set_max_decoding_threads(pContext.get(), 0);
    // The context keeps reading from pData instead of a copy, so those bytes must stay unchanged
    // until decoding is over.
    heif_error error = Heif().heif_context_read_from_memory_without_copy(pContext.get(), pData, nSize, nullptr);
    if (error.code != heif_error_Ok) {
        picture.strError = Reason(error);
        return picture;
    }
    heif_image_handle* pRawHandle = nullptr;
    error = Heif().heif_context_get_primary_image_handle(pContext.get(), &pRawHandle);
    if (error.code != heif_error_Ok || !pRawHandle) {
        picture.strError = Reason(error);
        return picture;
    }
    const std::unique_ptr<const heif_image_handle, HandleRelease> pHandle(pRawHandle);
    // The stored size counts: the decoder makes all of it before any turn.
    const int nStoredWidth = Heif().heif_image_handle_get_ispe_width(pHandle.get());
    const int nStoredHeight = Heif().heif_image_handle_get_ispe_height(pHandle.get());
    const int nWidth = Heif().heif_image_handle_get_width(pHandle.get());
    const int nHeight = Heif().heif_image_handle_get_height(pHandle.get());
    // Each axis is checked with the larger of its stored and shown side: 4000 x 3000 stored and
    // 3000 x 4000 shown counts as 4000 x 4000, which covers the buffers before and after a turn.
    // Negative sides are refused first because the casts would make them enormous.
    if (nStoredWidth < 0 || nStoredHeight < 0 || nWidth <= 0 || nHeight <= 0 ||
        !WithinBudget(static_cast<uint64_t>(std::max(nStoredWidth, nWidth)),
                      static_cast<uint64_t>(std::max(nStoredHeight, nHeight)), request, &picture)) {
        // WithinBudget is handed the picture and may have set a reason of its own, which is kept.
        if (picture.strError.empty())
            picture.strError = "the HEIF file states no size";
        return picture;
    }
    // libheif would make these canvases at the stated size before it checks anything.
    HeifLayout layout;
    if (ReadHeifLayout(pData, nSize, &layout)) {
        for (const HeifCanvas& canvas : layout.canvases)
            if (!WithinBudget(canvas.nWidth, canvas.nHeight, request, &picture))
                return picture;
        // The canvases were checked one at a time, which says nothing about several nested in each
        // other. When both flags are set, the loop is the one reported.
        if (layout.bLoop || layout.bNested) {
            picture.strError = layout.bLoop ? "the HEIF file cannot be decoded: its pictures refer to each other in a loop"
                                            : "the HEIF file cannot be decoded: a grid or overlay of derived pictures";
            return picture;
        }
    }
    TakeMetadata(pHandle.get(), &picture);
    TakeColour(pHandle.get(), &picture);
    const int nBits = Heif().heif_image_handle_get_luma_bits_per_pixel(pHandle.get());
    // Put in front, so it comes before any note TakeColour has added.
    if (nBits > 8)
        picture.notes.insert(picture.notes.begin(), DepthNote(nBits));
    if (Heif().heif_context_get_number_of_top_level_images(pContext.get()) > 1)
        picture.notes.push_back("only the primary picture used");

    // bAlpha decides both the layout asked of libheif and the step nChannels through its rows, so
    // the two must change together: four bytes with alpha, three without.
    const bool bAlpha = Heif().heif_image_handle_has_alpha_channel(pHandle.get()) != 0;
    const bool bPremultiplied = Heif().heif_image_handle_is_premultiplied_alpha(pHandle.get()) != 0;
    const std::unique_ptr<heif_decoding_options, OptionsFree> pOptions(Heif().heif_decoding_options_alloc());
    if (!pOptions) {
        picture.strError = "not enough memory";
        return picture;
    }
    // The library's flag is the reverse of the request's. The other options keep the defaults the
    // allocation gave them.
    pOptions->ignore_transformations = request.bApplyTransforms ? 0 : 1;
    pOptions->convert_hdr_to_8bit = 1;
    heif_image* pRawImage = nullptr;
    error = Heif().heif_decode_image(pHandle.get(), &pRawImage, heif_colorspace_RGB,
                              bAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, pOptions.get());
    // Wrapped before the error is tested, so an image returned beside an error is released too.
    const std::unique_ptr<const heif_image, ImageRelease> pImage(pRawImage);
    if (error.code != heif_error_Ok || !pImage) {
        picture.strError = Reason(error);
        return picture;
    }
    int nStride = 0;
    const uint8_t* pPlane = Heif().heif_image_get_plane_readonly(pImage.get(), heif_channel_interleaved, &nStride);
    const int nOutWidth = Heif().heif_image_get_width(pImage.get(), heif_channel_interleaved);
    const int nOutHeight = Heif().heif_image_get_height(pImage.get(), heif_channel_interleaved);
    // The budget was checked on the sizes the file states, so the size really decoded is tested
    // again. The product needs 64 bits: 70000 x 70000 is already beyond an int.
    if (!pPlane || nOutWidth <= 0 || nOutHeight <= 0 ||
        Heif().heif_image_get_bits_per_pixel_range(pImage.get(), heif_channel_interleaved) != 8 ||
        uint64_t(nOutWidth) * uint64_t(nOutHeight) > static_cast<uint64_t>(request.nMaxPixels)) {
        picture.strError = "the HEIF file cannot be decoded: an unusual layout";
        return picture;
    }
    picture.pDib = DibImage::CreateForOverwrite(nOutWidth, nOutHeight);
    if (!picture.pDib) {
        picture.strError = "not enough memory";
        return picture;
    }
    DibImage& dib = *picture.pDib;
    const int nChannels = bAlpha ? 4 : 3;
    bool bSeeThrough = false;
    for (int y = 0; y < nOutHeight; ++y) {
        const uint8_t* pIn = pPlane + static_cast<size_t>(nStride) * y;
        // The DIB holds its bottom row first: of 100 rows, y = 0 goes to row 99.
        uint8_t* pOut = DibRow(dib.Bits(), dib.Stride(), nOutHeight - 1 - y);
        for (int x = 0; x < nOutWidth; ++x, pIn += nChannels, pOut += 3) {
            if (!bAlpha) {
                // libheif gives red, green, blue; the DIB takes blue, green, red.
                pOut[0] = pIn[2];
                pOut[1] = pIn[1];
                pOut[2] = pIn[0];
            } else if (bPremultiplied) {
                // Premultiplied samples already carry their alpha, so white only adds 255 - alpha:
                // alpha 128 and red 100 give 100 + 127 = 227. The min catches a sample larger than
                // its alpha allows, where 200 + 127 would wrap in a byte.
                bSeeThrough |= pIn[3] != 255;
                const unsigned nWhite = 255u - pIn[3];
                pOut[0] = static_cast<uint8_t>(std::min(255u, pIn[2] + nWhite));
                pOut[1] = static_cast<uint8_t>(std::min(255u, pIn[1] + nWhite));
                pOut[2] = static_cast<uint8_t>(std::min(255u, pIn[0] + nWhite));
            } else {
                bSeeThrough |= pIn[3] != 255;
                pOut[0] = OverWhite(pIn[2], pIn[3]);
                pOut[1] = OverWhite(pIn[1], pIn[3]);
                pOut[2] = OverWhite(pIn[0], pIn[3]);
            }
        }
    }
    // An alpha channel that is opaque throughout leaves no note.
    if (bSeeThrough)
        picture.notes.push_back(kNoteTransparency);
    picture.bTransformed = request.bApplyTransforms;
    // Judged by size alone: 4000 x 3000 stored and 3000 x 4000 decoded counts as swapped. A square
    // picture gives false, since its size cannot show a quarter turn.
    picture.bTransformSwapsSides = request.bApplyTransforms && nOutWidth == nStoredHeight && nOutHeight == nStoredWidth &&
                                   nStoredWidth != nStoredHeight;
    return picture;
}
