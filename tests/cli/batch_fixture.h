// A fresh folder per test and the real lumetto-batch binary run in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>
#include <vector>

#include "tests/support/test_files.h"
#include "run_program.h"

struct Outcome {
    int nExit = -1;
    std::string strOut;
    std::string strErr;
};

class BatchTool : public testing::Test {
protected:
    // Run in strFolder with its standard output and error kept.
    Outcome Run(const std::string& strFolder, std::vector<std::string> args, const std::string& strStdin = "/dev/null",
                rlim_t nFileSizeLimit = RLIM_INFINITY)
    {
        ProgramRun run;
        run.args.reserve(args.size() + 1);
        static const std::string s_strBatch = LUMETTO_BATCH;
        run.args.push_back(s_strBatch);
        run.args.insert(run.args.end(), args.begin(), args.end());
        run.strFolder = strFolder;
        run.strStdin = strStdin;
        run.strStdout = m_dir.Path("stdout.bin");
        run.strStderr = m_dir.Path("stderr.txt");
        run.nFileSizeLimit = nFileSizeLimit;
        Outcome outcome;
        outcome.nExit = WaitProgram(StartProgram(run));
        outcome.strOut = ReadFileBytes(run.strStdout);
        outcome.strErr = ReadFileBytes(run.strStderr);
        return outcome;
    }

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
