#pragma once

#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// Small builders for the entry forms of the registry screens.
namespace RegistryWidgets {

// The entry limit of a field: the screen's own limit, never above the column's text limit.
int entryLimit(const QString& table, const QString& column, int screenLimit = 0);

// A one-line entry field named after its column, cut at the limit (0: none).
QLineEdit* lineEdit(QWidget* parent, const QString& objectName, int maxLength);
// A list of fixed choices that can also be typed into.
QComboBox* choiceBox(QWidget* parent, const QString& objectName, const QStringList& choices, int maxLength);

// A button added to the layout. Enter on it, when it has the cursor, presses it (the Enter order of the
// fields ends on the save button).
QPushButton* button(QWidget* parent, QLayout* layout, const QString& caption, const QString& objectName);

// Puts a caption, the field and an optional hint on one row of the form.
QLabel* addRow(QGridLayout* grid, int row, const QString& caption, QWidget* field, const QString& hint = {});

} // namespace RegistryWidgets
