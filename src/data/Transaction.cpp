#include "data/Transaction.h"

#include "data/Engine.h"
#include "data/Prepared.h"
#include "data/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

Transaction::Transaction(QSqlDatabase& db) : m_db(db)
{
    begin(Engine::beginWriteStatements(m_db), QString());
}

Transaction::Transaction(QSqlDatabase& db, const QString& key) : m_db(db)
{
    begin(Engine::beginKeyedWriteStatements(m_db), key);
}

void Transaction::begin(const QStringList& statements, const QString& key)
{
    QSqlQuery q(m_db);
    for (const QString& sql : statements) {
        bool ok = false;
        if (sql.contains(QLatin1String(":key"))) {
            Sql::Prepared kept(m_db, sql); // kept: it starts every gate pass
            kept->bindValue(QStringLiteral(":key"), key);
            ok = Sql::exec(*kept, &m_error, "starting a write transaction");
        } else {
            ok = Sql::exec(q, sql, &m_error, "starting a write transaction");
        }
        if (!ok) {
            if (m_active)
                QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
            m_active = false;
            return;
        }
        m_active = true;
    }
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    QSqlQuery q(m_db);
    if (!Sql::exec(q, QStringLiteral("COMMIT"), &m_error, "committing a write transaction")) {
        return false;
    }
    m_active = false;
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("ROLLBACK"));
    m_active = false;
}
