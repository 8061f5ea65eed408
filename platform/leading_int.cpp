/*
 * Scans the text once from the front, gathering the digits in a long long that is clamped to an
 * int at the end.
 */
#include "platform/leading_int.h"

#include <climits>

std::optional<int> ReadLeadingInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        bNegative = text[i++] == '-';
    const size_t nDigitsStart = i;
    // Reaches 21474836489 at most, as digits stop counting above 2147483648; negating it is
    // therefore in range and INT_MIN still reads exactly.
    long long nValue = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (nValue <= static_cast<long long>(INT_MAX) + 1)  // saturate instead of overflowing
            nValue = nValue * 10 + (text[i] - '0');
    if (i == nDigitsStart)
        return std::nullopt;
    nValue = bNegative ? -nValue : nValue;
    return static_cast<int>(nValue > INT_MAX ? INT_MAX : nValue < INT_MIN ? INT_MIN : nValue);
}
