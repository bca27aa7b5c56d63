#include "common/Rights.h"

#include "common/Seams.h"

#include <array>

namespace Rights {
namespace {

struct Row {
    Action action;
    const char* levels; // six cells for levels 0 to 5: '1' allowed, '0' refused
};

// clang-format off
constexpr std::array<Row, 15> kTable{{
    //  action                      levels 012345
    {Action::RegistryWrite,    "011100"},
    {Action::SettingsEdit,     "011100"},
    {Action::AccountKeep,      "010000"},
    {Action::DataFolderChoose, "010000"},
    {Action::CounterRederive,  "011100"},
    {Action::DocumentAdd,      "011110"},
    {Action::DocumentChange,   "011100"},
    {Action::PurchaseChange,   "011110"},
    {Action::DebtorTableWrite, "010000"},
    {Action::DebtorView,       "011110"},
    {Action::GatePass,         "011101"},
    {Action::GateLogEdit,      "011110"},
    {Action::GateReport,       "011111"},
    {Action::Reports,          "011000"},
    {Action::PaymentQrEdit,    "010000"},
}};
// clang-format on

} // namespace

bool allows(Action action, int level)
{
    if (level < 1 || level > 5)
        return false;
    for (const Row& r : kTable)
        if (r.action == action)
            return r.levels[level] == '1';
    return false;
}

bool check(Action action, int level, Dialogs& dialogs)
{
    if (allows(action, level))
        return true;
    dialogs.info(refusedMessage());
    return false;
}

} // namespace Rights
