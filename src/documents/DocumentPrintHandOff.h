#pragma once

#include "common/AppContext.h"

#include <QSqlDatabase>

struct DocumentHeader;

// Hands the document shown to the receipt printout: its number, kind and the house's shares go into
// the session, where the receipt layout reads them.
class DocumentPrintHandOff final {
public:
    explicit DocumentPrintHandOff(AppContext& ctx) : m_ctx(ctx) {}

    // Prints or previews the receipt (or tax invoice) of the document; a failure is shown in Thai.
    void print(QSqlDatabase& db, const DocumentHeader& header, int kind);

private:
    AppContext& m_ctx;
};
