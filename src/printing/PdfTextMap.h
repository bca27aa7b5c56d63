#pragma once

#include <QByteArray>
#include <QString>

// Makes the text of a Qt-written PDF read back as it was typed, without touching what is drawn.
//
// Qt builds each font's ToUnicode map from the font's character map. The TLWG fonts reach their shifted
// Thai marks (a tone mark lowered over a consonant without an upper vowel, a mark moved left of a tall
// consonant) only through private-use code points, and the Thai shaper draws sara am as nikhahit + sara
// aa, so a copied or searched "น้ำ" came out as "น\uF70Bํา". fix() rewrites every ToUnicode map so the
// shifted glyphs stand for their own characters, and wraps each text object holding Thai in a marked-
// content span whose ActualText is the text as typed (sara am put back, no blanks inside words). The
// content stream's drawing operators and the fonts' glyphs stay byte for byte what Qt wrote.
namespace PdfTextMap {

// The character a TLWG private-use code point stands for; other characters come back as they are.
char16_t standardFor(char16_t c);
// The text a run of glyphs stands for, read in glyph order: private-use code points mapped back and
// nikhahit + tone marks + sara aa read as tone marks + sara am.
QString typedText(const QString& glyphText);

// The PDF with its text maps fixed. When the PDF cannot be read or written back, returns it unchanged
// (the page still prints and shows the same; only its text map is as Qt made it) and says why in *error.
QByteArray fix(const QByteArray& pdf, QString* error = nullptr);

} // namespace PdfTextMap
