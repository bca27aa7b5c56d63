#pragma once

#include <QString>
#include <QStyledItemDelegate>

struct AppContext;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;

// Small pieces the report screens share.
namespace ReportWidgets {

// Money columns of the grids: "###,###,##0.00", right-aligned.
class MoneyDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Opens a help video under help_korvane/ of the program's working folder, or says it is missing.
void openHelp(AppContext& ctx, const QString& video);

// The buttons every lookup screen has: "ประมวลผล" (BitBtn1), "รายงาน" (BitBtn2), "เลิก" (BitBtn3) and
// "วิธีใช้" (HelpPicture), each with its control name.
struct LookupButtons {
    QPushButton* process;
    QPushButton* report;
    QPushButton* close;
    QPushButton* help;
};
LookupButtons lookupButtons(QWidget* parent);

// The "  จัดเรียงโดย    " box of a lookup screen: two choices side by side, each with its control name,
// the first chosen.
struct SortChoice {
    QGroupBox* box;
    QRadioButton* first;
    QRadioButton* second;
};
SortChoice sortChoice(QWidget* parent, const QString& firstName, const QString& firstCaption, const QString& secondName,
                      const QString& secondCaption);

// The list of a lookup screen (DBGrid1): whole rows selected, nothing edited in place.
QTableView* listGrid(QWidget* parent);

// Closes a screen: its child window when it sits in one, else the widget itself.
void closeScreen(QWidget* screen);

} // namespace ReportWidgets
