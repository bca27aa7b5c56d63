#pragma once

#include "documents/DocumentScreen.h"

// "นำเข้า วัสดุ - ครุภัณฑ์": purchases from suppliers (kind 3, or 4 with HAVE_VAT "1"); their lines add to
// the stock on hand.
class TInstock final : public DocumentScreen {
    Q_OBJECT
public:
    explicit TInstock(AppContext& ctx, const QString& workingFolder = {}, QWidget* parent = nullptr);
};
