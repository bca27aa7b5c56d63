/*
 * Opens the dialogs that AppDialogs shows, plus two toolkit dialogs and menus built directly, and
 * checks that their captions are Thai and that message and input boxes are wide enough for their
 * titles. A modal call blocks the test, so each test first queues a callback with whenBoxOpens and
 * then calls the dialog function. The callback runs inside the box's own event loop, copies what
 * it sees into the test's locals and closes the box. Only then does the call return, and the test
 * compares the copies. The translation goes in once, before the first test.
 */
#include "TestMain.h"
#include "app/AppSeams.h"
#include "app/Translation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `look` on the box the seam opens, once it is up, then closes it with `close`.
void whenBoxOpens(const std::function<void(QWidget*)>& look)
{
    // The timer must be queued before the blocking call, since nothing after that call runs until
    // the box closes. `look` is captured by value because this function returns before the timer
    // fires.
    QTimer::singleShot(0, [look] {
        QWidget* box = nullptr;
        // Polls while events are processed, as the box may not be up at the first tick. On a
        // timeout the macro returns from the lambda, so `look` never gets a null box.
        QTRY_VERIFY((box = QApplication::activeModalWidget()) != nullptr);
        look(box);
    });
}

QStringList buttonTexts(QWidget* box)
{
    QStringList texts;
    // Hidden buttons and those with only an icon are left out, so the list holds just the captions
    // a user can read.
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->isVisible() && !b->text().isEmpty())
            texts.append(b->text());
    // Button order differs between platforms; sorting lets a test compare with one fixed list. The
    // order is by character code, not by Thai dictionary rules.
    texts.sort();
    return texts;
}

QAbstractButton* buttonNamed(QWidget* box, const QString& text)
{
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text() == text)
            return b;
    // Callers test for null and close the box instead, so a missing caption fails a check rather
    // than leaving the test blocked in the box.
    return nullptr;
}

QString labelText(QWidget* box, const char* name)
{
    auto* label = box->findChild<QLabel*>(QString::fromLatin1(name));
    // A missing label gives a text such as "<no lookInLabel>", so the failed comparison names the
    // label.
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

} // namespace

// The toolkit's own boxes, as the program shows them through its seams, speak Thai.
class TestThaiDialogs final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void questionBox();
    void messageAndInputBoxes();
    void boxesShowTheirWholeTitle();
    void saveFileDialog();
    void printDialog();
    void contextMenus();
};

void TestThaiDialogs::initTestCase()
{
    // Qt Test runs initTestCase before the other slots, which all compare against Thai captions.
    QVERIFY(Translation::installThai(*qApp));
    QVERIFY(Translation::installThai(*qApp)); // once only, however often it is asked
}

void TestThaiDialogs::questionBox()
{
    AppDialogs dialogs;
    QStringList seen;
    whenBoxOpens([&seen](QWidget* box) {
        seen = buttonTexts(box);
        if (QAbstractButton* no = buttonNamed(box, QStringLiteral("ไม่ใช่")))
            no->click();
        else
            box->close();
    });
    QVERIFY(!dialogs.confirm(QStringLiteral("ต้องการลบข้อมูลนี้ ?")));
    // Sorted order: ใ (U+0E43) comes before ไ (U+0E44), so Yes stands first whatever the layout.
    QCOMPARE(seen, (QStringList{QStringLiteral("ใช่"), QStringLiteral("ไม่ใช่")}));
    whenBoxOpens([](QWidget* box) {
        if (QAbstractButton* yes = buttonNamed(box, QStringLiteral("ใช่")))
            yes->click();
        else
            box->close();
    });
    QVERIFY(dialogs.confirm(QStringLiteral("ต้องการลบข้อมูลนี้ ?")));
}

void TestThaiDialogs::messageAndInputBoxes()
{
    AppDialogs dialogs;
    QStringList info;
    whenBoxOpens([&info](QWidget* box) {
        info = buttonTexts(box);
        qobject_cast<QMessageBox*>(box)->accept();
    });
    dialogs.info(QStringLiteral("เสร็จแล้ว ..."));
    QCOMPARE(info, QStringList{QStringLiteral("ตกลง")});

    QStringList input;
    whenBoxOpens([&input](QWidget* box) {
        input = buttonTexts(box);
        // The text has to be in the field before accept(), which ends the box; the caller then
        // gets "12" back.
        box->findChild<QLineEdit*>()->setText(QStringLiteral("12"));
        qobject_cast<QDialog*>(box)->accept();
    });
    QCOMPARE(dialogs.input(QStringLiteral("หน้า"), QStringLiteral("หน้าที่"), QString()), std::optional<QString>("12"));
    QCOMPARE(input, (QStringList{QStringLiteral("ตกลง"), QStringLiteral("ยกเลิก")}));
}

// A box with a short message is still wide enough for its title in a title bar's bold type beside the
// icon and the three frame buttons, so that the window manager does not cut the title short.
void TestThaiDialogs::boxesShowTheirWholeTitle()
{
    AppDialogs dialogs;
    QFont bar = QApplication::font("QMdiSubWindowTitleBar");
    bar.setBold(true);
    QStringList narrow;
    int looked = 0;
    const auto look = [&narrow, &bar, &looked](QWidget* box) {
        ++looked;
        // Four places of 28 pixels beside the title make 112, so a title 200 pixels wide needs a
        // box of at least 312.
        const int needed = QFontMetrics(bar).horizontalAdvance(box->windowTitle()) + 4 * 28;
        if (box->width() < needed)
            narrow << QStringLiteral("%1: %2 < %3").arg(box->windowTitle()).arg(box->width()).arg(needed);
    };
    // The input box's title is the caller's, often longer than its prompt and field.
    const QString longTitle = QStringLiteral("พิมพ์ใบแจ้งหนี้ตั้งแต่หน้าที่กำหนดจนถึงหน้าสุดท้าย");
    const QList<std::function<void()>> boxes{
        [&dialogs] { dialogs.info(QStringLiteral("ok")); },
        [&dialogs] { dialogs.error(QStringLiteral("x")); },
        [&dialogs] { dialogs.confirm(QStringLiteral("?")); },
        [&dialogs, &longTitle] { dialogs.input(longTitle, QStringLiteral("หน้า"), QString()); },
        [&dialogs] { dialogs.choose(QStringLiteral("?"), {QStringLiteral("ก")}); },
    };
    for (const std::function<void()>& open : boxes) {
        whenBoxOpens([&look](QWidget* box) {
            look(box);
            // done() belongs to QDialog, so one callback closes message boxes and input boxes
            // alike; the result does not matter here.
            qobject_cast<QDialog*>(box)->done(0);
        });
        open();
    }
    // Without this count, a box that never appeared would leave `narrow` empty and the width check
    // would pass unproved.
    QCOMPARE(looked, 5);
    QVERIFY2(narrow.isEmpty(), qPrintable(narrow.join('\n')));
}

void TestThaiDialogs::saveFileDialog()
{
    QTemporaryDir dir;
    // The folder is new and empty, so accepting this name meets no existing file and raises no
    // overwrite question.
    const QString target = QDir(dir.path()).filePath(QStringLiteral("pay.csv"));
    AppDialogs dialogs;
    bool nonNative = false;
    QStringList labels;
    QStringList buttons;
    whenBoxOpens([&](QWidget* box) {
        auto* fd = qobject_cast<QFileDialog*>(box);
        QVERIFY(fd);
        // Only Qt's own dialog is built from the child labels and buttons read below; a native one
        // would not have them.
        nonNative = fd->testOption(QFileDialog::DontUseNativeDialog);
        labels =
            QStringList{labelText(fd, "lookInLabel"), labelText(fd, "fileNameLabel"), labelText(fd, "fileTypeLabel")};
        // The search is limited to the button box, as the dialog has other buttons outside it.
        buttons = fd->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                      ? buttonTexts(fd->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
                      : QStringList();
        fd->selectFile(target);
        // QFileDialog declares accept() protected. Calling it through QDialog, where it is public,
        // still runs the file dialog's override because the method is virtual.
        static_cast<QDialog*>(fd)->accept();
    });
    const std::optional<QString> chosen =
        dialogs.saveFileName(QStringLiteral("Export to CSV"), QDir(dir.path()).filePath("pay.csv"), "CSV (*.csv)");
    QVERIFY(nonNative);
    QCOMPARE(labels, (QStringList{QStringLiteral("ค้นหาใน:"), QStringLiteral("ชื่อแฟ้ม:"), QStringLiteral("ชนิดแฟ้ม:")}));
    QCOMPARE(buttons, (QStringList{QStringLiteral("บันทึก"), QStringLiteral("ยกเลิก")}));
    QCOMPARE(chosen, std::optional<QString>(target));
    // The list's column titles too.
    QFileDialog open(nullptr, QStringLiteral("เปิด"), dir.path());
    // Set before the model is looked up, since the widgets and their model belong to the
    // non-native dialog.
    open.setOption(QFileDialog::DontUseNativeDialog);
    QAbstractItemModel* model = open.findChild<QAbstractItemModel*>(QStringLiteral("qt_filesystem_model"));
    QVERIFY(model);
    // Columns 0, 1 and 3 are name, size and modification date; column 2, the type, is not checked.
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ชื่อ"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("ขนาด"));
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("วันที่แก้ไข"));
}

void TestThaiDialogs::printDialog()
{
    AppDialogs dialogs;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QStringList buttons;
    QString title;
    whenBoxOpens([&](QWidget* box) {
        title = box->windowTitle();
        buttons = buttonTexts(box);
        qobject_cast<QDialog*>(box)->reject();
    });
    // Rejecting the dialog must come back as false.
    QVERIFY(!dialogs.printSetup(printer, 3));
    QCOMPARE(title, QStringLiteral("พิมพ์"));
    // Checked with contains() because the dialog may show further buttons; a failure prints the
    // captions found.
    QVERIFY2(buttons.contains(QStringLiteral("พิมพ์")), qPrintable(buttons.join(QLatin1Char(','))));
    QVERIFY2(buttons.contains(QStringLiteral("ยกเลิก")), qPrintable(buttons.join(QLatin1Char(','))));
    QVERIFY2(buttons.contains(QStringLiteral("ตัวเลือก >>")), qPrintable(buttons.join(QLatin1Char(','))));
}

void TestThaiDialogs::contextMenus()
{
    // The right-click menus of entry fields and of the read-only texts.
    QLineEdit edit;
    // The caller owns the menu that createStandardContextMenu() returns. Declared after `edit`, it
    // is destroyed before it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    // An action's text may carry its shortcut after a tab, so "คัดลอก\tCtrl+C" is cut to "คัดลอก"
    // before comparing.
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            texts.append(a->text().section(QLatin1Char('\t'), 0, 0));
    for (const char* thai : {"เลิกทำ", "ทำซ้ำ", "ตัด", "คัดลอก", "วาง", "ลบ", "เลือกทั้งหมด"})
        QVERIFY2(texts.contains(QString::fromUtf8(thai)), thai);
    QPlainTextEdit memo;
    memo.setReadOnly(true);
    std::unique_ptr<QMenu> memoMenu(memo.createStandardContextMenu());
    QStringList memoTexts;
    for (QAction* a : memoMenu->actions())
        memoTexts.append(a->text().section(QLatin1Char('\t'), 0, 0));
    // A read-only text offers no cut, paste or undo, so only copy and select all are looked for.
    QVERIFY(memoTexts.contains(QStringLiteral("คัดลอก")));
    QVERIFY(memoTexts.contains(QStringLiteral("เลือกทั้งหมด")));
}

KORVANE_TEST_CLASS(TestThaiDialogs)
#include "test_thai_dialogs.moc"
