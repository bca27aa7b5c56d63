#pragma once

#include <QTest>

// The four forms a bank's file comes in, as a data table: UTF-8 or TIS-620, LF or CRLF.
inline void addFileForms()
{
    QTest::addColumn<bool>("tis620");
    QTest::addColumn<bool>("crlf");
    QTest::newRow("UTF-8, LF") << false << false;
    QTest::newRow("UTF-8, CRLF") << false << true;
    QTest::newRow("TIS-620, LF") << true << false;
    QTest::newRow("TIS-620, CRLF") << true << true;
}
