// Setting the engine up for one step of the stack.
#pragma once

#include "batch/batch_job.h"

class CImageEngine;

// Exactly as the window's effect panel does for the same values.
void ApplyEffectStep(CImageEngine& engine, const EffectStep& step);
