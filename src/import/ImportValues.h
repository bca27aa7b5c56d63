#pragma once

#include "import/SheetReader.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// Reading the values of a register file the way the registry takes them.
namespace ImportValues {

// A number as a spreadsheet writes it: blanks around, grouping commas and a trailing "บาท" allowed.
std::optional<double> number(const QString& text);

// A date: an Excel serial number (a number cell, or a text of digits only), "dd/mm/yyyy" (also with "-"
// or "."), "yyyy-mm-dd", or "d เดือน yyyy" with a Thai month name or abbreviation ("5 มี.ค. 2567"). A year
// above 2400 is Buddhist era; a two-digit year is Buddhist era (67 -> 2567). nullopt when not a date.
std::optional<QDate> date(const SheetCell& cell);

// A year as Buddhist-era text ("2567" from "2567" or "2024"); nullopt when not a year.
std::optional<QString> buddhistYear(const QString& text);

// Months 1..12 from "1,2,3", "1-3", "ม.ค.-มี.ค.", "มกราคม กุมภาพันธ์" (any mix); nullopt when a part
// is not a month.
std::optional<QList<int>> months(const QString& text);

// The Thai reason a registration plate is refused, or an empty text when it is a plate: Thai or Latin
// letters, digits, blanks and "-" only, with at least one digit.
QString plateProblem(const QString& plate);

// A plate or card number as the gate compares them: trimmed, inner blanks made one, ASCII letters in
// upper case.
QString comparable(const QString& text);

} // namespace ImportValues
