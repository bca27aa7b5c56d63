#pragma once

#include <QString>
#include <QStyledItemDelegate>

struct AppContext;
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

// Closes a screen: its child window when it sits in one, else the widget itself.
void closeScreen(QWidget* screen);

} // namespace ReportWidgets
