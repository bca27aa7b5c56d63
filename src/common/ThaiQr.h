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

// The bill-payment reference of a house number or a document number ("99/10" -> "99Z10"), one to one,
// so that the bank's payment file finds the house again. Character by character:
//   0-9 and A-X                      as they are (pure digits and most letter-and-digit numbers keep
//                                    the references they always had)
//   "/"                              Z
//   Y, Z                             YY, YZ
//   "-", blank, "."                  YH, YB, YD
//   a-z                              YL and the letter in upper case (a -> YLA)
//   Thai block U+0E00..U+0E63        Y and two digits of the code less 0E00 hex (ก U+0E01 -> Y01)
//   anything else                    YU and four hex digits, 0-9 A-F, of each UTF-16 unit (é -> YU00E9)
// A piece that begins with Y says by its second character how long it is, so a reference reads back
// one way only. nullopt for an empty text and for one whose reference would pass 20 characters: such a
// house gets no bill-payment QR.
std::optional<QString> toReference(const QString& text);
// The text whose reference ref is; nullopt for anything toReference never makes.
std::optional<QString> fromReference(const QString& ref);

// CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF, no reflection, no final xor).
quint16 crc16(const QByteArray& data);
// One tag-length-value field: two-digit tag, two-digit length, value.
QString field(const QString& tag, const QString& value);
// The amount as the payload writes it: two decimals, no grouping ("1070.00"), rounded as printed amounts are.
QString amountText(double amount);

// The payload for the target: dynamic (point of initiation "12") with the amount, static ("11") without.
// Bill payment carries ref1 and, when not empty, ref2, references as toReference makes them from the
// house number and the document number; a PromptPay transfer carries no references. nullopt with a Thai
// message in *error when the target is off or invalid, the amount is not above zero or too large, or a
// reference holds what the standard refuses.
std::optional<QString> payload(const Target& target, std::optional<double> amount, const QString& houseNo,
                               const QString& docNo, QString* error);
// The Thai message for a house or document number (what: "บ้านเลขที่", "เลขที่เอกสาร") that has no reference.
QString referenceRefused(const QString& what, const QString& text);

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
