#pragma once

#include "common/ThaiQr.h"
#include "receivables/Arrears.h"
#include "receivables/NoDebt.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

class Report;

// Reminder letters to houses in arrears: one A4 letter per house on the office's letterhead, with the
// months owed, the late charge, the total, the date to pay by and the Thai QR for the total. Each letter
// sent is recorded in arrears_reminder, and the ladder shows the last one.
namespace Reminders {

QString tableName();
bool tablesReady(QSqlDatabase& db);
QString upgradeFirstMessage();

// The letter asks for payment within this many days of its date.
inline constexpr int kPayWithinDays = 15;

// "หนังสือแจ้งเตือนค้างชำระ ครั้งที่ 1", "... ครั้งที่ 2", "หนังสือแจ้งเตือนครั้งสุดท้าย".
QString levelCaption(int level);

struct Sent final {
    int level = 0; // 1..3
    QDate date;
    double amount = 0; // the total asked (months and late charge)
};
// "ครั้งที่ 2 15/03/2567": the last letter as the ladder shows it.
QString sentText(const Sent& s);

// The last letter sent to each house, by house number; empty when the file keeps none yet (or has no
// table). nullopt when the table cannot be read.
std::optional<QHash<QString, Sent>> lastSent(QSqlDatabase& db);

// The level of the next letter: one after the last (the final notice stays final).
int nextLevel(const std::optional<Sent>& last);

struct Letter final {
    Arrears::HouseArrears house;
    int level = 1;
    QDate date;
    QDate payBy;
    double total() const;
};
Letter letterFor(const Arrears::HouseArrears& house, int level, const QDate& date);

// The letters as one report, a page (or more) per house. A house whose number can make no QR reference
// prints without the QR; the Thai reasons are added to *notices. nullptr with a Thai message in *error.
std::shared_ptr<Report> layOut(const QList<Letter>& letters, const NoDebt::Letterhead& head,
                               const Arrears::Settings& settings, const ThaiQr::Target& qr, QString* error,
                               QStringList* notices = nullptr);

// Records every letter (house, level, date, amount) in one transaction; false with a Thai message.
bool record(QSqlDatabase& db, const QList<Letter>& letters, const QDateTime& now, const QString& usrname,
            QString* error);

} // namespace Reminders
