// The window's size as the user left it, stored beside the 22 values under a key of its
// own: "WIDTHxHEIGHT" in logical pixels, with " maximized" when it was. Missing or unreadable:
// the window opens at its template's size.
#pragma once

#include <optional>
#include <string>

class CProfileStore;

struct WindowSize {
    int nWidth = 0;
    int nHeight = 0;
    bool bMaximized = false;
};

inline constexpr const char* kWindowSizeKey = "WindowSize";

std::optional<WindowSize> LoadWindowSize(CProfileStore& store);
void StoreWindowSize(CProfileStore& store, const WindowSize& size);
// The stored text read back; nothing for anything else than the form above with sizes of
// 1 to 100000.
std::optional<WindowSize> ParseWindowSize(const std::string& strText);
