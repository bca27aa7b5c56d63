/*
 * Shows the program's log file in a read-only view, with buttons to load it again and to close.
 * The constructor builds the widgets and ends with a first reload(), and the reload button runs
 * the same method, so the text is a snapshot that changes only when asked.
 */
#include "app/TLog.h"

#include "app/ScreenHelpers.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

TLog::TLog(AppContext& context, const QString& logFile, QWidget* parent) : QWidget(parent), m_file(logFile)
{
    Q_UNUSED(context);
    setObjectName(QStringLiteral("TLog"));
    setWindowTitle(QStringLiteral(" บันทึกการทำงานของโปรแกรม"));
    LabelFile = new QLabel(this);
    LabelFile->setObjectName(QStringLiteral("LabelFile"));
    LabelFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setMinimumSize(720, 420);
    ButtonReload = new QPushButton(QStringLiteral("โหลดใหม่"), this);
    ButtonReload->setObjectName(QStringLiteral("ButtonReload"));
    ButtonClose = new QPushButton(QStringLiteral("เลิก"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(LabelFile, 1);
    bar->addWidget(ButtonReload);
    bar->addWidget(ButtonClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Memo1);
    main->addLayout(bar);
    connect(ButtonReload, &QPushButton::clicked, this, &TLog::reload);
    connect(ButtonClose, &QPushButton::clicked, this, [this] { closeScreen(this); });
    reload();
}

// Three outcomes: an empty file name means no log is written and the view is emptied; a file that
// cannot be opened gives a notice while the label still shows its path; otherwise the text is
// replaced.
void TLog::reload()
{
    if (m_file.isEmpty()) {
        LabelFile->setText(QStringLiteral("โปรแกรมไม่ได้เขียนแฟ้มบันทึกการทำงาน"));
        Memo1->clear();
        return;
    }
    LabelFile->setText(QDir::toNativeSeparators(m_file));
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly)) {
        Memo1->setPlainText(QStringLiteral("ยังไม่มีบันทึกการทำงาน"));
        return;
    }
    // The whole file is read at once and the local QFile closes it on return, so this screen does
    // not hold it open between reloads.
    Memo1->setPlainText(QString::fromUtf8(f.readAll()));
    // The newest lines are the ones wanted: the view opens at the end.
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}
