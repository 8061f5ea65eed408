// Writes a test JPEG for the smoke test: lumetto_write_jpeg PATH WIDTH HEIGHT
#include <cstdlib>

#include "tests/support/test_files.h"

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    return WriteTestJpeg(argv[1], std::atoi(argv[2]), std::atoi(argv[3])) ? 0 : 1;
}
