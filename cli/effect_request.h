// One -e argument of the batch tool: which effect, with which slider values.
#pragma once

#include <string>

#include "batch/batch_job.h"

using EffectRequest = EffectStep;

// Parses "sharp:50", "saturation:-30,40,10", "glass:2,80", ... Missing values take the
// tool's defaults; a value outside its slider's range is refused with a message naming it.
bool ParseEffectRequest(const std::string& strText, EffectRequest* pRequest, std::string* pError);

// "sharp:50", "soft": the text that ParseEffectRequest reads back as the same request.
std::string DescribeEffectRequest(const EffectRequest& request);
