// Build step: fills the effect lists into the manual page or the completion.
// lumetto_effect_lists TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/effect_lists.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumetto_effect_lists TEMPLATE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << FillEffectLists(text.str());
    out.close();
    if (!in || !out) {
        std::fprintf(stderr, "lumetto_effect_lists: cannot make %s from %s\n", argv[2], argv[1]);
        return 1;
    }
    return 0;
}
