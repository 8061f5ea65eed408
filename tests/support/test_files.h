// Files for the tests: JPEGs written with libjpeg itself, raw bytes, a temporary folder.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

struct Rgb {
    uint8_t r, g, b;
};

enum class JpegKind { Baseline, Progressive, WithExif, Gray, AdobeCmyk };

// Writes a width × height JPEG whose pixel (x, y), y = 0 at the top, is pixel(x, y);
// false when the file cannot be created.
bool WriteTestJpeg(const std::string& strPath, int nWidth, int nHeight,
                   const std::function<Rgb(int, int)>& pixel, JpegKind kind = JpegKind::Baseline,
                   int nQuality = 95);
// A colourful picture of the given size at quality 90: gradients across and up, under a
// checker of 8-pixel squares.
bool WriteTestJpeg(const std::string& strPath, int nWidth, int nHeight);

std::string ReadFileBytes(const std::string& strPath);
void WriteFileBytes(const std::string& strPath, const std::string& strBytes);
// The names in a folder, hidden ones too.
std::set<std::string> FolderNames(const std::string& strFolder);
// A file's permission bits, or 0 when it is not there.
unsigned FileMode(const std::string& strPath);

// A fresh empty folder for one test, removed with its contents by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::string Path(const std::string& strName) const { return m_strPath + "/" + strName; }
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
};
