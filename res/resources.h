// The program's resources as data: dialog templates, strings and version texts.
#pragma once

struct DialogTemplate;

const DialogTemplate& LoadDialogTemplate(int nId);
// Empty when there is no such string.
const char* LoadResString(int nId);

// Version information.
inline constexpr const char* kProductName = "るめっと";
inline constexpr const char* kFileDescription = "写真レタッチツール";
inline constexpr const char* kComments = "簡易写真レタッチツール";
inline constexpr const char* kFileVersion = "1, 0, 6, 0";
inline constexpr const char* kProductVersion = "1, 0, 6, 0";
inline constexpr const char* kCompanyName = "Lumetto project";
inline constexpr const char* kLegalCopyright = "Copyright (C) Lumetto project";
