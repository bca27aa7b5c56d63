#include "data/Sql.h"

#include <QRegularExpression>
#include <QStringList>

QString Sql::loggableError(const QSqlQuery& q)
{
    const QSqlError e = q.lastError();
    QStringList parts;
    const QString engine = e.databaseText().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!engine.isEmpty())
        parts.append(engine);
    if (!e.driverText().isEmpty())
        parts.append(e.driverText().trimmed());
    if (!e.nativeErrorCode().isEmpty())
        parts.append(QStringLiteral("(%1)").arg(e.nativeErrorCode()));
    QString text = parts.join(QLatin1Char(' '));
    // A value is masked where it stands as a whole word, so that a short one ("1") leaves the numbers of
    // the engine's own words alone.
    const QVariantList values = q.boundValues();
    for (const QVariant& v : values) {
        const QString value = v.toString();
        if (value.isEmpty() || !text.contains(value))
            continue;
        const QRegularExpression whole(QStringLiteral("(?<![\\p{L}\\p{M}\\p{N}_])%1(?![\\p{L}\\p{M}\\p{N}_])")
                                           .arg(QRegularExpression::escape(value)));
        text.replace(whole, QStringLiteral("<value>"));
    }
    return text;
}
