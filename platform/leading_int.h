// The decimal number a text starts with, read as the dialogs read typed numbers.
#pragma once

#include <optional>
#include <string_view>

// Leading blanks (space, tab to carriage return), one optional sign, then digits; whatever
// follows is ignored and a value beyond an int saturates. Nothing when there is no digit.
std::optional<int> ReadLeadingInt(std::string_view text);
