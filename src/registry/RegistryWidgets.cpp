#include "registry/RegistryWidgets.h"

#include "data/Schema.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace RegistryWidgets {

int entryLimit(const QString& table, const QString& column, int screenLimit)
{
    const int columnLimit = Schema::textLimit(table, column);
    if (screenLimit <= 0)
        return columnLimit;
    return columnLimit > 0 ? std::min(screenLimit, columnLimit) : screenLimit;
}

QLineEdit* lineEdit(QWidget* parent, const QString& objectName, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QComboBox* choiceBox(QWidget* parent, const QString& objectName, const QStringList& choices, int maxLength)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(objectName);
    c->setEditable(true);
    c->addItems(choices);
    c->setInsertPolicy(QComboBox::NoInsert);
    if (maxLength > 0 && c->lineEdit())
        c->lineEdit()->setMaxLength(maxLength);
    return c;
}

QLabel* addRow(QGridLayout* grid, int row, const QString& caption, QWidget* field, const QString& hint)
{
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (!hint.isEmpty())
        grid->addWidget(new QLabel(hint, field->parentWidget()), row, 2);
    return label;
}

} // namespace RegistryWidgets
