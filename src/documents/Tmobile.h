#pragma once

#include "documents/DocumentScreen.h"

// "ชำระค่าบริการส่วนกลาง - บริการอื่น ๆ ": receipts (kind 1) or tax invoices (kind 2, HAVE_VAT "1") for a
// house, with the common fee's months and the vehicles' cover. The help video is looked for under
// workingFolder + "help_korvane/".
class Tmobile final : public DocumentScreen {
    Q_OBJECT
public:
    explicit Tmobile(AppContext& ctx, const QString& workingFolder = {}, QWidget* parent = nullptr);
};
