#include "cli/effect_request.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "effects/effect_type.h"
#include "engine/image_engine.h"
#include "settings/app_settings.h"

namespace {

struct ParamInfo {
    const char* pName;
    int nMin;
    int nMax;
    int nDefault;
};

// The ranges are the window's slider ranges and kind lists.
struct EffectInfo {
    const char* pName;
    int nType;
    std::vector<ParamInfo> params;
};

const std::vector<EffectInfo>& EffectTable()
{
    static const std::vector<EffectInfo> table = {
        {"sharp", EFFECT_SHARP, {{"DEPTH", 0, 100, 50}}},
        {"pencil", EFFECT_PENCIL, {{"EDGE", 0, 100, 50}, {"DENSITY", 0, 100, 50}}},
        {"soft", EFFECT_SOFT, {}},
        {"saturation", EFFECT_SATURATION,
         {{"HUE", -180, 180, 0}, {"SAT", -100, 100, 40}, {"VAL", -100, 100, 10}}},
        {"auto", EFFECT_AUTO, {}},
        {"frame", EFFECT_FRAME, {{"KIND", 0, 7, 1}}},
        {"glass", EFFECT_GLASS, {{"KIND", 0, 2, 1}, {"DEPTH", 0, 100, 50}}},
    };
    return table;
}

bool ParseInt(const std::string& strText, int* pValue)
{
    if (strText.empty())
        return false;
    errno = 0;
    char* pEnd = nullptr;
    const long nValue = std::strtol(strText.c_str(), &pEnd, 10);
    if (errno != 0 || *pEnd != '\0' || nValue < -2147483647L - 1 || nValue > 2147483647L)
        return false;
    *pValue = static_cast<int>(nValue);
    return true;
}

std::vector<std::string> SplitCommas(const std::string& strText)
{
    std::vector<std::string> parts;
    size_t nStart = 0;
    for (;;) {
        const size_t nComma = strText.find(',', nStart);
        parts.push_back(strText.substr(nStart, nComma - nStart));
        if (nComma == std::string::npos)
            return parts;
        nStart = nComma + 1;
    }
}

}  // namespace

bool ParseEffectRequest(const std::string& strText, EffectRequest* pRequest, std::string* pError)
{
    const size_t nColon = strText.find(':');
    const std::string strName = strText.substr(0, nColon);
    const EffectInfo* pInfo = nullptr;
    for (const EffectInfo& info : EffectTable())
        if (strName == info.pName)
            pInfo = &info;
    if (!pInfo) {
        *pError = "unknown effect '" + strName +
                  "' (sharp, pencil, soft, saturation, auto, frame or glass)";
        return false;
    }

    EffectRequest request;
    request.nType = pInfo->nType;
    for (size_t i = 0; i < pInfo->params.size(); ++i)
        request.nValues[i] = pInfo->params[i].nDefault;

    if (nColon != std::string::npos) {
        const std::vector<std::string> parts = SplitCommas(strText.substr(nColon + 1));
        if (parts.size() > pInfo->params.size()) {
            *pError = "effect '" + strName + "' takes at most " +
                      std::to_string(pInfo->params.size()) + " value(s)";
            return false;
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            const ParamInfo& param = pInfo->params[i];
            int nValue = 0;
            if (!ParseInt(parts[i], &nValue) || nValue < param.nMin || nValue > param.nMax) {
                *pError = strName + " " + param.pName + " must be an integer from " +
                          std::to_string(param.nMin) + " to " + std::to_string(param.nMax) +
                          ", not '" + parts[i] + "'";
                return false;
            }
            request.nValues[i] = nValue;
        }
    }
    *pRequest = request;
    return true;
}

void ApplyEffectRequest(CImageEngine& engine, const EffectRequest& request)
{
    const int* v = request.nValues;
    engine.m_nType = request.nType;
    switch (request.nType) {
    case EFFECT_SHARP:
        AppSettings.Sharp = v[0];
        engine.SetParams(v[0], 50, 50);
        break;
    case EFFECT_PENCIL:
        AppSettings.Edge = v[0];
        AppSettings.Depth = v[1];
        engine.SetParams(v[0], v[1], 50);
        break;
    case EFFECT_SATURATION:
        // The slider releases store all three, a negative hue included, which
        // SetParams alone would refuse.
        engine.SetParams(v[0], v[1], v[2]);
        AppSettings.Hue = v[0];
        AppSettings.Saturation = v[1];
        AppSettings.Value = v[2];
        break;
    case EFFECT_FRAME:
        AppSettings.FrameMode = v[0];
        engine.m_nFrameKind = v[0];
        break;
    case EFFECT_GLASS:
        AppSettings.MosaicMode = v[0];
        AppSettings.MosaicRate = v[1];
        engine.m_nGlassKind = v[0];
        engine.SetParams(50, 50, v[1]);
        engine.m_nGlassDepth = v[1];
        break;
    default:
        engine.SetParams(50, 50, 50);
        break;
    }
}
