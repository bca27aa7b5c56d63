#pragma once

#include <QSqlDatabase>
#include <QString>

// A database file opened for reading only, straight on the file (never sent to a server by a connection
// file beside it), under a connection name of its own that is removed again when it goes. Statements
// wait for another workstation's lock as the program's own connections do.
class ReadOnlyFile final {
public:
    explicit ReadOnlyFile(const QString& file);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    bool isOpen() const { return m_open; }
    QSqlDatabase& db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
    bool m_open = false;
};
