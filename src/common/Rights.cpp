/*
 * Answers permission questions from one constant table and keeps the process-wide record of the
 * account in force. check() and narrows() both rest on allows(), so a changed table cell reaches
 * them too. Login and logout replace the shared record under its mutex, and inForce() hands out a
 * copy. Signals are emitted only after the mutex is released.
 */
#include "common/Rights.h"

#include "common/Seams.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

#include <array>

namespace Rights {
namespace {

struct Row {
    Action action;
    const char* levels; // six cells for levels 0 to 5: '1' allowed, '0' refused
};

// clang-format off
constexpr std::array<Row, 18> kTable{{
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
    {Action::ArrearsView,      "011100"},
    {Action::ArrearsSettings,  "010000"},
    {Action::ChangeRecord,     "010000"},
}};
// clang-format on

} // namespace

bool allows(Action action, int level)
{
    // Must come before the lookup, because the level indexes the six-character string directly:
    // GatePass "011101" gives '1' at level 5 and '0' at level 4.
    if (level < 1 || level > 5)
        return false;
    for (const Row& r : kTable)
        if (r.action == action)
            return r.levels[level] == '1';
    // An action without a row in the table is refused at every level.
    return false;
}

bool check(Action action, int level, Dialogs& dialogs)
{
    if (allows(action, level))
        return true;
    dialogs.info(refusedMessage());
    return false;
}

// Goes through text, so a number and a padded string read alike: " 3 " gives 3, while "7" and
// "abc" give 0.
int levelOf(const QVariant& ac1)
{
    bool ok = false;
    const int level = ac1.toString().trimmed().toInt(&ok);
    return ok && level >= 1 && level <= 5 ? level : 0;
}

// Compares the rights themselves, since levels are not strictly ranked: 4 to 5 loses DocumentAdd,
// and 5 to 4 loses GatePass, so both narrow.
bool narrows(int from, int to)
{
    for (const Row& r : kTable)
        if (allows(r.action, from) && !allows(r.action, to))
            return true;
    return false;
}

namespace {

// The account in force: read by every write, possibly on another thread than the login's.
struct InForceState {
    QMutex mutex;
    SessionAccount* account = nullptr;
    SessionAccount::InForce values;
};

InForceState& state()
{
    static InForceState s;
    return s;
}

} // namespace

// Clears the shared pointer, which would otherwise outlive this object.
SessionAccount::~SessionAccount()
{
    loggedOut();
}

void SessionAccount::loggedIn(const QString& userName, int level)
{
    {
        QMutexLocker lock(&state().mutex);
        state().account = this;
        state().values = InForce{userName, level};
    }
    emit changed();
}

void SessionAccount::loggedOut()
{
    {
        QMutexLocker lock(&state().mutex);
        // An object that a later login has replaced must not clear the newer account; it leaves
        // without emitting changed().
        if (state().account != this)
            return;
        state().account = nullptr;
        state().values = InForce{};
    }
    emit changed();
}

std::optional<SessionAccount::InForce> SessionAccount::inForce()
{
    QMutexLocker lock(&state().mutex);
    if (!state().account || state().values.level < 1)
        return std::nullopt;
    return state().values;
}

void SessionAccount::noteLowered()
{
    // The pointer is copied under the lock and the signal sent after it: a directly connected slot
    // that calls loggedOut() would otherwise deadlock on the non-recursive mutex.
    QPointer<SessionAccount> account;
    {
        QMutexLocker lock(&state().mutex);
        account = state().account;
    }
    if (account)
        emit account->loweredElsewhere();
}

QString SessionAccount::loweredMessage(const QString& userName)
{
    return QStringLiteral("สิทธิ์ของผู้ใช้ %1 ถูกเปลี่ยนหรือถูกลบจากเครื่องอื่นแล้ว รายการนี้ยังไม่ได้บันทึก\n"
                          "กรุณาเข้าสู่ระบบใหม่ ...")
        .arg(userName);
}

} // namespace Rights
