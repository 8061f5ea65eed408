// One -e argument of the batch tool: which effect, with which slider values.
#pragma once

#include <string>

#include "engine/effect_setup.h"
#include "settings/effect_params.h"

class CImageEngine;

// A step as the window records it; a recipe gives random passes their seeds.
using EffectRequest = EffectStep;

// Parses "sharp:50", "saturation:-30,40,10", "glass:2,80", ... Missing values take the
// tool's defaults; a value outside its slider's range is refused with a message naming it.
bool ParseEffectRequest(const std::string& strText, EffectRequest* pRequest, std::string* pError);

// Sets the engine up exactly as the window's effect panel does for the same settings.
void ApplyEffectRequest(CImageEngine& engine, const EffectRequest& request);
