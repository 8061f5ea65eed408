// The working picture of a pass whose preview was shown first, made on a helper thread while
// the window is idle; a newer pass stops it between two bands.
#pragma once

#include <atomic>
#include <thread>

#include "engine/pass_copy.h"

class DibImage;

class CWorkBehind {
public:
    CWorkBehind() = default;
    ~CWorkBehind() { Stop(); }
    CWorkBehind(const CWorkBehind&) = delete;
    CWorkBehind& operator=(const CWorkBehind&) = delete;

    // Starts making the pass's whole result from source into work (see MakeWholeResult);
    // both stay untouched by anyone else until Finish or Stop. False when no thread could be had.
    bool Start(const PassCopy& pass, const DibImage& source, DibImage& work);
    // Waits for it: true when the whole result was made.
    bool Finish();
    // Ends it after the band being made; the result is then incomplete.
    void Stop();

private:
    std::jthread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bMade{false};
};
