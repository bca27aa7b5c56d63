// The main() of a logic test executable: fonts and images, but no widgets (it is built without them).
#include "TestMain.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    return TestMain::runAll(argc, argv, false);
}
