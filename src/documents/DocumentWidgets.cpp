#include "documents/DocumentWidgets.h"

#include "common/NumberFormat.h"
#include "common/WidgetBuild.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

namespace DocumentWidgets {

QString money(double v)
{
    return FormatNumber(v, NumberMask::Money);
}

QString plain(double v)
{
    return QString::number(v, 'f', 2);
}

QTableView* makeGrid(QWidget* parent, const QString& name)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void loadWhole(QSqlQueryModel* model, QSqlQuery query)
{
    model->setQuery(std::move(query));
    while (model->canFetchMore())
        model->fetchMore();
}

void setHeaders(QSqlQueryModel* model, const QStringList& captions, int from)
{
    for (int i = 0; i < captions.size(); ++i)
        model->setHeaderData(from + i, Qt::Horizontal, captions.at(i));
}

QLabel* caption(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

QLineEdit* field(QWidget* parent, const QString& name, int maxLength)
{
    return WidgetBuild::edit(parent, name, maxLength);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    QPushButton* b = WidgetBuild::button(parent, name, text);
    b->setAutoDefault(false);
    return b;
}

void paintMode(QFrame* shape, const QString& mode)
{
    const QString colour = mode == kAdd    ? QStringLiteral("blue")
                           : mode == kEdit ? QStringLiteral("green")
                                           : QStringLiteral("yellow");
    shape->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid black; border-radius: 7px;").arg(colour));
    shape->setProperty("modeColour", colour);
}

} // namespace DocumentWidgets
