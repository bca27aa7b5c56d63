/*
 * Builds sort keys that put the numbers inside a text in numeric order. key() does the work in
 * C++; install() registers it as an SQL function on one SQLite connection, and sqlKey() yields the
 * call to that function or, on a server, a plain SQL expression. On a file, install() must
 * therefore have run on the connection before any SQL from sqlKey() does.
 */
#include "data/NaturalOrder.h"

#include "data/Connection.h"
#include "data/Engine.h"

#include <sqlite3.h>

namespace NaturalOrder {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

void naturalKey(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // NULL stays NULL, so that NULLS FIRST and NULLS LAST still work on the key.
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray out = key(QString::fromUtf8(text, sqlite3_value_bytes(argv[0]))).toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, since the byte array dies on return.
    sqlite3_result_text(context, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

constexpr const char* kFunction = "korvane_natural";

} // namespace

QString key(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isDigit(text.at(i))) {
            out += text.at(i++);
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isDigit(text.at(end)))
            ++end;
        qsizetype first = i;
        while (first < end && text.at(first) == u'0')
            ++first;
        const QStringView digits = QStringView(text).mid(first, end - first);
        // "99/2" gives "0299/012" and "99/10" gives "0299/0210": the shorter number sorts first by
        // its length. "000" gives just "00". The cap at 99 keeps the prefix two digits wide.
        out += QStringLiteral("%1").arg(std::min<qsizetype>(digits.size(), 99), 2, 10, QLatin1Char('0'));
        out += digits;
        i = end;
    }
    return out;
}

// The column goes into the SQL as it stands, so it must be a plain name and not user text.
QString sqlKey(const QSqlDatabase& db, const QString& column)
{
    if (!Engine::isServer(db))
        return QString::fromLatin1(kFunction) + QLatin1Char('(') + column + QLatin1Char(')');
    // The same key as key(): the runs of digits and of other characters in their order, each run of
    // digits as its length and its digits without leading zeros; compared byte by byte.
    return QStringLiteral("(coalesce((select string_agg(case when m.a[1] ~ '^[0-9]' then "
                          "lpad(cast(length(ltrim(m.a[1], '0')) as text), 2, '0') || ltrim(m.a[1], '0') "
                          "else m.a[1] end, '' order by m.n) "
                          "from regexp_matches(cast(%1 as text), '[0-9]+|[^0-9]+', 'g') with ordinality as m(a, n)), "
                          "cast(%1 as text)) collate \"C\")")
        .arg(column);
}

bool install(const QSqlDatabase& db)
{
    if (Engine::isServer(db))
        return true;
    sqlite3* h = Connection::handleOf(db);
    return h && sqlite3_create_function_v2(h, kFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, naturalKey,
                                           nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace NaturalOrder
