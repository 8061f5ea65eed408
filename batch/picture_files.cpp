#include "batch/picture_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/fd_io.h"
#include "engine/bmp_io.h"
#include "engine/image_engine.h"
#include "engine/ppm_io.h"

namespace {

enum class Content { Jpeg, Bmp, Ppm };

Content ContentOf(const std::string& strPath)
{
    unsigned char magic[2] = {};
    FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (!pFile)
        return Content::Jpeg;
    const size_t nRead = std::fread(magic, 1, 2, pFile);
    std::fclose(pFile);
    if (nRead == 2 && magic[0] == 'B' && magic[1] == 'M')
        return Content::Bmp;
    if (nRead == 2 && magic[0] == 'P' && magic[1] >= '1' && magic[1] <= '7')
        return Content::Ppm;
    return Content::Jpeg;  // anything else: let the decoder judge it
}

}  // namespace

bool ReadPicture(CImageEngine& engine, const std::string& strPath, int nReduce, std::string* pError)
{
    struct stat info;
    if (stat(strPath.c_str(), &info) != 0) {
        *pError = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *pError = S_ISDIR(info.st_mode) ? "a folder: -R walks a folder for its photos" : "not a regular file";
        return false;
    }
    switch (ContentOf(strPath)) {
    case Content::Bmp:
        engine.AttachSource(ReadBmp(strPath, pError));
        return !engine.m_pSource->IsEmpty();
    case Content::Ppm:
        engine.AttachSource(ReadPpm(strPath, pError));
        return !engine.m_pSource->IsEmpty();
    default:
        if (engine.LoadJpeg(strPath, nReduce, pError))
            return true;
        if (pError->empty())
            *pError = engine.m_strJpegError;
        if (pError->empty())
            *pError = "not a JPEG, BMP or PPM file, or the JPEG cannot be decoded";
        return false;
    }
}

bool WriteBytes(const std::string& strPath, const std::vector<uint8_t>& bytes, std::string* pError)
{
    const int nFd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (nFd < 0) {
        *pError = std::strerror(errno);
        return false;
    }
    const bool bWritten = WriteFully(nFd, bytes.data(), bytes.size());
    const int nError = errno;
    if (close(nFd) != 0 || !bWritten) {
        *pError = std::strerror(bWritten ? errno : nError);
        return false;
    }
    return true;
}

bool WritePicture(CImageEngine& engine, CBitmap* pHolder, const std::string& strPath, PictureFormat format,
                  int nQuality, std::string* pError)
{
    const DibImage* pDib = pHolder->GetDib();
    if (!pDib) {
        *pError = "no picture to write";
        return false;
    }
    switch (format) {
    case PictureFormat::Jpeg:
        if (engine.SaveJpeg(strPath, nQuality, pHolder) == 0)
            return true;
        *pError = "the JPEG could not be written";
        return false;
    case PictureFormat::Bmp: return WriteBmp(strPath, *pDib, pError);
    case PictureFormat::Ppm: return WritePpm(strPath, *pDib, pError);
    }
    return false;
}
