#include "reports/ReportWidgets.h"

#include "common/AppContext.h"
#include "common/NumberFormat.h"
#include "common/ScreenTable.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QWidget>

namespace ReportWidgets {

QString MoneyDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    if (value.isNull())
        return {};
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? FormatNumber(d, NumberMask::GridMoney) : QStyledItemDelegate::displayText(value, locale);
}

void MoneyDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

void openHelp(AppContext& ctx, const QString& video)
{
    ScreenHelp::openWithDesktop(ctx, QDir::current().filePath(QStringLiteral("help_korvane/") + video));
}

LookupButtons lookupButtons(QWidget* parent)
{
    const auto named = [parent](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    return {named("BitBtn1", QStringLiteral("ประมวลผล")), named("BitBtn2", QStringLiteral("รายงาน")),
            named("BitBtn3", QStringLiteral("เลิก")), named("HelpPicture", QStringLiteral("วิธีใช้"))};
}

SortChoice sortChoice(QWidget* parent, const QString& firstName, const QString& firstCaption, const QString& secondName,
                      const QString& secondCaption)
{
    SortChoice c;
    c.box = new QGroupBox(QStringLiteral("  จัดเรียงโดย    "), parent);
    c.first = new QRadioButton(firstCaption, c.box);
    c.first->setObjectName(firstName);
    c.second = new QRadioButton(secondCaption, c.box);
    c.second->setObjectName(secondName);
    c.first->setChecked(true);
    auto* layout = new QHBoxLayout(c.box);
    layout->addWidget(c.first);
    layout->addWidget(c.second);
    return c;
}

QTableView* listGrid(QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

void closeScreen(QWidget* screen)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
        sub->close();
    else
        screen->close();
}

} // namespace ReportWidgets
