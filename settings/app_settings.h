// The process-wide record of the 22 persisted values, each named as it is stored, and of the
// values of effects added since.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct AppSettingsRecord {
    std::string BasePath;
    std::string CameraPath;
    std::string Rate;
    int32_t DspTime = 0;
    std::string CompressPath;
    int32_t CompressDenom = 0;
    int32_t CompressRate = 0;
    int32_t SameFolder = 0;
    int32_t ExifCheck = 0;
    int32_t Hue = 0;
    int32_t Saturation = 0;
    int32_t Value = 0;
    int32_t Color = 0;
    int32_t PicWindow = 0;
    int32_t Delete = 0;
    int32_t Edge = 0;
    int32_t Depth = 0;
    int32_t Sharp = 0;
    int32_t ModMode = 0;
    int32_t FrameMode = 0;
    int32_t MosaicMode = 0;
    int32_t MosaicRate = 0;
    // The values of effects added since, by their stored keys (stored after the 22).
    std::map<std::string, int32_t> ExtraEffectValues;
};

// Before loading every integer is 0 and every text empty.
extern AppSettingsRecord AppSettings;
