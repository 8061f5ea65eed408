// The batch tool's one rule for an integer argument.
#pragma once

// A whole decimal integer from nMin to nMax, optionally signed; anything else, an empty
// text or trailing characters included, is false.
bool ParseIntInRange(const char* pszText, long nMin, long nMax, long* pValue);
