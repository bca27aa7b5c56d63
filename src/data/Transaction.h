#pragma once

#include <QSqlDatabase>
#include <QString>

// A write transaction begun with BEGIN IMMEDIATE, so the write lock is taken up front (a deferred BEGIN
// can fail mid-way when another workstation writes). Rolls back unless commit() succeeded.
class Transaction final {
public:
    explicit Transaction(QSqlDatabase& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();
    const QString& lastError() const { return m_error; }

private:
    QSqlDatabase& m_db;
    bool m_active = false;
    QString m_error;
};
