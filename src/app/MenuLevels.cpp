#include "app/MenuLevels.h"

#include "app/MainMenu.h"
#include "common/Rights.h"

namespace MenuLevels {
namespace {

// One row of the level table written as six cells for levels 0 to 5: '1' on, '0' off, '-' unchanged.
Row row(const char* item, const char* cells)
{
    Row r{QString::fromLatin1(item), {}};
    for (int i = 0; i < 6; ++i)
        r.byLevel[static_cast<size_t>(i)] =
            cells[i] == '1' ? Cell::On : (cells[i] == '0' ? Cell::Off : Cell::Unchanged);
    return r;
}

} // namespace

const QList<Row>& table()
{
    // clang-format off
    static const QList<Row> rows{
        //   item                levels 012345
        row("mCheck_Head",      "011100"),
        row("mchoose_database", "010000"),
        row("mrestore",         "010000"),
        row("mlan",             "011100"),
        row("mimport_register", "011100"),
        row("mback",            "011110"),
        row("min_stock",        "011110"),
        row("mout_stock",       "011110"),
        row("mprint_card",      "011100"),
        row("mmgen_pay_all",    "-10000"),
        row("mmadd_pay",        "-10000"),
        row("mbank_import",     "011000"),
        row("marrears",         "011100"),
        row("mfront",           "011111"),
        row("min",              "011101"),
        row("mout",             "011101"),
        row("medit_in_out",     "011110"),
        row("mrep_in_out",      "011111"),
        row("mref",             "011100"),
        row("mreport",          "011000"),
        row("mchange_log",      "010000"),
    };
    // clang-format on
    return rows;
}

QStringList alwaysOn()
{
    return loggedOutEnabled();
}

void apply(MenuState& menu, int level)
{
    if (level < 0 || level > 5)
        level = 0;
    for (const QString& name : alwaysOn())
        menu.setItemEnabled(name, true);
    for (const Row& r : table()) {
        const Cell c = r.byLevel[static_cast<size_t>(level)];
        if (c != Cell::Unchanged)
            menu.setItemEnabled(r.item, c == Cell::On);
    }
}

bool allows(const QString& item, int level)
{
    if (level < 0 || level > 5)
        level = 0;
    if (alwaysOn().contains(item))
        return true;
    for (const Row& r : table())
        if (r.item == item)
            return r.byLevel[static_cast<size_t>(level)] == Cell::On;
    return false;
}

QString neededText(const QString& item)
{
    for (const Row& r : table()) {
        if (r.item != item)
            continue;
        // The levels written as runs: "1", "1 - 3", "1 - 3 หรือ 5".
        QStringList runs;
        for (int level = 1; level <= 5; ++level) {
            if (r.byLevel[static_cast<size_t>(level)] != Cell::On)
                continue;
            int last = level;
            while (last < 5 && r.byLevel[static_cast<size_t>(last + 1)] == Cell::On)
                ++last;
            runs << (last == level ? QString::number(level) : QStringLiteral("%1 - %2").arg(level).arg(last));
            level = last;
        }
        if (runs.isEmpty())
            return {};
        return QStringLiteral("ต้องเข้าสู่ระบบระดับ %1").arg(runs.join(QStringLiteral(" หรือ ")));
    }
    return {};
}

int levelOf(const QVariant& ac1)
{
    return Rights::levelOf(ac1);
}

QString caption(int level)
{
    switch (level) {
    case 1:
        return QStringLiteral("Admin");
    case 2:
        return QStringLiteral("ผู้จัดการ");
    case 3:
        return QStringLiteral("หัวหน้างาน");
    case 4:
        return QStringLiteral("พนักงาน");
    case 5:
        return QStringLiteral("พนักงานหน้า Counter");
    default:
        return {};
    }
}

} // namespace MenuLevels
