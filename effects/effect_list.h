// Every effect, in the order of its stored number (the first is 1). An effect is its own
// file, which defines its descriptor, and one line here; numbers are stored, so a new
// effect goes at the end.
LUMETTO_EFFECT(SHARP, kSharpEffect)
LUMETTO_EFFECT(PENCIL, kPencilEffect)
LUMETTO_EFFECT(SOFT, kSoftEffect)
LUMETTO_EFFECT(SATURATION, kSaturationEffect)
LUMETTO_EFFECT(AUTO, kAutoEffect)
LUMETTO_EFFECT(FRAME, kFrameEffect)
LUMETTO_EFFECT(GLASS, kGlassEffect)
