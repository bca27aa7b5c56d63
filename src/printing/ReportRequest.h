#pragma once

#include "common/Seams.h"

#include <QString>

#include <memory>

class Report;

// Sends a laid-out report where the preview setting (View1) says: "0" to the preview window, "1" straight
// to the printer, any other value nowhere. False with the desktop's Thai message in *error when printing
// fails; a report of nullptr is refused with a message.
bool sendReport(Desktop& desktop, std::shared_ptr<const Report> report, const QString& view1, QString* error);
