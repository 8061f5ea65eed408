/*
 * Turns a file name into text quoted for a shell. Both public functions go through Quote, which
 * scans the name once to choose a form: unchanged, inside double quotes, or pieced together in a
 * second pass from '...' runs, \' and $'...' escapes. Both passes ask Utf8Length about bytes from
 * 0x80 up, so they agree on which ones need an escape.
 */
#include "files/quote_name.h"

#include <cstdint>
#include <cstring>

namespace {

bool IsPlainAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("%+,-./:=@_^", c) != nullptr;
}

// The length of a printable UTF-8 character of two or more bytes at p, or 0: a stray or
// overlong byte, or a C1 control, is printed as an escape instead.
size_t Utf8Length(const std::string& strText, size_t i)
{
    const auto c = static_cast<unsigned char>(strText[i]);
    size_t nLength = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (nLength == 0 || i + nLength > strText.size())
        return 0;
    // Keeps the lead byte's payload bits: mask 0x1F, 0x0F or 0x07 for two, three or four bytes. C3
    // A9 starts with 3, then 3 << 6 | 0x29 gives 0xE9.
    uint32_t nCode = c & (0x7F >> nLength);
    for (size_t n = 1; n < nLength; ++n) {
        const auto next = static_cast<unsigned char>(strText[i + n]);
        if ((next & 0xC0) != 0x80)
            return 0;
        nCode = nCode << 6 | (next & 0x3F);
    }
    // The smallest code for each length, indexed by that length: E0 80 80 decodes to 0, below
    // 0x800, and is refused as overlong.
    const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (nCode < kSmallest[nLength] || nCode > 0x10FFFF || (nCode >= 0xD800 && nCode <= 0xDFFF) ||
        (nCode >= 0x80 && nCode <= 0x9F))
        return 0;
    return nLength;
}

// A byte that cannot be shown as it is, in the form $'...' takes.
std::string Escaped(unsigned char c)
{
    switch (c) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: break;
    }
    // Three octal digits whatever the value: 0x1B gives \033 and 0xFF gives \377.
    const char kOctal[] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7))};
    return std::string(kOctal, 4);
}

std::string Quote(const std::string& strName, bool bAlways)
{
    bool bPlain = !strName.empty();
    bool bEscapes = false;
    for (size_t i = 0; i < strName.size(); ++i) {
        const auto c = static_cast<unsigned char>(strName[i]);
        if (c >= 0x80) {
            const size_t nLength = Utf8Length(strName, i);
            bEscapes |= nLength == 0;
            i += nLength ? nLength - 1 : 0;
        } else if (c < 0x20 || c == 0x7F) {
            bEscapes = true;
        } else if (!IsPlainAscii(c)) {
            bPlain = false;
        }
    }
    if (bPlain && !bEscapes && !bAlways)
        return strName;
    // A single quote among harmless characters reads best inside double quotes.
    if (!bEscapes && strName.find('\'') != std::string::npos &&
        strName.find_first_of("\"$`\\!") == std::string::npos)
        return '"' + strName + '"';

    std::string strQuoted;
    bool bOpen = false;  // inside '...'
    for (size_t i = 0; i < strName.size(); ++i) {
        const auto c = static_cast<unsigned char>(strName[i]);
        const size_t nLength = c >= 0x80 ? Utf8Length(strName, i) : (c < 0x20 || c == 0x7F) ? 0 : 1;
        if (nLength == 0) {
            // An open '...' is closed first, and neighbouring unprintable bytes share one $'...':
            // a, newline, b becomes 'a'$'\n''b'.
            strQuoted += bOpen ? "'$'" : "$'";
            for (; i < strName.size(); ++i) {
                const auto e = static_cast<unsigned char>(strName[i]);
                if ((e >= 0x80 ? Utf8Length(strName, i) : (e < 0x20 || e == 0x7F) ? 0 : 1) != 0)
                    break;
                strQuoted += Escaped(e);
            }
            // The outer loop's ++i then lands on the character that ended the run.
            --i;
            strQuoted += '\'';
            bOpen = false;
            continue;
        }
        if (c == '\'') {
            // Nothing can be escaped inside '...', so the quote is closed, \' stands outside it,
            // and the next printable character opens a new one: a'b$ becomes 'a'\''b$'.
            strQuoted += bOpen ? "'\\'" : "\\'";
            bOpen = false;
            continue;
        }
        if (!bOpen)
            strQuoted += '\'';
        bOpen = true;
        strQuoted.append(strName, i, nLength);
        i += nLength - 1;
    }
    if (bOpen)
        strQuoted += '\'';
    return strQuoted.empty() ? "''" : strQuoted;
}

}  // namespace

std::string QuoteName(const std::string& strName)
{
    return Quote(strName, false);
}

std::string QuoteNameAlways(const std::string& strName)
{
    return Quote(strName, true);
}
