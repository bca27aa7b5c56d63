#pragma once

// One test executable per folder may hold several test classes, one per source file. Each file ends
// with KORVANE_TEST_CLASS(ClassName); the folder's executable uses KORVANE_TEST_MAIN() in one file
// (or links TestMain.cpp) and runs every class. Arguments after the program name go to QTest as usual;
// "-class Name" runs only that class.

#include <QObject>

#include <functional>
#include <vector>

namespace TestMain {
using Factory = std::function<QObject*()>;
struct Entry {
    const char* name;
    Factory make;
};
std::vector<Entry>& registry();
struct Registrar {
    Registrar(const char* name, Factory make) { registry().push_back({name, std::move(make)}); }
};
// Runs every registered class (or the one named by -class); returns the number of failed classes.
int runAll(int argc, char** argv, bool gui);
} // namespace TestMain

#define KORVANE_TEST_CLASS(ClassName)                                                                                  \
    static TestMain::Registrar korvaneRegistrar##ClassName(#ClassName, [] { return new ClassName; });
