#pragma once

#include <QString>
#include <QStringList>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQuery;
class QSqlQueryModel;
class QTableView;
class QWidget;

// What the parts of the document-entry screen share: the mode words, the pages of the screen, the
// number forms and the small builders of its named controls.
namespace DocumentWidgets {

inline const QString kNormal = QStringLiteral("normal");
inline const QString kAdd = QStringLiteral("add");
inline const QString kEdit = QStringLiteral("edit");

enum Page { MainPage = 0, SearchPage = 1, PartyPage = 2, HelpPage = 3 };

QString money(double v);
QString plain(double v);

QTableView* makeGrid(QWidget* parent, const QString& name);
// Fills a list with every row at once. A statement left half-read keeps a read lock on the file, and
// with a rollback journal that stops every other workstation from committing a save.
void loadWhole(QSqlQueryModel* model, QSqlQuery query);
void setHeaders(QSqlQueryModel* model, const QStringList& captions, int from = 0);
QLabel* caption(const QString& text, QWidget* parent);
QLineEdit* field(QWidget* parent, const QString& name, int maxLength = 0);
QPushButton* button(QWidget* parent, const QString& name, const QString& text);
// The mode lamp: blue add, green edit, yellow normal.
void paintMode(QFrame* shape, const QString& mode);

} // namespace DocumentWidgets
