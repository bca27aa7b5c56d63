#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Thai QR payment: the EMVCo merchant-presented payload that Thai banking apps read, for a PromptPay
// transfer (tag 29) or a bill payment (tag 30), and the office's setting that says where money goes.
namespace ThaiQr {

enum class TargetKind {
    PromptPay,   // id: a mobile number (10 digits, leading 0), a 13-digit tax or citizen id, or a 15-digit e-wallet id
    BillPayment, // id: the biller's 13-digit tax id; suffix: the 2 digits the bank gave; together the biller id
};

// The office's payment target. Off while the id is empty.
struct Target final {
    TargetKind kind = TargetKind::PromptPay;
    QString id;
    QString suffix;

    bool isOn() const { return !id.isEmpty(); }
    bool operator==(const Target&) const = default;
};

// The text with the blanks and hyphens people type in numbers ("081-234-5678") taken out.
QString digitsOnly(const QString& typed);
// True for 13 digits whose last one is the check digit of the Thai citizen / tax id.
bool isValidThirteenDigitId(const QString& id);
// Empty when the target can be used (or is off); otherwise the Thai message that says what is wrong.
QString check(const Target& target);

// True for a bill-payment reference the standard allows: 1 to 20 upper-case letters A-Z and digits.
bool isValidReference(const QString& ref);

// CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF, no reflection, no final xor).
quint16 crc16(const QByteArray& data);
// One tag-length-value field: two-digit tag, two-digit length, value.
QString field(const QString& tag, const QString& value);
// The amount as the payload writes it: two decimals, no grouping ("1070.00"), rounded as printed amounts are.
QString amountText(double amount);

// The payload for the target: dynamic (point of initiation "12") with the amount, static ("11") without.
// Bill payment carries ref1 (the house number) and, when not empty, ref2 (the document number); a
// PromptPay transfer carries no references. nullopt with a Thai message in *error when the target is off
// or invalid, the amount is not above zero or too large, or a reference holds what the standard refuses.
std::optional<QString> payload(const Target& target, std::optional<double> amount, const QString& ref1,
                               const QString& ref2, QString* error);

// The setting lives in "thai_qr.ini" in the data folder. The settings row of vantosys has no column for
// it and the program never changes the schema of an installed database; the data folder is shared by
// every workstation just as the database file is, so one file there reaches them all, and a missing
// file simply means off.
QString settingsFile(const QString& appPath);
// The stored target; off when the file is missing or holds nothing.
Target load(const QString& appPath);
// Writes the target whole or not at all; false with a Thai message in *error.
bool save(const QString& appPath, const Target& target, QString* error);

} // namespace ThaiQr
