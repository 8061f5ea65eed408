// The program's resources as data: dialog templates and strings.
#pragma once

struct DialogTemplate;

const DialogTemplate& LoadDialogTemplate(int nId);
// Empty when there is no such string.
const char* LoadResString(int nId);
