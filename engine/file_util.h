// Small helpers for the picture file formats: whole-file reads and little-endian fields.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct FileCloser {
    void operator()(FILE* pFile) const { std::fclose(pFile); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

inline FilePtr OpenFile(const std::string& strPath, const char* pMode)
{
    return FilePtr(std::fopen(strPath.c_str(), pMode));
}

// Size in bytes of an open file, or -1.
long long FileSize(FILE* pFile);

// Writes everything and closes; false when any byte could not be written.
bool CloseWritten(FilePtr pFile);

inline uint32_t ReadLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint16_t ReadLe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline void WriteLe32(uint8_t* p, uint32_t n)
{
    p[0] = uint8_t(n);
    p[1] = uint8_t(n >> 8);
    p[2] = uint8_t(n >> 16);
    p[3] = uint8_t(n >> 24);
}

inline void WriteLe16(uint8_t* p, uint16_t n)
{
    p[0] = uint8_t(n);
    p[1] = uint8_t(n >> 8);
}
