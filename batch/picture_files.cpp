/*
 * Gets pictures from disk into the engine and back out. Reading passes a file type check before
 * the engine's loader; writing either stores ready bytes unchanged or picks the encoder for the
 * format. Failures return false with the reason in *pError, so callers must pass a real string.
 */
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

bool ReadPicture(CImageEngine& engine, const std::string& strPath, int nReduce, std::string* pError)
{
    struct stat info;
    // stat follows symbolic links, so a link to a picture is accepted.
    if (stat(strPath.c_str(), &info) != 0) {
        *pError = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *pError = S_ISDIR(info.st_mode) ? "a folder: -R walks a folder for its photos" : "not a regular file";
        return false;
    }
    return engine.LoadPicture(strPath, nReduce, pError);
}

bool WriteBytes(const std::string& strPath, const std::vector<uint8_t>& bytes, std::string* pError)
{
    const int nFd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (nFd < 0) {
        *pError = std::strerror(errno);
        return false;
    }
    const bool bWritten = WriteFully(nFd, bytes.data(), bytes.size());
    // Saved now because close may overwrite errno; a failed write is reported ahead of a failed
    // close.
    const int nError = errno;
    // close stands first so that it runs even after a failed write. Its own failure counts too, as
    // some file systems report a lost write only then.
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
        // SaveJpeg returns 0 for success, unlike the two bool writers below.
        if (engine.SaveJpeg(strPath, nQuality, pHolder) == 0)
            return true;
        *pError = "the JPEG could not be written";
        return false;
    case PictureFormat::Bmp: return WriteBmp(strPath, *pDib, pError);
    case PictureFormat::Ppm: return WritePpm(strPath, *pDib, pError);
    }
    return false;
}
