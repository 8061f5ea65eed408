/*
 * Carries metadata between JPEG segments and PhotoMetadata. A load asks for the segments before
 * the header is read, then copies them into strings of its own. A save gathers everything first,
 * so the writing steps only pass ready data to the library.
 */
#include "engine/jpeg_markers.h"

#include <new>

namespace {

// A segment's length field counts itself: 65535 - 2 bytes of data at most.
constexpr unsigned int kMaxMarkerData = 65533;

}  // namespace

void KeepMetadataMarkers(jpeg_decompress_struct* pInfo)
{
    // The limit of 0xFFFF exceeds the 65533 bytes a segment can hold, so none is cut short.
    jpeg_save_markers(pInfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(pInfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_save_markers(pInfo, JPEG_APP0 + 13, 0xFFFF);
    jpeg_save_markers(pInfo, JPEG_COM, 0xFFFF);
}

PhotoMetadata ReadMetadataMarkers(const jpeg_decompress_struct& info)
{
    try {
        std::vector<JpegSegment> segments;
        for (jpeg_saved_marker_ptr p = info.marker_list; p; p = p->next)
            segments.push_back({p->marker, std::string(reinterpret_cast<const char*>(p->data), p->data_length)});
        PhotoMetadata metadata = GatherMetadata(segments);
        // Without a JFIF marker the library's density fields hold only defaults, so the gathered
        // values stand.
        if (info.saw_JFIF_marker) {
            metadata.nDensityUnit = info.density_unit;
            metadata.nXDensity = info.X_density;
            metadata.nYDensity = info.Y_density;
        }
        return metadata;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

MetadataToWrite PrepareMetadata(const PhotoMetadata& metadata, int nWidth, int nHeight, bool bDropGps)
{
    MetadataToWrite out;
    try {
        out.segments = ExifAndXmpSegments(metadata, nWidth, nHeight, bDropGps);
        out.strIcc = metadata.strIcc;
        out.trailing = IptcAndCommentSegments(metadata);
    } catch (const std::bad_alloc&) {
        // A failure part-way drops the segments already made too: the save gets all the metadata
        // or none.
        return {};
    }
    out.nDensityUnit = metadata.nDensityUnit;
    out.nXDensity = metadata.nXDensity;
    out.nYDensity = metadata.nYDensity;
    return out;
}

void SetJfifDensity(jpeg_compress_struct* pInfo, const MetadataToWrite& metadata)
{
    pInfo->density_unit = metadata.nDensityUnit;
    pInfo->X_density = metadata.nXDensity;
    pInfo->Y_density = metadata.nYDensity;
}

namespace {

void WriteSegments(jpeg_compress_struct* pInfo, const std::vector<JpegSegment>& segments)
{
    for (const JpegSegment& segment : segments)
        if (segment.strData.size() <= kMaxMarkerData)
            jpeg_write_marker(pInfo, segment.nMarker, reinterpret_cast<const JOCTET*>(segment.strData.data()),
                              static_cast<unsigned int>(segment.strData.size()));
}

}  // namespace

void WriteMetadataMarkers(jpeg_compress_struct* pInfo, const MetadataToWrite& metadata)
{
    WriteSegments(pInfo, metadata.segments);
    // An empty profile is a fatal error to the library, so the call is made only when there is
    // one.
    if (!metadata.strIcc.empty())
        jpeg_write_icc_profile(pInfo, reinterpret_cast<const JOCTET*>(metadata.strIcc.data()),
                               static_cast<unsigned int>(metadata.strIcc.size()));
    WriteSegments(pInfo, metadata.trailing);
}
