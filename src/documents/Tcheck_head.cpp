#include "documents/Tcheck_head.h"

#include "common/Rights.h"
#include "common/WaitCursor.h"
#include "data/DocumentKind.h"
#include "documents/DocumentMessages.h"
#include "documents/DocumentSettings.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tcheck_head::Tcheck_head(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Tcheck_head"));
    setWindowTitle(QStringLiteral(" กำหนดเลขใบสำคัญ"));
    m_conn.open(ctx.session.DatabaseFile);

    auto* grid = new QGridLayout;
    // Flat-tax kinds on the first row, their VAT kinds below: purchases, sales, orders, quotations.
    const int order[4] = {3, 1, 5, 7};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 2; ++row) {
            const int kind = order[column] + row;
            const DocumentKindInfo& k = DocumentKinds::info(kind);
            auto* label = new QLabel(k.counterLabel, this);
            auto* field = new QLineEdit(this);
            field->setObjectName(k.counterColumn);
            field->setReadOnly(true);
            field->setMaxLength(11);
            field->setMinimumWidth(130);
            label->setBuddy(field);
            grid->addWidget(label, row * 2, column);
            grid->addWidget(field, row * 2 + 1, column);
            m_fields[size_t(kind)] = field;
        }
    }
    Button1 = new QPushButton(QStringLiteral("ปรับปัจจุบัน"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("เลิก"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &Tcheck_head::rederive);
    connect(Button2, &QPushButton::clicked, this, [this] {
        // Inside the main window the screen sits in a sub-window; closing that closes both.
        if (parentWidget() && !isWindow())
            parentWidget()->close();
        else
            close();
    });
}

void Tcheck_head::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        load();
    }
}

void Tcheck_head::load()
{
    DocumentSettings settings;
    QString error;
    if (!m_conn.isOpen() || !DocumentSettings::load(m_conn.db(), &settings, &error)) {
        m_ctx.dialogs.error(m_conn.isOpen() ? error : m_conn.lastError());
        return;
    }
    for (int kind = DocumentKinds::First; kind <= DocumentKinds::Last; ++kind)
        m_seriesKeys[size_t(kind)] = settings.seriesKeyOf(kind);
    showCounters();
}

void Tcheck_head::showCounters()
{
    NumberAllocation::PerKind counters;
    QString error;
    if (!m_conn.isOpen() || !NumberAllocation::readCounters(m_conn.db(), &counters, &error))
        return;
    for (int kind = DocumentKinds::First; kind <= DocumentKinds::Last; ++kind)
        m_fields[size_t(kind)]->setText(counters[size_t(kind)]);
}

void Tcheck_head::rederive()
{
    if (!Rights::check(Rights::Action::CounterRederive, m_ctx.session.UserLevel, m_ctx.dialogs)) {
        return;
    }
    // Without the prefixes every counter would be emptied: read them first, or stop.
    if (m_seriesKeys[1].isEmpty())
        load();
    if (m_seriesKeys[1].isEmpty())
        return;
    QString error;
    bool ok = false;
    {
        const WaitCursor wait;
        ok = m_conn.isOpen() && NumberAllocation::rederive(m_conn.db(), m_seriesKeys, &error);
        showCounters();
    }
    if (!ok)
        m_ctx.dialogs.info(DocumentMessages::lock());
}
