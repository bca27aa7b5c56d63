#pragma once

#include <QString>

#include <optional>

// Document numbers: 4-character prefix, the kind digit, a 6-digit running number ("RCPT1000042").
// The first five characters are the series key; lists of a kind's documents select by it.
namespace DocumentNumber {

constexpr int Length = 11;
constexpr int KeyLength = 5;
constexpr int RunningDigits = 6;
constexpr int LastRunning = 999999;

// Prefix followed by the kind digit.
QString seriesKey(const QString& prefix, int kind);

// The series key of a number: its first five characters.
inline QString seriesOf(const QString& number)
{
    return number.left(KeyLength);
}

// The number held by a screen while a new document is being entered: "TEMP" and a pseudo-random
// integer 0..999998 without leading zeros. It is never stored; isTemporary() never holds for a stored
// eleven-character number, also when the office's prefix is "TEMP".
QString temporary();
bool isTemporary(const QString& number);

// Six decimal digits, nothing else: the only running part a number may have.
bool isRunningPart(const QString& text);

// The number that follows a stored counter: its series key and the running part (characters 6 to 11)
// plus one, zero-padded to six digits. nullopt when the running part is not six characters that read as
// a whole number not below zero, or when the series is at 999999.
std::optional<QString> following(const QString& counter);

} // namespace DocumentNumber
