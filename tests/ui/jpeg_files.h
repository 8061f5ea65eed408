// JPEG fixtures made with the engine's own saver.
#pragma once

#include <string>

// A colourful gradient of the given size at quality 90; false when it cannot be written.
bool WriteTestJpeg(const std::string& strPath, int nWidth, int nHeight);
