#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The number masks the program shows money and counts with. A mask is written with "#" (optional digit),
// "0" (required digit), "," (group the integer digits by three) and "." (decimal point). Rounding is half
// away from zero on the last shown digit, done on the decimal digits of the number (1.005 -> "1.01");
// negative numbers get a leading "-" unless they round to zero. A double is read as its 15 significant
// digits, the most it holds for certain: 12.5 x 18.33 gives 229.12499999999997, which is 229.125 and
// shows as "229.13", as RoundMoney stores it.
enum class NumberMask {
    Money,     // "##,###,##0.00"  labels, documents, reports
    GridMoney, // "###,###,##0.00" money columns of grids
    Count,     // "###,###,##0"    whole-number counts with grouping
    Plain,     // "#######0.00"    plain two-decimal text, as BahtText takes it
};

// The masks of number entry fields. They have no grouping commas, so that what a field shows reads back
// as it stands (ParseNumber takes no grouping).
namespace EntryMask {
inline const QString Money = QStringLiteral("#######0.00");     // prices and amounts in baht
inline const QString Quantity = QStringLiteral("#######0.###"); // quantities, areas, percents
inline const QString Whole = QStringLiteral("#######0");        // whole numbers
} // namespace EntryMask

// The mask text of a NumberMask.
QString maskText(NumberMask mask);

QString FormatNumber(double value, NumberMask mask);

// An amount of money rounded to satang, the way every stored money figure is: half away from zero on the
// decimal value read as above (229.12499999999997 -> 229.13, 2.675 -> 2.68, -1.005 -> -1.01), so that the
// figure stored, the one printed and the sums of printed figures all agree. Never -0; a value that is
// not finite is returned as it is.
double RoundMoney(double value);
// The same to any number of decimals (0..15).
double RoundDecimal(double value, int decimals);

// Any mask of the notation above. Not-finite values (NaN, infinity) give an empty text.
QString FormatMask(double value, const QString& mask);

// The same on a number given as text ("1250.505", "-3", "1e3"): the decimal digits of the text are
// rounded exactly, without going through binary floating point. Empty text and *ok = false when the
// text is not a number.
QString FormatMask(const QString& numberText, const QString& mask, bool* ok);

// A text of one to fifteen ASCII digits as its whole number (exact in a double); nullopt for any other
// text. The quick way for the most common number text, read as ParseNumber reads it.
std::optional<double> PlainDigits(QStringView text);

// Reads a number typed by a user or stored as text: blanks around it are ignored, a dot is the decimal
// separator, a sign and an exponent are allowed, grouping commas are not. nullopt when it is not a
// finite number.
std::optional<double> ParseNumber(const QString& text);
