#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text in the Thai single-byte code page (Windows-874: Thai letters at 0xA1.., "€" 0x80, no-break space
// 0xA0), the one conversion every Thai CSV file goes through. A character the code page cannot hold is
// written as "?" and added to the count in *replaced. Appends to `out`; false (with nothing appended)
// only when the system's converter is missing.
bool AppendCp874(QByteArray& out, QStringView text, qsizetype* replaced = nullptr);

// The same from UTF-8 text (as the database hands it out). ASCII and the Thai letters are written from the
// code page's fixed table; text with any other character goes through AppendCp874, so bytes and count are
// the same as for the text read into a QString. False, with nothing appended, when `utf8` is not valid
// UTF-8 or the converter is missing.
bool AppendCp874Utf8(QByteArray& out, QByteArrayView utf8, qsizetype* replaced = nullptr);

// The same into a new array (empty when the converter is missing).
QByteArray ToCp874(QStringView text, qsizetype* replaced = nullptr);

// Text read from the Thai single-byte code page (Windows-874, of which TIS-620 is the Thai part): every
// byte one character; a byte the code page leaves unassigned becomes U+FFFD.
QString FromCp874(QByteArrayView bytes);
