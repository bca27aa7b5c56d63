#pragma once

#include <QByteArray>
#include <QStringView>

// Text in the Thai single-byte code page (Windows-874: Thai letters at 0xA1.., "€" 0x80, no-break space
// 0xA0), the one conversion every Thai CSV file goes through. A character the code page cannot hold is
// written as "?" and added to the count in *replaced. Appends to `out`; false (with nothing appended)
// only when the system's converter is missing.
bool AppendCp874(QByteArray& out, QStringView text, qsizetype* replaced = nullptr);

// The same into a new array (empty when the converter is missing).
QByteArray ToCp874(QStringView text, qsizetype* replaced = nullptr);
