#pragma once

#include <QString>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The small widgets every screen builds the same way: each is named (objectName) for the tests, which
// find the screen's controls by their names.
namespace WidgetBuild {

QPushButton* button(QWidget* parent, const QString& name, const QString& caption);
// A line edit holding at most maxLength characters when maxLength is above 0.
QLineEdit* edit(QWidget* parent, const QString& name, int maxLength = 0);
QGroupBox* group(QWidget* parent, const QString& name, const QString& title);

} // namespace WidgetBuild
