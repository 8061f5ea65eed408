/*
 * Turns the window's size into a short text and back, and keeps that text in the profile store.
 * Parsing eats a view of the text from the front: width, "x", height, and then nothing or the
 * maximized mark.
 */
#include "settings/window_size.h"

#include <charconv>

#include "settings/profile_store.h"
#include "settings/settings_store.h"

namespace {

constexpr int kLargest = 100000;
// The leading space belongs to the mark: "800x600 maximized" leaves exactly this after the height,
// and StoreWindowSize appends it as it stands.
constexpr std::string_view kMaximized = " maximized";

// A whole number of 1 to kLargest at the start of strText, which it leaves after the number.
std::optional<int> TakeSize(std::string_view& strText)
{
    int nValue = 0;
    const auto [pEnd, error] = std::from_chars(strText.data(), strText.data() + strText.size(), nValue);
    // from_chars reports a number too large for int as an error. It does accept a minus sign, so
    // "-5" is read and then refused by the range check.
    if (error != std::errc() || pEnd == strText.data() || nValue < 1 || nValue > kLargest)
        return std::nullopt;
    strText.remove_prefix(static_cast<size_t>(pEnd - strText.data()));
    return nValue;
}

}  // namespace

std::optional<WindowSize> ParseWindowSize(const std::string& strStored)
{
    std::string_view strText = strStored;
    WindowSize size;
    const std::optional<int> nWidth = TakeSize(strText);
    if (!nWidth || strText.empty() || strText.front() != 'x')
        return std::nullopt;
    strText.remove_prefix(1);
    const std::optional<int> nHeight = TakeSize(strText);
    if (!nHeight)
        return std::nullopt;
    size.nWidth = *nWidth;
    size.nHeight = *nHeight;
    if (strText == kMaximized)
        size.bMaximized = true;
    else if (!strText.empty())
        return std::nullopt;
    // Reached only when the whole text was used up, so "800x600 " with a trailing space gives
    // nothing.
    return size;
}

std::optional<WindowSize> LoadWindowSize(CProfileStore& store)
{
    // A missing entry comes back as empty text, which fails at the width and so gives no size.
    return ParseWindowSize(store.GetProfileString(kSettingsSection, kWindowSizeKey, ""));
}

void StoreWindowSize(CProfileStore& store, const WindowSize& size)
{
    std::string strText = std::to_string(size.nWidth) + "x" + std::to_string(size.nHeight);
    if (size.bMaximized)
        strText += kMaximized;
    store.WriteProfileString(kSettingsSection, kWindowSizeKey, strText);
}
