/*
 * Scans the program's sources for help video names and checks that each is made by
 * scripts/make-help and linked from the manual page. A second test reads the step lists in
 * scripts/help-steps and compares their menu lines with mainMenuDefinition(). Both are data
 * driven: the _data slot finds the names or files on disk and makes one row for each, and the slot
 * of the same name checks that row. All paths start from KORVANE_SOURCE_DIR, so the tests need the
 * source tree and bash.
 */
#include "TestMain.h"
#include "app/MainMenu.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The help videos: every help name a screen opens is made by scripts/make-help and its page is linked
// from the manual, and each step list opens its screen through an item the main menu really has.
class TestHelpVideos : public QObject {
    Q_OBJECT

    static QString sourceDir() { return QStringLiteral(KORVANE_SOURCE_DIR); }

    // The help names (vl_*.mp4) written anywhere in the program's sources, with a file that names each.
    static QMap<QString, QString> helpNamesInSources()
    {
        // Keyed by name: when several files name the same video, the last one read replaces the
        // earlier, so a failure reports one place and not all of them.
        QMap<QString, QString> names;
        static const QRegularExpression name(QStringLiteral("\\bvl_[a-z0-9_]+\\.mp4\\b"));
        for (const QString& folder : {QStringLiteral("src"), QStringLiteral("tools")}) {
            QDirIterator it(QDir(sourceDir()).filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QString text = QString::fromUtf8(file.readAll());
                // chopped(4) takes off ".mp4", so "vl_start.mp4" is stored as "vl_start", the form
                // the script's list and the page links are compared in.
                for (const QRegularExpressionMatch& m : name.globalMatch(text))
                    names.insert(m.captured().chopped(4), QDir(sourceDir()).relativeFilePath(file.fileName()));
            }
        }
        return names;
    }

    // What `scripts/make-help --list` says it makes.
    static QStringList madeByScript()
    {
        QProcess list;
        list.start(QStringLiteral("bash"),
                   {QDir(sourceDir()).filePath(QStringLiteral("scripts/make-help")), QStringLiteral("--list")});
        // A script that can't start, runs past 30 seconds or exits with an error gives an empty
        // list, so every name then fails as not made.
        if (!list.waitForFinished(30000) || list.exitCode() != 0)
            return {};
        return QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void everyHelpNameIsMade_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("source");
        // Two known names are required below, so a scan that reads the wrong folder or matches
        // nothing fails here instead of leaving an empty table.
        const QMap<QString, QString> names = helpNamesInSources();
        // The overview video of the menu and the residents' registry are named in the sources today.
        QVERIFY(names.contains(QStringLiteral("vl_start")));
        QVERIFY(names.contains(QStringLiteral("vl_ref_cust")));
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
    }
    void everyHelpNameIsMade()
    {
        QFETCH(QString, name);
        QFETCH(QString, source);
        // Static, so the script runs once and its list serves all the rows.
        static const QStringList made = madeByScript();
        QVERIFY2(made.contains(name), qPrintable(source + QStringLiteral(" opens ") + name +
                                                 QStringLiteral(".mp4, which scripts/make-help does not make")));
        // Its page is in the manual's list of help pages.
        QFile manual(QDir(sourceDir()).filePath(QStringLiteral("tools/help/HB_korvane20.html")));
        QVERIFY(manual.open(QIODevice::ReadOnly));
        // For vl_start the manual must hold href="help_korvane/vl_start.html", quotes included.
        const QString link = QStringLiteral("href=\"help_korvane/%1.html\"").arg(name);
        QVERIFY2(QString::fromUtf8(manual.readAll()).contains(link), qPrintable(link));
    }

    void stepListsOpenRealMenuItems_data()
    {
        QTest::addColumn<QString>("file");
        const QDir steps(QDir(sourceDir()).filePath(QStringLiteral("scripts/help-steps")));
        const QStringList files = steps.entryList({QStringLiteral("vl_*.steps")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString& f : files)
            QTest::newRow(qPrintable(f)) << steps.filePath(f);
    }
    void stepListsOpenRealMenuItems()
    {
        QFETCH(QString, file);
        // Menu names and item names go into one set; fields 1 and 2 of a menu line are both looked
        // up in it.
        QSet<QString> items;
        for (const MainMenuDef& menu : mainMenuDefinition()) {
            items.insert(menu.name);
            for (const MainMenuItem& item : menu.items)
                items.insert(item.name);
        }
        QFile steps(file);
        QVERIFY(steps.open(QIODevice::ReadOnly | QIODevice::Text));
        int menus = 0;
        int captions = 0;
        bool recorded = false;
        for (const QString& line : QString::fromUtf8(steps.readAll()).split(QLatin1Char('\n'))) {
            // Fields are parted by "|", the first being the command. value() gives an empty string
            // past the end, so blank or short lines match no command and are passed over.
            const QStringList f = line.split(QLatin1Char('|'));
            if (f.value(0) == QLatin1String("record"))
                recorded = true;
            if (f.value(0) == QLatin1String("say"))
                ++captions;
            if (f.value(0) == QLatin1String("menu")) {
                ++menus;
                QVERIFY2(items.contains(f.value(1)) && items.contains(f.value(2)), qPrintable(line));
            }
        }
        // A list must start the recording, open at least one menu item and show two or more
        // captions.
        QVERIFY2(recorded, "the list never starts the recording");
        QVERIFY(menus > 0);
        QVERIFY(captions > 1);
    }
};

KORVANE_TEST_CLASS(TestHelpVideos)
#include "test_help_videos.moc"
