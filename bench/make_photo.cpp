// Writes the benchmarks' photo-like picture as a binary PPM: make_photo WIDTH HEIGHT OUT.ppm
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_pictures.h"
#include "engine/ppm_io.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_photo WIDTH HEIGHT OUT.ppm\n");
        return 2;
    }
    const int nWidth = std::atoi(argv[1]);
    const int nHeight = std::atoi(argv[2]);
    // atoi gives 0 for text that is no number, so "abc" ends as a bad size, like a negative one.
    std::unique_ptr<DibImage> pDib = nWidth > 0 && nHeight > 0 ? MakePhotoLikePicture(nWidth, nHeight) : nullptr;
    std::string strError;
    // A null picture stops the test before WritePpm dereferences it, and strError is then left
    // unused.
    if (!pDib || !WritePpm(argv[3], *pDib, &strError)) {
        std::fprintf(stderr, "make_photo: %s\n", pDib ? strError.c_str() : "bad size");
        return 1;
    }
    return 0;
}
