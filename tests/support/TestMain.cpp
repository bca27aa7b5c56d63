#include "TestMain.h"
#include "common/Paths.h"

#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>

namespace TestMain {

std::vector<Entry>& registry()
{
    static std::vector<Entry> entries;
    return entries;
}

int runAll(int argc, char** argv, bool)
{
    setSettingsOwner(); // as the program does
    // Take "-class Name" out before handing the rest to QTest.
    std::vector<char*> args;
    const char* only = nullptr;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-class") == 0 && i + 1 < argc) {
            only = argv[++i];
            continue;
        }
        args.push_back(argv[i]);
    }
    int failed = 0;
    bool ran = false;
    for (const Entry& e : registry()) {
        if (only && std::strcmp(only, e.name) != 0)
            continue;
        ran = true;
        std::unique_ptr<QObject> test(e.make());
        if (QTest::qExec(test.get(), int(args.size()), args.data()) != 0)
            ++failed;
    }
    // A class name that names no class runs nothing: that is a failure, not a pass.
    if (only && !ran) {
        std::fprintf(stderr, "no test class %s in this executable\n", only);
        return 1;
    }
    return failed;
}

} // namespace TestMain
