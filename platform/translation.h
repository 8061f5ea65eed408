// The program's texts are written in its own language, Japanese. Where the desktop prefers
// English they are looked up in the English translation the program embeds as the resource
// :/translations/en.qm; Qt's own dialogs follow the same choice.
#pragma once

#include <string>

class QString;

// The text as the window shows it: translated when a translation of it is installed.
QString AfxText(const char* pszText);
QString AfxText(const std::string& strText);
// The same for the captions and controls of dialog templates, translated on their own: a
// word on a fixed-size button may need a shorter rendering than in a label.
QString AfxTemplateText(const char* pszText);

// "en" or "ja": the first of the two in the desktop's preferred languages. A C or POSIX
// locale for messages means the program's own language, whatever LANGUAGE says (as gettext).
std::string AfxUiLanguage();

// After the application object: installs the translators for AfxUiLanguage(). They live as
// long as the application.
void AfxInstallTranslations();
