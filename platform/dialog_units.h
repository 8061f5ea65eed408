// Dialog units to pixels, from the dialog font as the Windows dialog manager measures it.
#pragma once

class QFont;
class QRect;

struct DialogBaseUnits {
    int cx;  // average character width
    int cy;  // character height
};

DialogBaseUnits MeasureDialogBaseUnits(const QFont& font);
// x and width in quarters of cx, y and height in eighths of cy, rounded.
QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy);
