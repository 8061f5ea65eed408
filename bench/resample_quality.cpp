// Measures a reduction's quality on binary PPM files, for bench/max_size.sh:
//   resample_quality zoneplate N OUT.ppm        an N × N zone plate reaching Nyquist at the
//                                               middle of each edge
//   resample_quality reference IN.ppm W H OUT.ppm   a careful Lanczos-3: double precision,
//                                               no box pre-shrink, edge pixels repeated
//   resample_quality detail REF.ppm OUT.ppm     prints the high-frequency energy of OUT's
//                                               luma over REF's (1: as detailed) and the PSNR
//   resample_quality alias OUT.ppm SOURCE_N     prints the zone plate's pattern left where the
//                                               source was between 1.5 × the output's Nyquist
//                                               and its own: RMS over the source's, in %
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ppm_io.h"
#include "picture/dib_layout.h"

namespace {

struct Plane {
    int nWidth = 0, nHeight = 0;
    std::vector<double> v;  // top-down, 3 per pixel
};

Plane Load(const char* pszPath)
{
    std::string strError;
    const std::unique_ptr<DibImage> pDib = ReadPpm(pszPath, &strError);
    if (!pDib) {
        std::fprintf(stderr, "resample_quality: %s: %s\n", pszPath, strError.c_str());
        std::exit(1);
    }
    Plane plane{pDib->Width(), pDib->Height(), {}};
    for (int y = 0; y < plane.nHeight; ++y) {
        const uint8_t* p = DibRow(pDib->Bits(), pDib->Stride(), plane.nHeight - 1 - y);
        plane.v.insert(plane.v.end(), p, p + size_t(plane.nWidth) * 3);
    }
    return plane;
}

void Save(const Plane& plane, const char* pszPath)
{
    std::unique_ptr<DibImage> pDib = DibImage::Create(plane.nWidth, plane.nHeight);
    for (int y = 0; y < plane.nHeight; ++y) {
        uint8_t* p = DibRow(pDib->Bits(), pDib->Stride(), plane.nHeight - 1 - y);
        for (int i = 0; i < plane.nWidth * 3; ++i)
            p[i] = static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, plane.v[size_t(y) * size_t(plane.nWidth) * 3 + size_t(i)]))));
    }
    std::string strError;
    if (!WritePpm(pszPath, *pDib, &strError)) {
        std::fprintf(stderr, "resample_quality: %s\n", strError.c_str());
        std::exit(1);
    }
}

double Lanczos3(double x)
{
    if (x == 0)
        return 1;
    if (std::fabs(x) >= 3)
        return 0;
    const double px = M_PI * x;
    return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

// One axis: values at stride nStep, nIn of them, into nOut.
struct Taps {
    std::vector<int> first;
    std::vector<std::vector<double>> w;
};

Taps AxisTaps(int nIn, int nOut)
{
    Taps taps;
    const double s = double(nIn) / nOut;
    for (int o = 0; o < nOut; ++o) {
        const double c = (o + 0.5) * s - 0.5;
        const int a = int(std::floor(c - 3 * s)), b = int(std::ceil(c + 3 * s));
        std::vector<double> w;
        double t = 0;
        for (int i = a; i <= b; ++i)
            t += w.emplace_back(Lanczos3((i - c) / s));
        for (double& x : w)
            x /= t;
        taps.first.push_back(a);
        taps.w.push_back(std::move(w));
    }
    return taps;
}

Plane Reference(const Plane& in, int nOutWidth, int nOutHeight)
{
    const Taps rows = AxisTaps(in.nHeight, nOutHeight), columns = AxisTaps(in.nWidth, nOutWidth);
    Plane mid{in.nWidth, nOutHeight, std::vector<double>(size_t(in.nWidth) * 3 * size_t(nOutHeight))};
    for (int y = 0; y < nOutHeight; ++y)
        for (size_t k = 0; k < rows.w[size_t(y)].size(); ++k) {
            const int sy = std::min(std::max(rows.first[size_t(y)] + int(k), 0), in.nHeight - 1);
            for (size_t i = 0; i < size_t(in.nWidth) * 3; ++i)
                mid.v[size_t(y) * size_t(in.nWidth) * 3 + i] += rows.w[size_t(y)][k] * in.v[size_t(sy) * size_t(in.nWidth) * 3 + i];
        }
    Plane out{nOutWidth, nOutHeight, std::vector<double>(size_t(nOutWidth) * 3 * size_t(nOutHeight))};
    for (int y = 0; y < nOutHeight; ++y)
        for (int x = 0; x < nOutWidth; ++x)
            for (size_t k = 0; k < columns.w[size_t(x)].size(); ++k) {
                const int sx = std::min(std::max(columns.first[size_t(x)] + int(k), 0), in.nWidth - 1);
                for (int c = 0; c < 3; ++c)
                    out.v[(size_t(y) * size_t(nOutWidth) + size_t(x)) * 3 + size_t(c)] +=
                        columns.w[size_t(x)][k] * mid.v[(size_t(y) * size_t(in.nWidth) + size_t(sx)) * 3 + size_t(c)];
            }
    return out;
}

std::vector<double> Luma(const Plane& p)
{
    std::vector<double> y(size_t(p.nWidth) * size_t(p.nHeight));
    for (size_t i = 0; i < y.size(); ++i)  // stored blue, green, red
        y[i] = 0.114 * p.v[3 * i] + 0.587 * p.v[3 * i + 1] + 0.299 * p.v[3 * i + 2];
    return y;
}

// Energy of the luma less its 3 × 3 mean, inside a 3-pixel margin.
double HighFrequency(const Plane& p)
{
    const std::vector<double> y = Luma(p);
    double e = 0;
    for (int r = 3; r < p.nHeight - 3; ++r)
        for (int c = 3; c < p.nWidth - 3; ++c) {
            double m = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    m += y[size_t(r + dy) * size_t(p.nWidth) + size_t(c + dx)];
            const double d = y[size_t(r) * size_t(p.nWidth) + size_t(c)] - m / 9;
            e += d * d;
        }
    return e;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string strWhat = argc > 1 ? argv[1] : "";
    if (strWhat == "zoneplate" && argc == 4) {
        const int n = std::atoi(argv[2]);
        Plane p{n, n, {}};
        const double k = M_PI / n;  // local frequency k·r/π cycles a pixel: ½ at r = n/2
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const double dx = x + 0.5 - n / 2.0, dy = y + 0.5 - n / 2.0;
                const double v = 127.5 + 127.5 * std::cos(k * (dx * dx + dy * dy));
                p.v.insert(p.v.end(), {v, v, v});
            }
        Save(p, argv[3]);
    } else if (strWhat == "reference" && argc == 6) {
        Save(Reference(Load(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])), argv[5]);
    } else if (strWhat == "detail" && argc == 4) {
        const Plane ref = Load(argv[2]), out = Load(argv[3]);
        if (ref.nWidth != out.nWidth || ref.nHeight != out.nHeight) {
            std::printf("size %dx%d, not %dx%d\n", out.nWidth, out.nHeight, ref.nWidth, ref.nHeight);
            return 1;
        }
        double se = 0;
        for (size_t i = 0; i < ref.v.size(); ++i)
            se += (ref.v[i] - out.v[i]) * (ref.v[i] - out.v[i]);
        const double psnr = 10 * std::log10(255.0 * 255.0 / (se / double(ref.v.size())));
        std::printf("%.3f %.2f\n", HighFrequency(out) / HighFrequency(ref), psnr);
    } else if (strWhat == "alias" && argc == 4) {
        const Plane out = Load(argv[2]);
        const int nSource = std::atoi(argv[3]);
        // The plate's frequency at source radius r is r/n cycles a source pixel; at output
        // radius ρ (r = ρ·s) that is ρ·s²/n cycles an output pixel: its Nyquist ½ lies at
        // ρ = n/(2 s²), and the source's own at ρ = w/2.
        const double s = double(nSource) / out.nWidth;  // source pixels per output pixel
        const double dNyquist = nSource / (2 * s * s), dOuter = out.nWidth / 2.0;
        double sum = 0, sum2 = 0, count = 0;
        const std::vector<double> y = Luma(out);
        for (int r = 0; r < out.nHeight; ++r)
            for (int c = 0; c < out.nWidth; ++c) {
                const double dx = c + 0.5 - out.nWidth / 2.0, dy = r + 0.5 - out.nHeight / 2.0;
                const double rho = std::sqrt(dx * dx + dy * dy);
                if (rho < 1.5 * dNyquist || rho > dOuter)
                    continue;
                const double v = y[size_t(r) * size_t(out.nWidth) + size_t(c)];
                sum += v;
                sum2 += v * v;
                ++count;
            }
        const double mean = sum / count, rms = std::sqrt(std::fmax(0.0, sum2 / count - mean * mean));
        std::printf("%.2f\n", 100 * rms / (127.5 / std::sqrt(2.0)));
    } else {
        std::fprintf(stderr, "usage: resample_quality zoneplate|reference|detail|alias ...\n");
        return 2;
    }
    return 0;
}
