#pragma once

#include "common/ThaiQr.h"
#include "data/Totals.h"
#include "printing/Report.h"
#include "printing/ReportDefinition.h"

#include <QImage>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantHash>

#include <memory>
#include <optional>

// The printed documents of one family: receipts and tax invoices in five paper forms and the billing
// note. They read the same rows, compute the same totals, build the office and resident lines the same
// way and differ in paper, columns and which captions they switch on. ReceiptLayout is that one model;
// TPrnDO8 ... Tbill_note8 name its members.
enum class ReceiptMember {
    TPrnDO8,       // long paper, service code column
    TPrnDO9,       // long paper, running number column
    TPrnDO4s,      // short paper (8.5 x 5.5 in), running number column
    TPrnDO9s,      // short paper, service code column, shares and staff in the footer
    TPrnDO9s_wxt4, // short paper made for one client: shares as money, grand total only
    Tbill_note8,   // long paper billing note of owed common-fee months
};

// Everything a layout prints, read once at the start of the print. Rows are keyed by lower-case column
// name; a header or resident that is not found is an empty row.
struct ReceiptData final {
    int docType = 1;           // PrintDocType: 1 without VAT, 2 with VAT
    int variant = 2;           // PrintVariant: 2 the receipt form
    double houseShares = 0;    // HouseShares
    QString docNo;             // PrintDocNo
    QVariantHash header;       // invoice (or bill_note) row
    QList<QVariantHash> lines; // invoice1 lines in auto order (bill_note1 lines in table order)
    QVariantHash resident;     // customer row of the header's house
    QVariantHash settings;     // the vantosys row
    QImage logo;               // logo.bmp; empty when LINE4 is "0" or the file is missing or unreadable
    ThaiQr::Target paymentQr;  // the office's Thai QR payment target (thai_qr.ini); off when not set

    QString setting(const QString& column) const { return settings.value(column).toString(); }
    QString head(const QString& column) const { return header.value(column).toString(); }
    double headNumber(const QString& column) const { return header.value(column).toDouble(); }
    QString cust(const QString& column) const { return resident.value(column).toString(); }

    // The settings row alone, without the document.
    static std::optional<QVariantHash> readSettings(QSqlDatabase& db, QString* error);
    // The fee-collection document docNo with its lines, its house's resident and the settings; the logo
    // from appPath + "logo.bmp" only when LINE4 is not "0". Nothing is written. nullopt with the Thai
    // read-failed message when a query fails.
    static std::optional<ReceiptData> readDocument(QSqlDatabase& db, const QString& appPath, const QString& docNo,
                                                   QString* error);
    // The billing note invNo: only the bill_note header with that number and its bill_note1 lines, so
    // that a note written meanwhile at another workstation is not printed. nullopt with a Thai message
    // when there is no such header (another run has emptied the work tables since).
    static std::optional<ReceiptData> readBillNote(QSqlDatabase& db, const QString& appPath, const QString& invNo,
                                                   QString* error);
};

// The texts the layouts build from the data.
namespace ReceiptText {

// ABCD1000123 -> ABCD-1-000123 (prefix, kind digit, serial).
QString documentNumber(const QString& docNo);
// "หุ้นสะสม  " + the whole number of shares + " หุ้น".
QString sharesCaption(double shares);
// The client-made layout prints the shares as money at 50 baht a share: "หุ้นสะสม  " + N x 50 + " บาท".
QString sharesMoneyCaption(double shares);
// The office lines from the settings row.
QString officeAddress(const ReceiptData& d);
// " Tel. x Fax. y Email : z" for the parts that are not empty; without the leading blank when
// leadingBlank is false (the short-paper forms).
QString officeContact(const ReceiptData& d, bool leadingBlank = true);
QString taxIdLine(const ReceiptData& d);
// The resident's address on two lines (long paper), on one line (short paper), and the client-made
// layout's single party line (name and address).
QString residentLine1(const ReceiptData& d);
QString residentLine2(const ReceiptData& d);
QString residentOneLine(const ReceiptData& d);
QString partyLine(const ReceiptData& d);
// "<" + the amount in Thai words + ">"; empty when the amount is not above zero, or (withZero) below it.
QString amountInWords(double amount, bool withZero = false);
// A line's description: a common-fee line ("01") with the month and year of its date_end; on the
// short-paper forms a share line ("888") with its attribute.
QString lineDescription(const QVariantHash& line, bool shareAttribute);

} // namespace ReceiptText

class ReceiptLayout final {
public:
    ReceiptLayout(ReceiptMember member, ReceiptData data);

    ReceiptMember member() const { return m_member; }
    const ReceiptData& data() const { return m_data; }
    // The totals printed: computed from the lines (each line's VAT by its own stored v_status), never the
    // header's stored totals. The billing note adds the stored amounts of its lines.
    const DocumentTotals& totals() const { return m_totals; }

    // Page and bands with every item, switched for this document; the detail band builds each line.
    // *qrNotice gets the Thai reason when the document's payment QR is due but cannot be printed.
    ReportDefinition definition(QString* qrNotice = nullptr) const;
    std::shared_ptr<Report> layOut(QString* error, QString* qrNotice = nullptr) const;

    static QString memberName(ReceiptMember member);
    static bool isShortPaper(ReceiptMember member);

private:
    void buildLong(ReportDefinition& def) const;
    void buildShort(ReportDefinition& def) const;

    ReceiptMember m_member;
    ReceiptData m_data;
    DocumentTotals m_totals;
};

// The members by name.
class TPrnDO8 final {
public:
    static std::shared_ptr<Report> layOut(ReceiptData data, QString* error)
    {
        return ReceiptLayout(ReceiptMember::TPrnDO8, std::move(data)).layOut(error);
    }
};
class TPrnDO9 final {
public:
    static std::shared_ptr<Report> layOut(ReceiptData data, QString* error)
    {
        return ReceiptLayout(ReceiptMember::TPrnDO9, std::move(data)).layOut(error);
    }
};
class TPrnDO4s final {
public:
    static std::shared_ptr<Report> layOut(ReceiptData data, QString* error)
    {
        return ReceiptLayout(ReceiptMember::TPrnDO4s, std::move(data)).layOut(error);
    }
};
class TPrnDO9s final {
public:
    static std::shared_ptr<Report> layOut(ReceiptData data, QString* error)
    {
        return ReceiptLayout(ReceiptMember::TPrnDO9s, std::move(data)).layOut(error);
    }
};
class TPrnDO9s_wxt4 final {
public:
    static std::shared_ptr<Report> layOut(ReceiptData data, QString* error)
    {
        return ReceiptLayout(ReceiptMember::TPrnDO9s_wxt4, std::move(data)).layOut(error);
    }
};
