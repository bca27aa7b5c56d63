#pragma once

#include "ReportsFixture.h"
#include "reports/ReportsScreens.h"

#include <QTest>
#include <QWidget>

#include <memory>

// Opens the screen of a menu item of the reports on the office's session, shown and kept after closing.
template <typename T> std::unique_ptr<T> openReportScreen(ReportsOffice& o, const char* item)
{
    ScreenTable table;
    addReportsScreens(table);
    auto* w = qobject_cast<T*>(table.value(QString::fromLatin1(item)).create(o.t.ctx));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        QTest::qWait(20);
    return std::unique_ptr<T>(w);
}
