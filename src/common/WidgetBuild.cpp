/*
 * Creates buttons, line edits and group boxes as children of the given parent, which deletes them
 * with itself; without a parent the caller owns them.
 */
#include "common/WidgetBuild.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace WidgetBuild {

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLineEdit* edit(QWidget* parent, const QString& name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // Zero must skip the call: setMaxLength(0) would give a field that accepts no text, while
    // skipping keeps QLineEdit's default of 32767.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QGroupBox* group(QWidget* parent, const QString& name, const QString& title)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    return box;
}

} // namespace WidgetBuild
