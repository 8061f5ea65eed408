// Loader at 1/1, 1/2 and 1/8, saver at quality 60, on a 12 MP photo-like picture; turning
// a 24 MP picture upright, beside the read+write pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "bench/bench_pictures.h"
#include "engine/image_engine.h"
#include "picture/orientation.h"

namespace {

const std::string& PhotoPath()
{
    static const std::string strPath = [] {
        const std::string strFile = "/tmp/lumetto-bench-12mp-" + std::to_string(getpid()) + ".jpg";
        CImageEngine engine;
        CBitmap holder;
        holder.Attach(MakePhotoLikePicture(k12Width, k12Height));
        engine.SaveJpeg(strFile, 90, &holder);
        return strFile;
    }();
    return strPath;
}

void BM_LoadJpeg(benchmark::State& state)
{
    const int nDenom = static_cast<int>(state.range(0));
    const std::string& strPath = PhotoPath();
    CImageEngine engine;
    for (auto _ : state) {
        bool bLoaded = engine.LoadJpeg(strPath, nDenom);
        benchmark::DoNotOptimize(bLoaded);
    }
    CountMegapixels(state, k12Width, k12Height);
}
BENCHMARK(BM_LoadJpeg)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_SaveJpeg(benchmark::State& state)
{
    CImageEngine engine;
    CBitmap holder;
    holder.Attach(MakePhotoLikePicture(k12Width, k12Height));
    const std::string strFile = "/tmp/lumetto-bench-save-" + std::to_string(getpid()) + ".jpg";
    for (auto _ : state) {
        int nResult = engine.SaveJpeg(strFile, 60, &holder);
        benchmark::DoNotOptimize(nResult);
    }
    std::remove(strFile.c_str());
    CountMegapixels(state, k12Width, k12Height);
}
BENCHMARK(BM_SaveJpeg)->Unit(benchmark::kMillisecond);

// A mirror (2), a half turn (3) and the quarter turns of phone portraits (6, 8). Each run
// takes fresh memory for the turned picture, as a load does.
void BM_OrientDib(benchmark::State& state)
{
    const DibImage& source = *SharedPictures().pSource;
    for (auto _ : state) {
        std::unique_ptr<DibImage> pTurned = OrientDib(source, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(pTurned.get());
    }
    CountMegapixels(state);
}
BENCHMARK(BM_OrientDib)->Arg(2)->Arg(3)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWritePass)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(PhotoPath().c_str());
    return 0;
}
