// A JPEG made to fit a size: the highest quality whose whole file (metadata included) is at
// most the size, found by bisection with the in-memory encoder, which writes the very bytes
// a file would hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CBitmap;
class CImageEngine;

// "500k", "2M", "123456": bytes, k and M being 1024 and 1024²; false for anything else.
bool ParseByteSize(const std::string& strText, long long* pBytes);

// The bytes and quality of the best fit; false with the reason (the smallest size, at
// quality 1, when even that is too large).
bool EncodeToSize(CImageEngine& engine, CBitmap* pHolder, long long nMaxBytes, std::vector<uint8_t>* pBytes,
                  int* pQuality, std::string* pError);
