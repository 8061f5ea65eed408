/*
 * Makes small JPEGs in memory and alters their bytes, so that tests can hand a loader sizes and
 * scan counts that do not match the picture data. FlatJpeg compresses a real picture; the other
 * two functions edit finished bytes. Both walk the marker segments from offset 2, just past the
 * start-of-image marker, stepping by each segment's length field, and throw when nothing matches.
 */
#include "tests/engine/jpeg_forge.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace {

// The two bytes are big-endian and count themselves but not the marker, so callers step by 2 plus
// this value: bytes 0x00 0x11 give 17, a step of 19.
size_t SegmentLength(const std::string& bytes, size_t nMarker)
{
    return size_t(uint8_t(bytes.at(nMarker + 2))) << 8 | uint8_t(bytes.at(nMarker + 3));
}

// Entropy-coded data ends at the first marker that is neither a stuffed 0xFF nor a restart.
size_t ScanDataEnd(const std::string& bytes, size_t i)
{
    for (; i + 1 < bytes.size(); ++i) {
        const uint8_t next = uint8_t(bytes[i + 1]);
        if (uint8_t(bytes[i]) == 0xFF && next != 0 && (next < 0xD0 || next > 0xD7))
            return i;
    }
    throw std::runtime_error("scan data runs to the end");
}

}  // namespace

std::string FlatJpeg(int nWidth, int nHeight, int nComponents, bool bProgressive, bool bFullChroma)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* pOut = nullptr;
    unsigned long nOut = 0;
    jpeg_mem_dest(&info, &pOut, &nOut);
    info.image_width = static_cast<JDIMENSION>(nWidth);
    info.image_height = static_cast<JDIMENSION>(nHeight);
    info.input_components = nComponents;
    info.in_color_space = nComponents == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    // libjpeg's default for colour samples the first component 2 by 2 and the others 1 by 1;
    // lowering the first makes all three equal.
    if (bFullChroma)
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    if (bProgressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(nWidth) * nComponents, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW pRow = row.data();
        jpeg_write_scanlines(&info, &pRow, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(pOut), nOut);
    // jpeg_mem_dest leaves its malloc'ed buffer to the caller, so it is freed once the string
    // holds a copy.
    std::free(pOut);
    return bytes;
}

std::string WithFrameSize(std::string bytes, int nWidth, int nHeight)
{
    for (size_t i = 2; i + 9 < bytes.size(); i += 2 + SegmentLength(bytes, i)) {
        const uint8_t marker = uint8_t(bytes[i + 1]);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            // Height, then width, after the length and the precision byte.
            bytes[i + 5] = char(nHeight >> 8);
            bytes[i + 6] = char(nHeight);
            bytes[i + 7] = char(nWidth >> 8);
            bytes[i + 8] = char(nWidth);
            return bytes;
        }
    }
    throw std::runtime_error("no frame header");
}

std::string WithScanRepeated(const std::string& bytes, int nScan, int nTimes)
{
    int nSeen = 0;
    for (size_t i = 2; i + 3 < bytes.size();) {
        const uint8_t marker = uint8_t(bytes[i + 1]);
        if (marker != 0xDA) {
            i += 2 + SegmentLength(bytes, i);
            continue;
        }
        // Entropy-coded data has no length field, so its end has to be searched for, starting
        // after the scan header.
        const size_t nEnd = ScanDataEnd(bytes, i + 2 + SegmentLength(bytes, i));
        if (nSeen++ == nScan) {
            const std::string scan = bytes.substr(i, nEnd - i);
            const size_t nEoi = bytes.rfind("\xFF\xD9");
            std::string result = bytes.substr(0, nEoi);
            for (int n = 0; n < nTimes; ++n)
                result += scan;
            return result + bytes.substr(nEoi);
        }
        i = nEnd;
    }
    throw std::runtime_error("no such scan");
}
