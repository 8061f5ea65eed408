// What the decoding thread, the follower and the encoder tell each other while an effect
// follows a decode, under one lock: the decoder's row counter, the follower's progress and
// the encoder's wait.
#pragma once

#include <condition_variable>
#include <mutex>

#include "engine/photo_metadata.h"
#include "picture/dib_image.h"

class FollowShared {
public:
    struct Picture {
        DibImage* pSource = nullptr;  // null: the read ended without a picture
        int nWidth = 0, nHeight = 0;
        PhotoMetadata metadata;
    };

    // The decoder's row counter, on the decoding thread. The picture's sizes are taken at
    // once: a picture turned upright afterwards, or a failed decode, frees it while the
    // follower may not yet look.
    void DecodeStarted(DibImage* pDib, const PhotoMetadata& metadata)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_picture = {pDib, pDib->Width(), pDib->Height(), metadata};
        m_changed.notify_all();
    }
    void DecodedRows(int nTopRows)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nDecodedRows = nTopRows;
        m_changed.notify_all();
    }
    // A failed decode frees the picture: it waits until nothing reads it.
    void DecodeEnded(bool bDecoded)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_bEnded = true;
        m_bDecoded = bDecoded;
        m_changed.notify_all();
        if (!bDecoded)
            m_changed.wait(lock, [&] { return !m_bReading && !(m_bReaderOnSource && !m_bReaderEnded); });
    }
    // A read that never reached the decoder's rows, or failed before them, ends here too.
    void ReadEnded()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bEnded = true;
        m_changed.notify_all();
    }

    Picture WaitForPicture()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_picture.pSource || m_bEnded; });
        return m_picture;
    }
    // Until here the picture may have been freed by a failed decode: false then. From here a
    // failed decode waits for a reader of the picture's own memory.
    bool KeepPicture(bool bReaderOnSource)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bEnded && !m_bDecoded)
            return false;
        m_bReaderOnSource = bReaderOnSource;
        return true;
    }

    // The follower's wait: at least nNeeded top rows decoded (or the whole picture), and the
    // picture held for reading until FollowerMade. -1 to stop: the decode failed or ended
    // short of the rows it reported, or the reader gave up.
    int WaitForDecodedRows(int nNeeded)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_nDecodedRows >= nNeeded || m_bEnded || m_bReaderEnded; });
        if (m_bReaderEnded || (m_bEnded && !m_bDecoded) || m_nDecodedRows < nNeeded)
            return -1;
        m_bReading = true;
        return m_nDecodedRows;
    }
    void FollowerMade(int nFinalRows)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bReading = false;
        m_nResultRows = nFinalRows;
        m_changed.notify_all();
    }
    // However the follower ends, the picture is no longer read and the encoder waits no more.
    void FollowerEnded()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bReading = false;
        m_bEffectEnded = true;
        m_changed.notify_all();
    }

    // The encoder's wait: how many top rows of the result are final, at least nNeeded unless
    // the follower has ended.
    int WaitForResultRows(int nNeeded)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_nResultRows >= nNeeded || m_bEffectEnded; });
        return m_nResultRows;
    }
    void ReaderEnded()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bReaderEnded = true;
        m_changed.notify_all();
    }
    int ResultRows()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nResultRows;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Picture m_picture;
    int m_nDecodedRows = 0;  // top rows done
    bool m_bEnded = false;
    bool m_bDecoded = false;
    int m_nResultRows = 0;  // top rows of the result final
    bool m_bEffectEnded = false;
    bool m_bReaderEnded = false;
    bool m_bReading = false;         // the follower reads the picture
    bool m_bReaderOnSource = false;  // the reader reads the picture's own memory
};

