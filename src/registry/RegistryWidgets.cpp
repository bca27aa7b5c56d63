#include "registry/RegistryWidgets.h"

#include "data/Schema.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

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
    // Wide enough for what it usually holds, so that a narrow window cuts no text short.
    const int chars = maxLength > 0 ? std::clamp(maxLength, 4, 30) : 12;
    e->setMinimumWidth(e->fontMetrics().averageCharWidth() * chars + 12);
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

QPushButton* button(QWidget* parent, QLayout* layout, const QString& caption, const QString& objectName)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    // Outside a dialog this only makes Enter press the button that has the cursor.
    b->setAutoDefault(true);
    if (layout)
        layout->addWidget(b);
    return b;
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
