#include "data/Transaction.h"

#include "data/Engine.h"
#include "data/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

Transaction::Transaction(QSqlDatabase& db) : m_db(db)
{
    QSqlQuery q(m_db);
    const QStringList begin = Engine::beginWriteStatements(m_db);
    for (const QString& sql : begin) {
        if (!Sql::exec(q, sql, &m_error, "starting a write transaction")) {
            if (m_active)
                q.exec(QStringLiteral("ROLLBACK"));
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
