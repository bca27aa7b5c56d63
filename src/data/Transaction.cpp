#include "data/Transaction.h"

#include "data/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

Transaction::Transaction(QSqlDatabase& db) : m_db(db)
{
    QSqlQuery q(m_db);
    m_active = Sql::exec(q, QStringLiteral("BEGIN IMMEDIATE"), &m_error, "starting a write transaction");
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
