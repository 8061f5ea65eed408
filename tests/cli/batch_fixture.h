// A fresh folder per test and the real lumetto-batch binary run in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "run_program.h"

class BatchTool : public testing::Test {
protected:
    RunResult RunBatch(std::vector<std::string> args)
    {
        args.insert(args.begin(), LUMETTO_BATCH);
        return RunProgram(args, m_dir.Path("stderr.txt"));
    }

    // A photo-like test JPEG; the seed makes each file's content its own.
    std::string Photo(const std::string& strName, int nWidth = 64, int nHeight = 48, int nSeed = 0)
    {
        const std::string strPath = m_dir.Path(strName);
        WriteTestJpeg(strPath, nWidth, nHeight, [nSeed](int x, int y) {
            return Rgb{uint8_t(x * 5 + nSeed), uint8_t(y * 3 + nSeed * 7), uint8_t((x * y + nSeed) & 255)};
        });
        return strPath;
    }

    TempDir m_dir;
};
