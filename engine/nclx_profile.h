// An ICC profile matching a colour description given as code points (ITU-T H.273 "nclx":
// primaries, white point, transfer), as HEIF and AVIF files carry one in place of a profile,
// so that a JPEG made from such a picture shows its colours as they were meant.
#pragma once

#include <string>

struct NclxColours {
    float fRed[2], fGreen[2], fBlue[2], fWhite[2];  // chromaticities x, y
    int nTransfer;                                   // H.273 transfer characteristics
};

enum class NclxMeaning {
    Srgb,     // sRGB as a JPEG without a profile is taken: nothing to write
    Profile,  // a matrix/curve profile says it
    Hdr,      // PQ or HLG: no display profile can hold it
};

NclxMeaning ClassifyNclx(int nPrimaries, int nTransfer);

// A version 2 RGB profile (readable by every viewer), its bytes the same on every run; empty
// when the colours cannot be described (a degenerate triangle).
std::string NclxIccProfile(const NclxColours& colours);
