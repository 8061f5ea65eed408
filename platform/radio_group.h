// A group of automatic radio buttons as a dialog keyboard knows it: one Tab stop (the
// checked button, or the first when none is) and the arrow keys moving within the group.
#pragma once

class QButtonGroup;

// Call once the group holds its buttons, in tab order.
void MakeOneTabStop(QButtonGroup* pGroup);
