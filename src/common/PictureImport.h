#pragma once

#include <QString>

class Dialogs;

// Pictures the office chooses (its logo, a house's or a product's picture), brought into the data folder
// under the name the program reads them by.
namespace PictureImport {

// The file types the picture box offers.
QString fileFilter();

// Reads the picture in `source` and writes it converted to the type of `target` (by its suffix: .bmp,
// .jpg, .png), creating the target's folder when it is missing. The new file replaces the old one whole
// or not at all: an unreadable picture or a failed write leaves the old picture as it was. false with a
// Thai message in *error.
bool import(const QString& source, const QString& target, QString* error);

// Asks for a picture file (the open-file box titled `title`) and imports it into `target`. true when a
// new picture was written; false when the box was cancelled or the import failed (after its message).
bool choose(Dialogs& dialogs, const QString& title, const QString& target);

} // namespace PictureImport
