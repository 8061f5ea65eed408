// One -e argument of the batch tool: which effect, with which slider values.
#pragma once

#include <string>

#include "settings/effect_params.h"

class CImageEngine;

struct EffectRequest {
    int nType = 0;                       // an EffectType
    int nValues[kMaxEffectParams] = {};  // the effect's parameters in their table order
};

// Parses "sharp:50", "saturation:-30,40,10", "glass:2,80", ... Missing values take the
// tool's defaults; a value outside its slider's range is refused with a message naming it.
bool ParseEffectRequest(const std::string& strText, EffectRequest* pRequest, std::string* pError);

// Sets the engine up exactly as the window's effect panel does for the same settings.
void ApplyEffectRequest(CImageEngine& engine, const EffectRequest& request);
