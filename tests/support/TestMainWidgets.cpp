// The main() of a test executable whose tests drive widgets.
#include "TestMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return TestMain::runAll(argc, argv, true);
}
