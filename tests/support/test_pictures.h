// Small pictures the tests make in code, and the ways they read and compare them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "picture/dib_image.h"

using Bgr = std::array<uint8_t, 3>;  // blue, green, red as stored

inline constexpr Bgr Grey(int nValue)
{
    return {uint8_t(nValue), uint8_t(nValue), uint8_t(nValue)};
}

// Fill bytes of the pictures below hold this mark, so that a painter copying whole strides
// shows against destinations preset to 0, 0xA5 or 0xEE.
constexpr uint8_t kSourceFill = 0x3C;

// A width × height picture with every pixel set to one colour.
std::unique_ptr<DibImage> UniformPicture(int nWidth, int nHeight, Bgr colour);

// Every byte random, fill bytes included.
std::unique_ptr<DibImage> RandomPicture(int nWidth, int nHeight, std::mt19937& rng);
std::unique_ptr<DibImage> RandomPicture(int nWidth, int nHeight, uint32_t nSeed);

// A black picture of the same size, fill bytes 0 as in a fresh working picture.
std::unique_ptr<DibImage> Blank(const DibImage& like);

// Pixel (x, memory row i).
Bgr PixelAt(const DibImage& dib, int x, int nRow);
void SetPixel(DibImage& dib, int x, int nRow, Bgr colour);

// Same size and pixels; fill bytes are not compared.
bool SamePixels(const DibImage& a, const DibImage& b);

// Same bytes, fill bytes included; the failure names the first difference.
testing::AssertionResult SameBytes(const DibImage& expected, const DibImage& actual);
testing::AssertionResult SameBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual,
                                   int nWidth);

// Every fill byte of the picture is 0.
bool FillBytesClear(const DibImage& dib);
