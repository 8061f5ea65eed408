// Helpers of the vector paths; included inside namespace fx::<set> by simd_<set>.cpp.
// The vector paths call nothing defined outside that namespace: an inline function shared
// with other files (the row helpers, std::max) could be kept by the linker in its AVX-512
// build and then run on a CPU without it. So the row address is taken from the stride
// that the caller computed with DibStride, here, with internal linkage.
// GCC's vector width for one function, where the narrower vectors measured faster.
#if defined(__GNUC__) && !defined(__clang__)
#define FX_PREFER_256_BIT __attribute__((target("prefer-vector-width=256")))
#else
#define FX_PREFER_256_BIT
#endif

namespace {

inline const uint8_t* LaneRow(const uint8_t* pBits, size_t nStride, int nRow)
{
    return pBits + static_cast<size_t>(nRow) * nStride;
}

inline uint8_t* LaneRow(uint8_t* pBits, size_t nStride, int nRow)
{
    return pBits + static_cast<size_t>(nRow) * nStride;
}

inline int LaneMax(int a, int b)
{
    return a > b ? a : b;
}

inline int LaneMin(int a, int b)
{
    return a < b ? a : b;
}

}  // namespace
