#include "app/Tdata_tools.h"

#include "app/ScreenHelpers.h"
#include "app/StartUp.h"
#include "common/Paths.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>
#include <QVBoxLayout>

namespace {
const QString kDone = QStringLiteral("เสร็จแล้ว ...");
}

Tdata_tools::Tdata_tools(AppContext& context, const QString& workingFolder, QWidget* parent)
    : QWidget(parent), m_ctx(context), m_workingFolder(workingFolder)
{
    setObjectName(QStringLiteral("Tdata_tools"));
    setWindowTitle(QStringLiteral(" Data Tools"));

    EditOfficeName = new QLineEdit(this);
    EditOfficeName->setObjectName(QStringLiteral("EditOfficeName"));
    EditOfficeName->setReadOnly(true);
    EditOfficeName->setMinimumWidth(320);
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(100);
        return b;
    };
    ButtonRepair = button("ButtonRepair", QStringLiteral("Repair"));
    ButtonCompact = button("ButtonCompact", QStringLiteral("Compact"));
    ButtonClose = button("ButtonClose", QStringLiteral("เลิก"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("สถานประกอบการ"), this), 0, 0);
    grid->addWidget(EditOfficeName, 0, 1);
    grid->addWidget(ButtonRepair, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("สำหรับแก้ไขฐานข้อมูลที่มีปัญหา Index ไม่สามารถค้นหาข้อมูลได้"), this), 1, 1);
    grid->addWidget(ButtonCompact, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("สำหรับแก้ไขฐานข้อมูลที่มีขนาดโตผิดปกติ"), this), 2, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(ButtonClose);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(bar);
    main->addStretch();

    connect(ButtonRepair, &QPushButton::clicked, this, [this] { run(Tool::Repair); });
    connect(ButtonCompact, &QPushButton::clicked, this, [this] { run(Tool::Compact); });
    connect(ButtonClose, &QPushButton::clicked, this, [this] { closeScreen(this); });
}

Tdata_tools::~Tdata_tools()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        QApplication::restoreOverrideCursor();
    }
}

void Tdata_tools::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    if (!m_conn.open(m_ctx.session.DatabaseFile)) {
        m_ctx.dialogs.error(m_conn.lastError());
        return;
    }
    EditOfficeName->setText(DatabaseTools::officeName(m_conn.db()));
}

void Tdata_tools::closeEvent(QCloseEvent* event)
{
    // The engine's work cannot be stopped half-way; the screen closes once it has ended.
    if (m_thread) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void Tdata_tools::setToolsEnabled(bool enabled)
{
    ButtonRepair->setEnabled(enabled);
    ButtonCompact->setEnabled(enabled);
}

void Tdata_tools::openAndShowName()
{
    EditOfficeName->clear();
    if (m_conn.open(m_ctx.session.DatabaseFile))
        EditOfficeName->setText(DatabaseTools::officeName(m_conn.db()));
}

void Tdata_tools::run(Tool tool)
{
    if (m_thread)
        return;
    // The file named by app_path.txt now, not the one the session started with.
    QString path;
    QString error;
    if (!StartUp::readAppPath(m_workingFolder, &path, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    m_ctx.session.AppPath = path;
    m_ctx.session.DatabaseFile = path + databaseFileName();
    setToolsEnabled(false);
    if (!m_conn.open(m_ctx.session.DatabaseFile)) {
        m_ctx.dialogs.error(m_conn.lastError());
        return; // the buttons stay off until the screen is opened again
    }
    m_conn.close();

    const QString file = m_ctx.session.DatabaseFile;
    const int timeout = m_busyTimeoutMs;
    auto outcome = std::make_shared<DatabaseTools::Outcome>();
    m_thread = QThread::create([tool, file, timeout, outcome] {
        *outcome = tool == Tool::Repair ? DatabaseTools::repair(file, timeout) : DatabaseTools::compact(file, timeout);
    });
    connect(m_thread, &QThread::finished, this, [this, tool, outcome] {
        m_thread->deleteLater();
        m_thread = nullptr;
        QApplication::restoreOverrideCursor();
        ButtonClose->setEnabled(true);
        finished(tool, *outcome);
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ButtonClose->setEnabled(false);
    m_thread->start();
}

void Tdata_tools::finished(Tool tool, const DatabaseTools::Outcome& outcome)
{
    openAndShowName();
    if (outcome.busy && outcome.findings.isEmpty()) {
        // Another screen or workstation holds the file: say so, and let the user try again later.
        m_ctx.dialogs.info(DatabaseTools::busyMessage());
        setToolsEnabled(true);
    } else if (tool == Tool::Repair) {
        if (!outcome.findings.isEmpty()) {
            m_ctx.dialogs.error(outcome.findings);
            m_ctx.dialogs.info(outcome.findings);
        } else {
            m_ctx.dialogs.info(outcome.notice.isEmpty() ? kDone : outcome.notice);
        }
        setToolsEnabled(true);
    } else if (outcome.ok) {
        m_ctx.dialogs.info(outcome.notice.isEmpty() ? kDone : outcome.notice);
        setToolsEnabled(true);
    } else {
        // The error's own text, then the program's error box; the tools stay off.
        m_ctx.dialogs.info(outcome.error);
        m_ctx.dialogs.error(outcome.error);
    }
    emit toolFinished();
}
