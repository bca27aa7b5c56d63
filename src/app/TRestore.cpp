/*
 * Lists backup files with the result of their check and puts a chosen one back in place of the
 * working database. Both jobs run on a worker thread held in m_thread, which doubles as the busy
 * flag: while it is set, no second job starts and the window refuses to close. The first show
 * starts the check, whose results fill the grid and m_backups in the same order, so a row number
 * finds its backup. A restore takes the selected row, asks twice, then runs. Each job's finished
 * handler clears m_thread and re-enables the buttons before it reports.
 */
#include "app/TRestore.h"

#include "app/ScreenHelpers.h"
#include "common/ThaiDate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kMenuItem = QStringLiteral("mrestore");

// From 1 MB up the size has one decimal, so 1572864 bytes gives "1.5 MB". Below that, kilobytes
// are rounded up: 1 byte gives "1 KB" and 1536 bytes give (1536 + 1023) / 1024 = "2 KB", so only
// an empty file shows "0 KB".
QString sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

} // namespace

TRestore::TRestore(AppContext& context, QWidget* parent) : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("TRestore"));
    setWindowTitle(QStringLiteral("กู้คืนฐานข้อมูลจากแฟ้มสำรอง"));

    GridBackups = new QTableWidget(0, 7, this);
    GridBackups->setObjectName(QStringLiteral("GridBackups"));
    GridBackups->setHorizontalHeaderLabels({QStringLiteral("แฟ้มสำรอง"), QStringLiteral("วันที่"), QStringLiteral("ขนาด"),
                                            QStringLiteral("ผลการตรวจ"), QStringLiteral("ลูกบ้าน"),
                                            QStringLiteral("ใบเสร็จ"), QStringLiteral("เลขที่ใบเสร็จล่าสุด")});
    GridBackups->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridBackups->setSelectionMode(QAbstractItemView::SingleSelection);
    GridBackups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridBackups->verticalHeader()->hide();
    GridBackups->horizontalHeader()->setStretchLastSection(true);
    GridBackups->setMinimumWidth(760);

    LabelStep = new QLabel(this);
    LabelStep->setObjectName(QStringLiteral("LabelStep"));
    ProgressRestore = new QProgressBar(this);
    ProgressRestore->setObjectName(QStringLiteral("ProgressRestore"));
    // The numeric values of Restore::Step serve as bar positions, so Done must stay the highest
    // step for the bar to fill at the end.
    ProgressRestore->setRange(0, int(Restore::Step::Done));
    ProgressRestore->setValue(0);
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(100);
        return b;
    };
    ButtonRestore = button("ButtonRestore", QStringLiteral("กู้คืน"));
    ButtonCheck = button("ButtonCheck", QStringLiteral("ตรวจแฟ้มสำรองใหม่"));
    ButtonClose = button("ButtonClose", QStringLiteral("เลิก"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(ButtonRestore);
    bar->addWidget(ButtonCheck);
    bar->addStretch();
    bar->addWidget(ButtonClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(
        new QLabel(QStringLiteral("เลือกแฟ้มสำรองที่ต้องการนำกลับมาใช้ ฐานข้อมูลที่ใช้งานอยู่จะถูกย้ายไปเก็บไว้ ไม่ถูกลบ"), this));
    main->addWidget(GridBackups);
    main->addWidget(LabelStep);
    main->addWidget(ProgressRestore);
    main->addLayout(bar);

    connect(ButtonRestore, &QPushButton::clicked, this, [this] { restoreChosen(); });
    connect(ButtonCheck, &QPushButton::clicked, this, [this] { list(); });
    connect(ButtonClose, &QPushButton::clicked, this, [this] { closeScreen(this); });
}

// Waits for a running job, because its code may still use this object. The finished handler is
// queued to this object and will not run once it is destroyed, so the thread and the wait cursor
// are released here instead.
TRestore::~TRestore()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        QApplication::restoreOverrideCursor();
    }
}

void TRestore::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows, such as after minimizing, keep the list as it is; the check button refreshes
    // it.
    if (m_activated)
        return;
    m_activated = true;
    list();
}

void TRestore::closeEvent(QCloseEvent* event)
{
    // A restore cannot be stopped half-way; the screen closes once it has ended.
    if (m_thread) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Calls must come in pairs, true then false, since Qt keeps override cursors on a stack and each
// restore removes just one.
void TRestore::setWorking(bool working)
{
    ButtonRestore->setEnabled(!working);
    ButtonCheck->setEnabled(!working);
    ButtonClose->setEnabled(!working);
    if (working)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TRestore::list()
{
    if (m_thread)
        return;
    const QStringList files = Restore::backupFiles(m_ctx.session.DatabaseFile, m_ctx.session.AppPath);
    LabelStep->setText(Restore::stepText(Restore::Step::Checking));
    ProgressRestore->setValue(0);
    // Both lambdas share ownership of this list. The worker fills it and the window's thread reads
    // it only after the thread has finished, so no lock is needed.
    auto found = std::make_shared<QList<Restore::Candidate>>();
    m_thread = QThread::create([files, found] {
        for (const QString& f : files)
            found->append(Restore::inspect(f));
    });
    // Passing this as the context makes the handler run on the window's thread, where widgets may
    // be touched.
    connect(m_thread, &QThread::finished, this, [this, found] {
        m_thread->deleteLater();
        // Cleared before listed() is emitted, so a slot on that signal finds the screen idle and
        // can start a restore.
        m_thread = nullptr;
        setWorking(false);
        showList(*found);
        emit listed();
    });
    setWorking(true);
    m_thread->start();
}

void TRestore::showList(const QList<Restore::Candidate>& backups)
{
    m_backups = backups;
    GridBackups->setRowCount(int(backups.size()));
    for (int row = 0; row < int(backups.size()); ++row) {
        const Restore::Candidate& c = backups.at(row);
        // The cells follow the order of the header labels. A backup that is not whole keeps its
        // figures blank, and its check text tells why.
        const QStringList cells{QFileInfo(c.file).fileName(),
                                FormatThaiDate(c.taken.date()) + c.taken.toString(QStringLiteral(" hh:mm")),
                                sizeText(c.size),
                                c.check,
                                c.whole ? QString::number(c.figures.houses()) : QString(),
                                c.whole ? QString::number(c.figures.receipts()) : QString(),
                                c.whole ? c.figures.lastReceipt : QString()};
        for (int col = 0; col < int(cells.size()); ++col) {
            auto* item = new QTableWidgetItem(cells.at(col));
            // Size, houses and receipts are right-aligned so their digits line up.
            if (col == 2 || col == 4 || col == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GridBackups->setItem(row, col, item);
        }
    }
    GridBackups->resizeColumnsToContents();
    // Preselecting the first row gives the restore button a current row without a click.
    if (!backups.isEmpty())
        GridBackups->selectRow(0);
    LabelStep->setText(
        backups.isEmpty()
            ? QStringLiteral("ไม่พบแฟ้มสำรองในโฟลเดอร์ %1").arg(m_ctx.session.AppPath + QStringLiteral("backup"))
            : QString());
}

void TRestore::showStep(Restore::Step step)
{
    LabelStep->setText(Restore::stepText(step));
    ProgressRestore->setValue(int(step));
}

void TRestore::restoreChosen()
{
    if (m_thread || !allowedNow(m_ctx, kMenuItem))
        return;
    const int row = GridBackups->currentRow();
    // With an empty grid currentRow() is -1, which ends here with the request to choose a backup.
    if (row < 0 || row >= int(m_backups.size())) {
        m_ctx.dialogs.info(QStringLiteral("กรุณาเลือกแฟ้มสำรองที่ต้องการกู้คืน ..."));
        return;
    }
    // A copy, so the choice stays the same through the questions even if m_backups is replaced.
    const Restore::Candidate chosen = m_backups.at(row);
    if (!chosen.whole) {
        m_ctx.dialogs.info(
            QStringLiteral("แฟ้มสำรอง %1 ใช้กู้คืนไม่ได้: %2").arg(QFileInfo(chosen.file).fileName(), chosen.check));
        return;
    }
    // The second question is asked only after a yes to the first; a no to either leaves everything
    // untouched.
    if (!m_ctx.dialogs.confirm(Restore::firstQuestion(chosen)) || !m_ctx.dialogs.confirm(Restore::secondQuestion()))
        return;

    const QString backup = chosen.file;
    const QString databaseFile = m_ctx.session.DatabaseFile;
    auto outcome = std::make_shared<Restore::Outcome>();
    // The worker gets its own copies of both paths and reads no widget or session data.
    m_thread = QThread::create([this, backup, databaseFile, outcome] {
        *outcome = Restore::run(backup, databaseFile, [this](Restore::Step step) {
            // Hands the step over to the window's thread. Steps queued from the worker arrive
            // before its finished signal, so a late one cannot overwrite the final text or bar
            // position.
            QMetaObject::invokeMethod(
                this, [this, step] { showStep(step); }, Qt::QueuedConnection);
        });
    });
    connect(m_thread, &QThread::finished, this, [this, outcome] {
        m_thread->deleteLater();
        m_thread = nullptr;
        setWorking(false);
        if (outcome->ok) {
            showStep(Restore::Step::Done);
            m_ctx.dialogs.info(Restore::doneMessage(*outcome));
            // The status bar names the restored database (a new one on a server).
            emit m_ctx.session.events->dataFolderChanged();
        } else {
            // After a failure the step text and bar go back to idle before the error is shown, so
            // the screen doesn't look stuck half-way.
            LabelStep->setText(QString());
            ProgressRestore->setValue(0);
            m_ctx.dialogs.error(outcome->error);
        }
        // Emitted for success and failure alike.
        emit restoreFinished();
    });
    setWorking(true);
    m_thread->start();
}
