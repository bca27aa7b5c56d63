#pragma once

#include <QString>

// An amount of money in Thai words, as printed on receipts and billing notes ("<...>").
// The amount is rounded to satang (half away from zero on the decimal digits), zero and negative
// amounts give "ศูนย์บาทถ้วน". Below one million the words begin with a blank; satang words end
// with one. Amounts that round to 1,000,000,000.00 or more do not fit the nine-digit layout: the
// result is empty and *error says why. So is text that is not a number.
QString BahtText(const QString& amountText, QString* error = nullptr);
QString BahtText(double amount, QString* error = nullptr);

// The texts put in *error.
inline const QString kBahtTextNotNumber = QStringLiteral(u"ตัวเลข...ไม่ถูกต้อง ");
inline const QString kBahtTextTooLarge = QStringLiteral(u"จำนวนเงินตั้งแต่ 1,000 ล้านบาทขึ้นไป แปลงเป็นตัวอักษรไม่ได้ ");
