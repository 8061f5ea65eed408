// Photos as phones write them, made in the test: an EXIF block in either byte order, a
// small RGB colour profile, an XMP packet, a JFIF density.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_files.h"

// Lays out a TIFF structure: IFDs in the order added, each followed by its values.
class TiffBuilder {
public:
    explicit TiffBuilder(bool bBigEndian) : m_bBig(bBigEndian) {}

    int AddIfd();  // 0 is IFD0
    void Short(int nIfd, uint16_t nTag, uint16_t nValue);
    void Long(int nIfd, uint16_t nTag, uint32_t nValue);
    void Ascii(int nIfd, uint16_t nTag, const std::string& strText);  // the NUL is added
    void Undefined(int nIfd, uint16_t nTag, const std::string& strBytes);
    void Rationals(int nIfd, uint16_t nTag, const std::vector<std::pair<uint32_t, uint32_t>>& values);
    void Pointer(int nIfd, uint16_t nTag, int nChild);  // a LONG offset of another IFD
    void Next(int nIfd, int nChild);
    void Thumbnail(int nIfd, const std::string& strJpeg);  // offset and length tags, data after the IFD

    std::string Build() const;

private:
    struct Entry {
        uint16_t nTag, nType;
        uint32_t nCount;
        std::string strValue;  // in the block's byte order
        int nChild = -1;
        bool bThumbnailOffset = false;
    };
    struct Ifd {
        std::vector<Entry> entries;
        int nNext = -1;
        std::string strThumbnail;
    };
    std::string Bytes16(uint16_t nValue) const;
    std::string Bytes32(uint32_t nValue) const;

    bool m_bBig;
    std::vector<Ifd> m_ifds;
};

// A phone portrait's EXIF: make, orientation, date taken, pixel sizes (X as LONG, Y as
// SHORT), a GPS block with a latitude, and a thumbnail after IFD1.
std::string PhoneExif(bool bBigEndian, int nOrientation, int nWidth, int nHeight, bool bThumbnail = true);

constexpr const char* kDateTaken = "2024:05:01 12:34:56";
constexpr const char* kThumbnailMark = "THUMBNAIL-BYTES";
constexpr uint32_t kLatitudeDegrees = 48;

// A valid ICC v4 display profile with D65 primaries close to Display P3 and an sRGB-like
// curve; nPadTo pads it with a private tag to reach that many bytes.
std::string P3LikeProfile(size_t nPadTo = 0);

std::string XmpPacket(int nOrientation, bool bWithGps);

// A Photoshop APP13 payload: an IPTC record (by-line, city, copyright notice) and a
// thumbnail resource holding kThumbnailMark.
std::string PhotoshopWithIptc(const std::string& strByLine, const std::string& strCity);

struct PhotoParts {
    std::string strExif;  // TIFF block; empty for none
    std::string strIcc;   // empty for none
    size_t nIccChunk = 65519;  // bytes per APP2 chunk
    bool bIccReversed = false;  // chunks written last first
    std::string strXmp;   // packet; empty for none
    std::string strPhotoshop;  // APP13 payload; empty for none
    std::string strComment;    // COM payload; empty for none
    uint8_t nDensityUnit = 0;
    uint16_t nXDensity = 1, nYDensity = 1;
};

// A baseline JPEG (quality 95) whose pixel (x, y), y from the top of the stored rows, is pixel(x, y).
void WritePhotoJpeg(const std::string& strPath, int nWidth, int nHeight, const std::function<Rgb(int, int)>& pixel,
                    const PhotoParts& parts);

// The file's APP1 and APP2 segments cut out (markers and lengths too).
std::string WithoutApp1App2(const std::string& strJpeg);
// The payloads of the file's segments with the given marker, in order.
std::vector<std::string> SegmentsOf(const std::string& strJpeg, int nMarker);
