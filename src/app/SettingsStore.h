#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

// The switches of the settings row: every text column by name, and the two print offsets.
struct SystemSettings {
    QHash<QString, QString> text; // prefixes, switch indices and port digits, as stored
    double prnTop = 0;
    double prnLeft = 0;
};

// The statements of the system settings screen. The row is only ever updated.
class SettingsStore final {
public:
    explicit SettingsStore(QSqlDatabase& db) : m_db(db) {}

    // The text columns the screen loads and writes back, in the order of the update.
    static QStringList textColumns();
    static QStringList prefixColumns(); // prefix1 .. prefix4

    // Runs a select of the settings row and stands on it; false with *error when the statement fails or
    // the table holds no row.
    static bool readRow(QSqlQuery& q, const QString& sql, QString* error);
    // Runs a prepared update of the settings row; false with *error when the engine refuses, or with
    // missingRow when no row had the key any more (another workstation changed it).
    static bool runUpdate(QSqlQuery& q, const QString& missingRow, QString* error);

    // The row read from the table; nullopt with *error when it cannot be read or is missing.
    std::optional<SystemSettings> load(QString* error);
    // " select of_no, of_name , of_add1 from vantosys ": the of_no that identifies the row.
    std::optional<QString> rowKey(QString* error);

    // Writes every setting into the row with that of_no. False with *error when the engine refuses or
    // no row has that of_no any more.
    bool save(const SystemSettings& settings, const QString& ofNo, QString* error);

    // The house numbers of the residents register (for the Thai QR bill-payment reference check);
    // nullopt with *error when they cannot be read.
    std::optional<QStringList> houseNumbers(QString* error);

private:
    QSqlDatabase& m_db;
};
