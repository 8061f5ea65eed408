// Hold to compare: the picture before the current effect in place of the result.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>

#include "picture/bitmap_holder.h"

class CImageEngine;
class QKeyEvent;

class CCompareView {
public:
    // What the comparison is drawn from and onto.
    class Host {
    public:
        // The preview area as last drawn (null before the first) and the picture's place in it.
        virtual const QImage& PreviewSurface() const = 0;
        virtual QRect PreviewRect() const = 0;
        // Draws a picture of the result's size where the preview draws the result.
        virtual void RenderPicture(const BITMAP& bm, QImage* pSurface) const = 0;
        virtual QFont LabelFont() const = 0;
        virtual void RepaintPreview() = 0;

    protected:
        ~Host() = default;
    };

    CCompareView(const CImageEngine& engine, Host& host) : m_engine(engine), m_host(host) {}

    // The left button held on the preview, or let go anywhere.
    void SetButton(bool bDown);
    // True when the key was the compare key: no control takes it.
    bool TakeKey(const QKeyEvent& key);
    // A release outside the window never arrives: leaving it ends the comparison.
    void WindowLeft();
    // The preview shows another region or scale: what is compared follows it.
    void ViewChanged();
    bool IsComparing() const { return m_bComparing; }
    // What the preview area shows while comparing.
    const QImage& Surface() const { return m_surface; }

private:
    void Update();

    const CImageEngine& m_engine;
    Host& m_host;
    bool m_bButton = false;
    bool m_bKey = false;
    bool m_bComparing = false;
    QImage m_surface;
};
