// The program's resources as data: dialog templates and strings.
#pragma once

struct DialogTemplate;
struct MenuTemplate;

const DialogTemplate& LoadDialogTemplate(int nId);
const MenuTemplate& LoadMenuTemplate(int nId);
// Empty when there is no such string.
const char* LoadResString(int nId);
