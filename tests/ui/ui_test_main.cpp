// One program for the window's test classes: the first argument picks the class, the rest
// go to Qt Test.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/ui/test_registry.h"

namespace {

std::map<std::string, UiTestRun>& UiTests()
{
    static std::map<std::string, UiTestRun> tests;
    return tests;
}

}  // namespace

bool RegisterUiTest(const char* pszName, UiTestRun run)
{
    return UiTests().emplace(pszName, run).second;
}

int main(int argc, char** argv)
{
    const auto it = argc >= 2 ? UiTests().find(argv[1]) : UiTests().end();
    if (it == UiTests().end()) {
        std::fputs("usage: test_ui NAME [Qt Test options]; NAME is one of:", stderr);
        for (const auto& [strName, run] : UiTests())
            std::fprintf(stderr, " %s", strName.c_str());
        std::fputs("\n", stderr);
        return 2;
    }
    // Qt Test reads the program's name and its own options: the class name is taken away.
    std::vector<char*> args(argv, argv + argc + 1);
    args.erase(args.begin() + 1);
    return it->second(argc - 1, args.data());
}
