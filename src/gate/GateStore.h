#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class Connection;

// The statements of the gate entry and exit screens. The connection is kept between steps (a lookup, a
// pass) but checked before each one: when the database file is gone, is another file than the one opened
// (the data folder came back, a backup was restored) or the last step failed (a network share that
// dropped), it is opened again. So a gate screen that stays open all day finds the file again after the
// data folder was away, without paying a new connection for every pass. No statement stays open between
// steps, so the gate never keeps another workstation from saving. Card numbers and plates are trimmed
// before they are looked up or stored, stored as typed, and matched whatever the case of their letters.
class GateStore final {
public:
    explicit GateStore(QString databaseFile);

    // The card number that marks a resident recognised by plate.
    static QString plateMarker() { return QStringLiteral("000"); }

    // A resident's vehicle found by plate: its house and the resident's name (empty without a customer
    // row for the house).
    struct Resident {
        QString houseNo;
        QString custName;
    };
    // A resident's vehicle found by its card.
    struct VehicleCard {
        QString houseNo;
        QString carNo;
        QDate dateEnd; // end of the common-fee cover; null when none is recorded
    };
    // An open gate-log row (inside).
    struct OpenEntry {
        qint64 autoNo = 0;
        QString cardNo;
        QString carNo;
        QString houseNo;
        QString custName;
        QString custCard;
        QString houseFor;
        QVariant timeIn;
    };
    // The row a pass in writes.
    struct Entry {
        QString cardNo;
        bool resident = false; // card_type and status "1"; "0" for an outsider
        QString carNo;
        QString houseNo;
        QDateTime timeIn;
        QString custName;
        QString custCard;
        QString houseFor;
    };
    enum class Insert { Written, AlreadyInside, Failed };

    // Each lookup: true with *found set (nullopt when there is no such row), false on a failure with
    // the Thai message in *error.
    bool residentByPlate(const QString& plate, std::optional<Resident>* found, QString* error);
    bool vehicleByCard(const QString& cardNo, std::optional<VehicleCard>* found, QString* error);
    bool isInside(const QString& cardNo, bool* inside, QString* error);
    // The open rows of a plate: the reference of the last one.
    bool lastOpenByPlate(const QString& plate, std::optional<qint64>* autoNo, QString* error);
    // The open rows of a card: the first one.
    bool firstOpenByCard(const QString& cardNo, std::optional<OpenEntry>* found, QString* error);

    // Writes the entry. A card other than the plate marker that is inside already is refused
    // (AlreadyInside); the check and the insert run in one write transaction, so two gate screens cannot
    // both let the same card in. *autoNo gets the new row's reference.
    Insert insert(const Entry& entry, qint64* autoNo, QString* error);
    // Closes the open row with this reference: time_out and fg_in_out "2". A row that has left already
    // (closed at another gate screen) or was deleted is not written again (Gone, with a message).
    enum class Close { Closed, Gone, Failed };
    Close close(qint64 autoNo, const QDateTime& timeOut, QString* error);

    // True while the common fee covers the vehicle at `now`: up to the end of its end date.
    static bool covered(const QDate& dateEnd, const QDateTime& now);

    // The text with its ASCII letters in upper case: what a card number or plate is the same as.
    static QString caseKey(const QString& text);

    // The message for a lookup that could not read the log.
    static QString readFailedMessage();
    // The message for a pass that could not be written.
    static QString saveFailedMessage() { return QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ หรือข้อมูลซ้ำ .... "); }

    ~GateStore();
    GateStore(const GateStore&) = delete;
    GateStore& operator=(const GateStore&) = delete;

private:
    class Step;
    // The connection for the next step, opened again when needed; nullptr with the message in *error.
    Connection* connection(QString* error);
    // Lets the connection and its statements go: the next step opens the file again.
    void drop();
    // The statement of this text, prepared once on the open connection.
    QSqlQuery& statement(const QString& sql);
    bool insideOn(const QString& cardNo, bool* inside, QString* error);

    QString m_file;
    std::unique_ptr<Connection> m_conn;
    QHash<QString, QSqlQuery> m_statements; // prepared on m_conn, finished after every step
    int m_session = 0;                      // Sql::sessionOf(m_conn) they were prepared in
    QList<QSqlQuery> m_stale;               // prepared in an earlier session, to be dropped
    QByteArray m_identity;                  // Connection::identityOf the file when the connection opened it
};
