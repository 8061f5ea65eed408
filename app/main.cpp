#include <cstdio>

#include "platform/win_app.h"

int main(int argc, char** argv)
{
    // Qt would end the program with an abort and a core dump instead.
    if (!AfxHasDisplay(argc, argv)) {
        std::fputs("no display: Lumetto needs a graphical session; set DISPLAY or WAYLAND_DISPLAY\n", stderr);
        return 1;
    }
    return AfxWinMain(argc, argv);
}
