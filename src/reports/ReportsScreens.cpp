#include "reports/ReportsScreens.h"

#include "reports/Trep_change_log.h"
#include "reports/Trep_cust.h"
#include "reports/Trep_money.h"
#include "reports/Trep_vehicle.h"

namespace {

// A report screen whose mode the menu sets before the screen is made.
ScreenEntry moneyEntry(MoneyReport::Screen screen, const QString& mode)
{
    return {[screen, mode](AppContext& ctx) -> QWidget* {
                ctx.session.ReportMode = mode;
                return new Trep_money(ctx, screen);
            },
            false};
}

} // namespace

void addReportsScreens(ScreenTable& table)
{
    using MoneyReport::Screen;
    table.insert(QStringLiteral("N48"), moneyEntry(Screen::IncomeExpense, QStringLiteral("1")));
    table.insert(QStringLiteral("N32"), moneyEntry(Screen::ByStaff, QStringLiteral("1")));
    table.insert(QStringLiteral("N47"), moneyEntry(Screen::IncomeExpense, QStringLiteral("0")));
    table.insert(QStringLiteral("N33"), moneyEntry(Screen::ByStaff, QStringLiteral("0")));
    table.insert(QStringLiteral("N31"), moneyEntry(Screen::Shares, QStringLiteral("1")));
    table.insert(QStringLiteral("N7"), {[](AppContext& ctx) -> QWidget* { return new Trep_cust(ctx); }, false});
    table.insert(QStringLiteral("N18"), {[](AppContext& ctx) -> QWidget* { return new Trep_vehicle(ctx); }, false});
    table.insert(QStringLiteral("mchange_log"),
                 {[](AppContext& ctx) -> QWidget* { return new Trep_change_log(ctx); }, true});
}
