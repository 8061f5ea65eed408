// A file name as messages print it, quoted the way GNU coreutils quotes names for a shell,
// so that a newline or a terminal control character in a name cannot forge or hide a line:
// 'a b.jpg', "it's.jpg", 'a'$'\n''b.jpg'.
#pragma once

#include <string>

// Quoted only when the name holds anything but letters, digits, UTF-8 and "%+,-./:=@_^".
std::string QuoteName(const std::string& strName);
// Always quoted, for a name inside a sentence: 'photo.jpg'.
std::string QuoteNameAlways(const std::string& strName);
