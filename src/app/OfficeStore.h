#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// The office's identity in the settings row of vantosys, column name -> text.
using OfficeProfile = QHash<QString, QString>;

// The statements of the office profile screen. The row is only ever updated, never inserted or deleted.
class OfficeStore final {
public:
    explicit OfficeStore(QSqlDatabase& db) : m_db(db) {}

    // The ten columns the screen edits, in the screen's order.
    static QStringList columns();

    // "select * from vantosys"; nullopt with *error when the row cannot be read or is missing.
    std::optional<OfficeProfile> load(QString* error);

    // Writes the profile into the row whose of_no was oldOfNo when editing began; the name is stored
    // trimmed. False with *error when the engine refuses or no row has that of_no any more.
    bool save(const OfficeProfile& profile, const QString& oldOfNo, QString* error);

private:
    QSqlDatabase& m_db;
};
