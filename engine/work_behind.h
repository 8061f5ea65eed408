// The working picture of a pass whose preview was shown first, made on a helper thread while
// the window is idle; a newer pass stops it between two bands. The picture being made belongs
// to the helper until it is handed back: the engine's holder is empty meanwhile.
#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "engine/pass_copy.h"
#include "picture/dib_image.h"

class CWorkBehind {
public:
    // What the helper hands back: the picture, whole when bMade.
    struct Made {
        std::unique_ptr<DibImage> pWork;
        bool bMade = false;
    };

    CWorkBehind() = default;
    ~CWorkBehind() { Stop(); }
    CWorkBehind(const CWorkBehind&) = delete;
    CWorkBehind& operator=(const CWorkBehind&) = delete;

    // Starts making the pass's whole result from source into pWork (see MakeWholeResult),
    // with a copy of the pass; source stays unchanged until Finish or Stop. Without a thread
    // to be had, the picture comes straight back, not made.
    void Start(const PassCopy& pass, const DibImage& source, std::unique_ptr<DibImage> pWork);
    // Waits for the helper and takes the picture back; an empty Made when none was started.
    Made Finish();
    // Ends it after the band being made and takes the picture back, incomplete.
    Made Stop();

private:
    std::jthread m_thread;
    std::atomic<bool> m_bStop{false};
    std::future<Made> m_made;
};
