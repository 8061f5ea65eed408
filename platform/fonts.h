// Stand-ins for the Windows dialog fonts; call once after the Qt application exists.
#pragma once

void AfxPrepareFonts();
