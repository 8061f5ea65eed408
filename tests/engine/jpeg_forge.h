// Hostile JPEG files for the loader's limits: a few hundred bytes that declare a huge
// picture, or a small picture with thousands of scans.
#pragma once

#include <string>

// A flat grey JPEG made with libjpeg: one or three components (three at 4:2:0, or all at
// full resolution with bFullChroma), baseline or progressive.
std::string FlatJpeg(int nWidth, int nHeight, int nComponents, bool bProgressive, bool bFullChroma = false);

// The same file with its frame header declaring another size; the data stays as it was.
std::string WithFrameSize(std::string bytes, int nWidth, int nHeight);

// The same file with scan nScan (from 0) repeated nTimes more just before the end.
std::string WithScanRepeated(const std::string& bytes, int nScan, int nTimes);
