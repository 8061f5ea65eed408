#include <cstdio>
#include <cstring>

#include "platform/win_app.h"

int main(int argc, char** argv)
{
    // Answered before Qt starts, so that they need no display.
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: Lumetto [FILE.jpg | file:///PATH/FILE.jpg]");
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("Lumetto " LUMETTO_VERSION);
        return 0;
    }
    // Qt would end the program with an abort and a core dump instead.
    if (!AfxHasDisplay(argc, argv)) {
        std::fputs("no display: Lumetto needs a graphical session; set DISPLAY or WAYLAND_DISPLAY\n", stderr);
        return 1;
    }
    return AfxWinMain(argc, argv);
}
