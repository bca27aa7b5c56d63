#pragma once

#include <QSqlDatabase>
#include <QString>

// The natural order of house numbers: their runs of digits compare as numbers, the rest as text, so
// 99 < 99/2 < 99/10 < 99/100 < 100/1 and 12 < 12ก < 13. The order is that of a key text: each run of
// ASCII digits becomes its length (two digits) and its digits without leading zeros, everything else
// stays as it is; keys compare byte by byte, as both engines compare their text.
namespace NaturalOrder {

// The key of a text (empty for an empty text).
QString key(const QString& text);

// An SQL expression giving the key of a column (a plain column name) on this database's engine: a
// function of this connection on the file (installed by install()), an expression of regular
// expressions on the server.
QString sqlKey(const QSqlDatabase& db, const QString& column);

// Makes sqlKey() usable on this connection (registers the file's function; nothing on the server).
// False when the function cannot be registered.
bool install(const QSqlDatabase& db);

} // namespace NaturalOrder
