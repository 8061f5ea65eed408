/*
 * Decides what a colour description given as H.273 codes calls for, and builds a small ICC profile
 * from one with Little CMS. ClassifyNclx looks only at the codes; NclxIccProfile takes the
 * chromaticities and the transfer code, gets a tone curve from TransferCurve, and returns the
 * profile's bytes. Library objects are held in smart pointers with their own deleters, so every
 * early return frees them. An empty string stands for each failure.
 */
#include "engine/nclx_profile.h"

#include <lcms2.h>

#include <cstring>
#include <memory>

namespace {

// H.273 code points this file names.
constexpr int kPrimariesBt709 = 1, kPrimariesUnspecified = 2;
constexpr int kTransferBt709 = 1, kTransferUnspecified = 2, kTransferGamma22 = 4, kTransferGamma28 = 5,
              kTransferBt601 = 6, kTransferLinear = 8, kTransferSrgb = 13, kTransferBt2020Ten = 14,
              kTransferBt2020Twelve = 15, kTransferPq = 16, kTransferHlg = 18;

bool IsBt709Curve(int nTransfer)
{
    return nTransfer == kTransferBt709 || nTransfer == kTransferBt601 || nTransfer == kTransferBt2020Ten ||
           nTransfer == kTransferBt2020Twelve;
}

struct CurveFree {
    void operator()(cmsToneCurve* p) const { cmsFreeToneCurve(p); }
};
struct ProfileClose {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
struct MluFree {
    void operator()(cmsMLU* p) const { cmsMLUfree(p); }
};

// The caller owns the curve, which is null when the library fails. A code not named here,
// unspecified included, gets the sRGB curve at the end.
cmsToneCurve* TransferCurve(int nTransfer)
{
    if (nTransfer == kTransferLinear)
        return cmsBuildGamma(nullptr, 1.0);
    if (nTransfer == kTransferGamma22)
        return cmsBuildGamma(nullptr, 2.2);
    if (nTransfer == kTransferGamma28)
        return cmsBuildGamma(nullptr, 2.8);
    // Y = ((X + c) / a)^g above d, X / b below (lcms type 4, which takes 1/a, c/a and 1/b).
    if (IsBt709Curve(nTransfer)) {
        // The exponent is 1 / 0.45, about 2.222. For X = 0.5 this gives (0.599 / 1.099)^2.222,
        // about 0.26; at or below 0.081 the straight part X / 4.5 holds.
        const double params[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
        return cmsBuildParametricToneCurve(nullptr, 4, params);
    }
    const double params[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, params);
}

}  // namespace

NclxMeaning ClassifyNclx(int nPrimaries, int nTransfer)
{
    if (nTransfer == kTransferPq || nTransfer == kTransferHlg)
        return NclxMeaning::Hdr;
    // sRGB's primaries with a display curve close to its own are what viewers show a JPEG
    // without a profile as.
    const bool bSrgbPrimaries = nPrimaries == kPrimariesBt709 || nPrimaries == kPrimariesUnspecified;
    // Both codes must pass: primaries 1 with transfer 13 give Srgb, while primaries 1 with
    // transfer 4 (gamma 2.2) give Profile.
    const bool bSrgbLikeCurve =
        nTransfer == kTransferSrgb || nTransfer == kTransferUnspecified || IsBt709Curve(nTransfer);
    return bSrgbPrimaries && bSrgbLikeCurve ? NclxMeaning::Srgb : NclxMeaning::Profile;
}

std::string NclxIccProfile(const NclxColours& colours)
{
    const std::unique_ptr<cmsToneCurve, CurveFree> pCurve(TransferCurve(colours.nTransfer));
    if (!pCurve)
        return {};
    cmsToneCurve* curves[3] = {pCurve.get(), pCurve.get(), pCurve.get()};
    const cmsCIExyY white = {colours.fWhite[0], colours.fWhite[1], 1.0};
    const cmsCIExyYTRIPLE primaries = {{colours.fRed[0], colours.fRed[1], 1.0},
                                       {colours.fGreen[0], colours.fGreen[1], 1.0},
                                       {colours.fBlue[0], colours.fBlue[1], 1.0}};
    // Turning x, y into XYZ divides by y, so a zero must not get through. The test is written as a
    // negation so that a NaN, which fails both comparisons, is refused too.
    for (float f : {colours.fWhite[1], colours.fRed[1], colours.fGreen[1], colours.fBlue[1]})
        if (!(f > 0.0f && f < 1.0f))
            return {};
    const std::unique_ptr<void, ProfileClose> pProfile(cmsCreateRGBProfileTHR(nullptr, &white, &primaries, curves));
    if (!pProfile)
        return {};
    // Set before the description is written, since lcms chooses that tag's type by the profile
    // version.
    cmsSetProfileVersion(pProfile.get(), 2.1);
    const std::unique_ptr<cmsMLU, MluFree> pDescription(cmsMLUalloc(nullptr, 1));
    if (!pDescription || !cmsMLUsetASCII(pDescription.get(), "en", "US", "RGB from the picture's colour description") ||
        !cmsWriteTag(pProfile.get(), cmsSigProfileDescriptionTag, pDescription.get()))
        return {};
    cmsUInt32Number nSize = 0;
    // With a null buffer the call only measures. The 128 bytes asked for are the ICC header, which
    // the date written below must fall inside.
    if (!cmsSaveProfileToMem(pProfile.get(), nullptr, &nSize) || nSize < 128)
        return {};
    std::string strProfile(nSize, '\0');
    if (!cmsSaveProfileToMem(pProfile.get(), strProfile.data(), &nSize))
        return {};
    strProfile.resize(nSize);
    // The library stamps the hour it was made; a fixed date keeps every run's output the same.
    const unsigned char date[12] = {0x07, 0xea, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};  // 2026-01-01 00:00:00
    // Bytes 24 to 35 of the header hold the date as six big-endian 16-bit numbers, so 0x07 0xea is
    // the year 2026.
    std::memcpy(strProfile.data() + 24, date, sizeof date);
    return strProfile;
}
