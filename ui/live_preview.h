// The preview following a dragged thumb, one pass per position shown.
#pragma once

#include "platform/win_types.h"

class CLivePreview {
public:
    // What a pass needs of the window.
    class Host {
    public:
        // Asks for OnPass once the messages queued before it are handled.
        virtual void PostLivePass() = 0;
        // The row's position into the engine and the settings, as a release takes it.
        virtual void TakeSliderPosition(int nRow) = 0;
        // Reprocesses and paints at once; false when there is no picture.
        virtual bool PaintPassNow() = 0;

    protected:
        ~Host() = default;
    };

    explicit CLivePreview(Host& host) : m_host(host) {}

    // The thumb of row nRow moved while held.
    void OnThumbTrack(int nRow);
    LRESULT OnPass();
    // The row's position was taken some other way (a release): no pass needs it any more.
    void PositionTaken(int nRow);
    // Passes drawn while a thumb was dragged, since the window was made.
    int FrameCount() const { return m_nFrames; }

private:
    Host& m_host;
    int m_nRow = -1;  // the dragged row whose latest position waits for a pass
    bool m_bPosted = false;
    int m_nFrames = 0;
};
