// The effect table as the manual page and the bash completion list it.
#pragma once

#include <string>

// ".BR sharp [:\fIDEPTH\fR]," one a line, the last ending in a full stop.
std::string ManPageEffectList();
// "sharp: pencil: soft ...": a name that takes values is followed by its colon.
std::string CompletionEffectWords();
// The text with @EFFECT_LIST@ (a line of its own) and @EFFECT_WORDS@ filled in.
std::string FillEffectLists(const std::string& strText);
