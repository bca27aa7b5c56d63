/*
 * Drives the print preview and direct printing from outside, through the widgets a user would
 * click and the files that come out. A helper lays out a known three-page report, and the tests
 * check page movement, zoom, saving, closing and printing against it. Dialogs are replaced by a
 * recording fake where a test expects one, so a message or file question turns up as a string in a
 * list instead of blocking the run. PDFs go to a temporary folder and are read back page by page;
 * pages count from 1 there, but from 0 in the preview.
 */
#include "Fakes.h"
#include "PrintTestUtil.h"
#include "TestMain.h"
#include "printing/ReportDefinition.h"
#include "printing/ReportOutput.h"
#include "printing/ReportPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>

// The preview window and direct printing.
class TestReportOutput final : public QObject {
    Q_OBJECT

private:
    // Shared by the tests below, which keep apart by using different file names; QTemporaryDir
    // deletes the folder with its contents when the object goes.
    QTemporaryDir m_dir;

    // Lays out six detail rows that come to three pages. Two 100 mm detail bands fit between the
    // 12 mm header and the 10 mm footer of a 297 mm high A4 page (222 mm in all), while a third
    // would need 322 mm. Rows 1-2, 3-4 and 5-6 therefore share a page, and the tests rely on row 6
    // standing on page 3.
    static std::shared_ptr<Report> threePages()
    {
        ReportDefinition def;
        def.title = QStringLiteral("ทดสอบ");
        def.page.paperMm = PageSetup::a4();
        ReportBand& h = def.addBand(BandKind::PageHeader, 12);
        h.items << ReportItem::label(QStringLiteral("Title"), QRectF(0, 0, 190, 10), QStringLiteral("รายงานทดสอบ"),
                                     ReportFont{}.withSize(20).withBold(), Qt::AlignHCenter);
        ReportBand& d = def.addBand(BandKind::Detail, 100);
        d.items << ReportItem::data(QStringLiteral("Text"), QRectF(0, 0, 190, 10), QStringLiteral("t"), ReportFont{});
        // The frame starts where the text ends, at 10 mm, and stops at 95 mm, inside the 100 mm
        // band.
        d.items << ReportItem::frame(QStringLiteral("Box"), QRectF(0, 10, 190, 85));
        def.addBand(BandKind::PageFooter, 10).items
            << ReportItem::systemValue(QStringLiteral("Page"), QRectF(0, 0, 190, 8), SystemValue::PageNumber,
                                       ReportFont{}, QStringLiteral("หน้า "), Qt::AlignRight);
        ReportRowList rows;
        // The key t ties a row to the data item above; the number in the text tells on which page
        // the row landed.
        for (int i = 1; i <= 6; ++i)
            rows.append({{QStringLiteral("t"), QStringLiteral("แถวที่ %1").arg(i)}});
        return def.layOut(rows, nullptr);
    }

    // Looks for a control at any depth below w by type and object name, so those names have to
    // stay as the preview sets them. A control that is not found is recorded as a test failure
    // with its name as the text.
    template <typename T> static T* child(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(QLatin1String(name));
        if (!c)
            QTest::qFail(name, __FILE__, __LINE__);
        return c;
    }

private slots:
    // Moves through the pages by button, key and number box and checks that they stay in step. The
    // box counts from 1, so page index 1 shows there as 2.
    void navigation()
    {
        const std::shared_ptr<Report> r = threePages();
        QCOMPARE(r->pageCount(), 3);
        ReportPreview preview(r);
        preview.resize(800, 600);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QCOMPARE(preview.windowTitle(), QStringLiteral("ตัวอย่างก่อนพิมพ์ : ทดสอบ"));
        QCOMPARE(preview.currentPage(), 0);
        QCOMPARE(child<QLabel>(&preview, "PageCount")->text(), QStringLiteral("/ 3"));
        auto* next = child<QPushButton>(&preview, "NextPage");
        auto* previous = child<QPushButton>(&preview, "PreviousPage");
        auto* last = child<QPushButton>(&preview, "LastPage");
        auto* first = child<QPushButton>(&preview, "FirstPage");
        auto* box = child<QSpinBox>(&preview, "PageNumber");
        // Nothing comes before the first page, so both backward buttons are off; on the last page
        // the same holds for the forward pair.
        QVERIFY(!previous->isEnabled() && !first->isEnabled() && next->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(preview.currentPage(), 1);
        QCOMPARE(box->value(), 2);
        QTest::mouseClick(last, Qt::LeftButton);
        QCOMPARE(preview.currentPage(), 2);
        QVERIFY(!next->isEnabled() && !last->isEnabled());
        // Keys are sent to the preview itself, not to a button or the box. From index 2 one step
        // up gives 1; the two steps down must stop at 2 instead of running on to 3.
        QTest::keyClick(&preview, Qt::Key_PageUp);
        QCOMPARE(preview.currentPage(), 1);
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QCOMPARE(preview.currentPage(), 2);
        box->setValue(1);
        QCOMPARE(preview.currentPage(), 0);
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(preview.currentPage(), 0);
        // An optional picture for the eye: with the variable set to an existing folder,
        // preview.png is put there. It has no part in the result of the test.
        const QString shots = qEnvironmentVariable("KORVANE_PRINT_SHOTS");
        if (!shots.isEmpty())
            preview.grab().save(shots + QStringLiteral("/preview.png"));
    }

    // Compares the size of the page view with the visible part of the scroll area in each zoom
    // mode. The window is given a size and shown first, because the fitted sizes follow from it.
    void zoom()
    {
        ReportPreview preview(threePages());
        preview.resize(900, 700);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        auto* area = child<QScrollArea>(&preview, "PageArea");
        auto* view = child<QWidget>(&preview, "ReportPageView");
        auto* zoomBox = child<QComboBox>(&preview, "Zoom");
        // Fit width: the page fills the width of the view, and scrolls down.
        QCOMPARE(preview.zoomMode(), ReportPreview::Zoom::FitWidth);
        // Two pixels of slack allow for rounding. The height check holds because an upright A4
        // page about as wide as this 900 by 700 window is taller than the window.
        QVERIFY(qAbs(view->width() - area->viewport()->width()) <= 2);
        QVERIFY(view->height() > area->viewport()->height());
        // Whole page: all of it is seen.
        zoomBox->setCurrentIndex(1);
        QCOMPARE(preview.zoomMode(), ReportPreview::Zoom::FitPage);
        QVERIFY(view->height() <= area->viewport()->height() + 1);
        QVERIFY(view->width() <= area->viewport()->width() + 1);
        // Percentages of the real size.
        zoomBox->setCurrentIndex(zoomBox->findText(QStringLiteral("100%")));
        QCOMPARE(preview.zoomMode(), ReportPreview::Zoom::Percent);
        // At 100% an inch of paper takes one logical inch of screen: 96 pixels where logicalDpiX()
        // is 96, and 48 at the 50% checked last.
        QCOMPARE(preview.pixelsPerInch(), double(preview.logicalDpiX()));
        const int at100 = view->width();
        zoomBox->setCurrentIndex(zoomBox->findText(QStringLiteral("200%")));
        // 24 pixels of the view's width do not grow with the zoom, so they come off before
        // doubling. A view 824 wide at 100% has to be 1624 wide at 200%: 1624 - 24 = 1600 = 2 *
        // (824 - 24).
        QVERIFY(qAbs(view->width() - 24 - 2 * (at100 - 24)) <= 2);
        // A zoom set from code has to move the combo box along, just as a choice in the box sets
        // the zoom.
        preview.setZoom(ReportPreview::Zoom::Percent, 50);
        QCOMPARE(zoomBox->currentText(), QStringLiteral("50%"));
        QCOMPARE(preview.pixelsPerInch(), preview.logicalDpiX() / 2.0);
    }

    void saveAsPdf()
    {
        ReportPreview preview(threePages());
        const QString path = m_dir.filePath(QStringLiteral("preview.pdf"));
        QString error;
        QVERIFY(preview.saveAsPdf(path, &error));
        QVERIFY(PdfText::contains(path, QStringLiteral("แถวที่ 6"), 3));
        QVERIFY(PdfText::contains(path, QStringLiteral("หน้า 3"), 3));
        // The missing folder is not created on the way: saving returns false and fills in the
        // error text.
        QVERIFY(!preview.saveAsPdf(m_dir.filePath(QStringLiteral("missing/preview.pdf")), &error));
        QVERIFY(!error.isEmpty());
    }

    // The button asks for a file name through the dialogs; one typed without ".pdf" still gives a PDF
    // file, and a cancelled box writes nothing.
    void saveButtonAsksForTheFile()
    {
        // Declared before the preview, which gets a pointer to it, so that it is destroyed after
        // the preview.
        FakeDialogs dialogs;
        ReportPreview preview(threePages(), nullptr, &dialogs);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        const QString typed = m_dir.filePath(QStringLiteral("typed-name"));
        dialogs.answerSaveFile(typed);
        QTest::mouseClick(child<QPushButton>(&preview, "SavePdf"), Qt::LeftButton);
        // A single entry means that only the file question was shown: a successful save adds no
        // message.
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY2(dialogs.shown.first().startsWith(QStringLiteral("save: บันทึกเป็น PDF | ")),
                 qPrintable(dialogs.shown.first()));
        QVERIFY(dialogs.shown.first().endsWith(QStringLiteral(".pdf")));
        QVERIFY(PdfText::contains(typed + QStringLiteral(".pdf"), QStringLiteral("แถวที่ 6"), 3));
        // A folder that does not exist: the failure is told through the same dialogs.
        dialogs.clear();
        dialogs.answerSaveFile(m_dir.filePath(QStringLiteral("missing/x.pdf")));
        QTest::mouseClick(child<QPushButton>(&preview, "SavePdf"), Qt::LeftButton);
        // Entry 0 is the file question, entry 1 the error.
        QCOMPARE(dialogs.shown.size(), 2);
        QVERIFY(dialogs.shown.at(1).startsWith(QStringLiteral("error: ไม่สามารถบันทึกแฟ้ม PDF ได้")));
        dialogs.clear();
        dialogs.cancelSaveFile();
        QTest::mouseClick(child<QPushButton>(&preview, "SavePdf"), Qt::LeftButton);
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("report.pdf"))));
    }

    // With no printer set up, the print button says so at once instead of opening the print dialog.
    void printButtonWithoutPrinter()
    {
        // With a printer present the click would go on to the print dialog, which waits for a
        // user, so the test runs only where no printer is set up.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("a printer is set up on this machine");
        FakeDialogs dialogs;
        ReportPreview preview(threePages(), nullptr, &dialogs);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QTest::mouseClick(child<QPushButton>(&preview, "Print"), Qt::LeftButton);
        QCOMPARE(dialogs.shown, QStringList{QStringLiteral("info: ไม่พบเครื่องพิมพ์")});
    }

    // Checks that the open window alone keeps the report alive. A weak pointer watches the report
    // without owning it: it must still be valid while the window is open and expired once the
    // window is gone.
    void previewIsAChildOfTheMainWindowAndFreesTheReport()
    {
        QMdiArea area;
        area.resize(1000, 800);
        area.show();
        std::weak_ptr<const Report> weak;
        {
            // The pointer is moved into the call and its scope ends right after, so no owner is
            // left on the test's side.
            std::shared_ptr<Report> r = threePages();
            weak = r;
            ReportOutput::showPreview(&area, std::move(r));
        }
        QCOMPARE(area.subWindowList().size(), 1);
        QMdiSubWindow* sub = area.subWindowList().first();
        QVERIFY(qobject_cast<ReportPreview*>(sub->widget()));
        QVERIFY(!weak.expired());
        // It fills the work area without maximizing it, so windows opened after it keep their size.
        QVERIFY(!sub->isMaximized());
        QCOMPARE(sub->geometry(), area.viewport()->rect());
        // The QPointer turns null when the window is deleted. That may happen only once the event
        // loop runs again, so QTRY_VERIFY keeps the loop going until then or until its time is up.
        QPointer<QMdiSubWindow> guard(sub);
        QTest::mouseClick(child<QPushButton>(sub->widget(), "ClosePreview"), Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
        QVERIFY(weak.expired());
        // Nothing to show, or nowhere to show it: nothing happens.
        ReportOutput::showPreview(&area, nullptr);
        ReportOutput::showPreview(nullptr, threePages());
        QCOMPARE(area.subWindowList().size(), 0);
    }

    // The printer path (page layout, pages chosen in the print dialog) on Qt's own PDF printer.
    void printsOnAPrinter()
    {
        const std::shared_ptr<Report> r = threePages();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString all = m_dir.filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(all);
        QString error;
        QVERIFY(ReportOutput::printReport(*r, printer, &error));
        QVERIFY(PdfText::contains(all, QStringLiteral("แถวที่ 1"), 1));
        QVERIFY(PdfText::contains(all, QStringLiteral("หน้า 3"), 3));
        QPrinter part(QPrinter::HighResolution);
        part.setOutputFormat(QPrinter::PdfFormat);
        const QString two = m_dir.filePath(QStringLiteral("pages23.pdf"));
        part.setOutputFileName(two);
        // From and to count from 1, so 2 to 3 gives a file of two pages: its page 1 is report page
        // 2, its page 2 is report page 3, and reading a page 3 finds nothing.
        part.setPrintRange(QPrinter::PageRange);
        part.setFromTo(2, 3);
        QVERIFY(ReportOutput::printReport(*r, part, &error));
        QVERIFY(PdfText::contains(two, QStringLiteral("หน้า 2"), 1));
        QVERIFY(PdfText::contains(two, QStringLiteral("หน้า 3"), 2));
        QVERIFY(PdfText::read(two, 3).isEmpty());
    }

    void missingPrinterIsReportedAtOnce()
    {
        // Started before the first call and read after the last one, so the 10 seconds cover them
        // together.
        QElapsedTimer timer;
        timer.start();
        QString error;
        QVERIFY(!ReportOutput::printOn(QStringLiteral("no-such-printer-here"), threePages(), &error));
        QCOMPARE(error, QStringLiteral("ไม่พบเครื่องพิมพ์"));
        QVERIFY(!ReportOutput::printNow(nullptr, &error));
        // Where a default printer exists this call would really print, so it is made only without
        // one. The error is emptied first, so that the message must come from this call.
        if (QPrinterInfo::defaultPrinter().isNull()) {
            error.clear();
            QVERIFY(!ReportOutput::printNow(threePages(), &error));
            QCOMPARE(error, QStringLiteral("ไม่พบเครื่องพิมพ์"));
        }
        QVERIFY(timer.elapsed() < 10000);
    }
};

// A class with Q_OBJECT that is defined in a .cpp file needs its moc output included in the same
// file, after the class.
KORVANE_TEST_CLASS(TestReportOutput)
#include "test_output.moc"
