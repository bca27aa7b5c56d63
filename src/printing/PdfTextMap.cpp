#include "printing/PdfTextMap.h"

#include "printing/PrintLog.h"

// qpdf 11: no PointerHolder, std::shared_ptr only.
#define POINTERHOLDER_TRANSITION 4

#include <QLoggingCategory>
#include <QMap>

#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cctype>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PdfTextMap {

char16_t standardFor(char16_t c)
{
    if (c < 0xF700 || c > 0xF71F)
        return c;
    if (c == 0xF700)
        return u'\u0E10'; // tho than without its lower part
    if (c <= 0xF704)
        return static_cast<char16_t>(0x0E34 + (c - 0xF701)); // upper vowels moved left
    if (c <= 0xF709)
        return static_cast<char16_t>(0x0E48 + (c - 0xF705)); // tone marks lowered and moved left
    if (c <= 0xF70E)
        return static_cast<char16_t>(0x0E48 + (c - 0xF70A)); // tone marks lowered
    if (c == 0xF70F)
        return u'\u0E0D'; // yo ying without its lower part
    if (c == 0xF710)
        return u'\u0E31'; // mai han akat moved left
    if (c == 0xF711)
        return u'\u0E4D'; // nikhahit moved left
    if (c == 0xF712)
        return u'\u0E47'; // mai taikhu moved left
    if (c <= 0xF717)
        return static_cast<char16_t>(0x0E48 + (c - 0xF713)); // tone marks moved left
    if (c <= 0xF71A)
        return static_cast<char16_t>(0x0E38 + (c - 0xF718)); // lower vowels lowered
    if (c == 0xF71B)
        return u'\u0E0E';
    if (c == 0xF71C)
        return u'\u0E0F';
    if (c == 0xF71D)
        return u'\u0E2C';
    if (c == 0xF71E)
        return u'\u0E4D';
    return u'\u0E47'; // 0xF71F
}

namespace {

constexpr char16_t nikhahit = u'\u0E4D';
constexpr char16_t saraAa = u'\u0E32';
constexpr char16_t saraAm = u'\u0E33';

// Tone marks and thanthakhat, which the Thai shaper puts between the nikhahit and the sara aa of sara am.
bool isToneMark(char16_t c)
{
    return c >= u'\u0E48' && c <= u'\u0E4C';
}

// The order marks are typed in after their consonant: vowels above and below (1) before tone marks and
// thanthakhat (2); 0 for everything else.
int markRank(char16_t c)
{
    if (c == u'\u0E31' || (c >= u'\u0E34' && c <= u'\u0E3A') || c == u'\u0E47')
        return 1;
    if (c >= u'\u0E48' && c <= u'\u0E4C')
        return 2;
    return 0;
}

} // namespace

QString typedText(const QString& glyphText)
{
    QString s;
    s.reserve(glyphText.size());
    for (const QChar c : glyphText)
        s.append(QChar(standardFor(c.unicode())));
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).unicode() == nikhahit) {
            qsizetype k = i + 1;
            while (k < s.size() && isToneMark(s.at(k).unicode()))
                ++k;
            if (k < s.size() && s.at(k).unicode() == saraAa) {
                out.append(QStringView(s).mid(i + 1, k - i - 1));
                out.append(QChar(saraAm));
                i = k;
                continue;
            }
        }
        out.append(s.at(i));
    }
    // The font may draw a tone mark before the vowel it sits on; typed, the vowel comes first.
    for (qsizetype i = 1; i < out.size(); ++i) {
        for (qsizetype k = i; k > 0 && markRank(out.at(k).unicode()) == 1 && markRank(out.at(k - 1).unicode()) == 2;
             --k)
            std::swap(out[k], out[k - 1]);
    }
    return out;
}

namespace {

// A CID -> text map, as a ToUnicode CMap holds it.
using CidMap = QMap<unsigned, QString>;

QString fromUtf16Hex(const std::string& hex)
{
    QString out;
    for (size_t i = 0; i + 4 <= hex.size(); i += 4)
        out.append(QChar(static_cast<char16_t>(std::stoul(hex.substr(i, 4), nullptr, 16))));
    return out;
}

std::string toUtf16Hex(const QString& text)
{
    std::string out;
    char buf[8];
    for (const QChar c : text) {
        std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c.unicode()));
        out += buf;
    }
    return out;
}

struct Token {
    bool hex = false;
    std::string value; // hex digits without brackets, or a keyword, "[" or "]"
};

// The tokens of a CMap that matter here: hex strings, brackets and keywords (numbers count as keywords).
std::vector<Token> cmapTokens(const std::string& s)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '<' && i + 1 < s.size() && s[i + 1] != '<') {
            const size_t end = s.find('>', i + 1);
            if (end == std::string::npos)
                break;
            Token t{true, {}};
            for (size_t k = i + 1; k < end; ++k)
                if (std::isxdigit(static_cast<unsigned char>(s[k])))
                    t.value += s[k];
            tokens.push_back(t);
            i = end + 1;
        } else if (c == '[' || c == ']') {
            tokens.push_back(Token{false, std::string(1, c)});
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c)) || c == '<' || c == '>') {
            ++i;
        } else {
            size_t k = i;
            while (k < s.size() && !std::isspace(static_cast<unsigned char>(s[k])) && s[k] != '<' && s[k] != '[' &&
                   s[k] != ']')
                ++k;
            tokens.push_back(Token{false, s.substr(i, k - i)});
            i = k;
        }
    }
    return tokens;
}

// Reads the bfchar and bfrange entries of a ToUnicode CMap.
CidMap parseCMap(const std::string& text)
{
    CidMap map;
    const std::vector<Token> t = cmapTokens(text);
    enum { None, Char, Range } mode = None;
    for (size_t i = 0; i < t.size();) {
        if (!t[i].hex) {
            if (t[i].value == "beginbfchar")
                mode = Char;
            else if (t[i].value == "beginbfrange")
                mode = Range;
            else if (t[i].value == "endbfchar" || t[i].value == "endbfrange")
                mode = None;
            ++i;
            continue;
        }
        if (mode == Char && i + 1 < t.size() && t[i + 1].hex) {
            map.insert(static_cast<unsigned>(std::stoul(t[i].value, nullptr, 16)), fromUtf16Hex(t[i + 1].value));
            i += 2;
        } else if (mode == Range && i + 2 < t.size() && t[i + 1].hex) {
            const unsigned lo = static_cast<unsigned>(std::stoul(t[i].value, nullptr, 16));
            const unsigned hi = static_cast<unsigned>(std::stoul(t[i + 1].value, nullptr, 16));
            if (t[i + 2].hex) {
                // <lo> <hi> <first>: consecutive characters, the last UTF-16 unit counting up.
                QString first = fromUtf16Hex(t[i + 2].value);
                for (unsigned cid = lo; cid <= hi && !first.isEmpty(); ++cid) {
                    QString v = first;
                    v[v.size() - 1] = QChar(static_cast<char16_t>(first.back().unicode() + (cid - lo)));
                    map.insert(cid, v);
                }
                i += 3;
            } else if (t[i + 2].value == "[") {
                // <lo> <hi> [<a> <b> ...]: one text per code.
                size_t k = i + 3;
                unsigned cid = lo;
                while (k < t.size() && t[k].hex) {
                    if (cid <= hi)
                        map.insert(cid, fromUtf16Hex(t[k].value));
                    ++cid;
                    ++k;
                }
                i = k + 1; // past "]"
            } else {
                i += 3;
            }
        } else {
            ++i;
        }
    }
    return map;
}

std::string writeCMap(const CidMap& map)
{
    std::string out = "/CIDInit /ProcSet findresource begin\n"
                      "12 dict begin\n"
                      "begincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n"
                      "/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    char buf[16];
    auto it = map.cbegin();
    while (it != map.cend()) {
        std::string block;
        int n = 0;
        for (; it != map.cend() && n < 100; ++it, ++n) {
            std::snprintf(buf, sizeof buf, "<%04X> <", it.key());
            block += buf + toUtf16Hex(it.value()) + ">\n";
        }
        out += std::to_string(n) + " beginbfchar\n" + block + "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

// A font as the content stream uses it: its fixed CID map, or nothing when it is not a two-byte font
// with a ToUnicode map (its text objects are then left as they are).
struct FontInfo {
    bool usable = false;
    CidMap map;
};

bool hasThai(const QString& s)
{
    for (const QChar c : s)
        if ((c.unicode() >= 0x0E00 && c.unicode() <= 0x0E7F) || (c.unicode() >= 0xF700 && c.unicode() <= 0xF71F))
            return true;
    return false;
}

class FontTable {
public:
    // The font object's info, reading and fixing its ToUnicode map the first time.
    const FontInfo& info(QPDFObjectHandle font)
    {
        const QPDFObjGen key = font.getObjGen();
        auto found = m_fonts.find(key);
        if (found != m_fonts.end())
            return found->second;
        FontInfo& fi = m_fonts[key];
        if (!font.isDictionary())
            return fi;
        QPDFObjectHandle toUnicode = font.getKey("/ToUnicode");
        QPDFObjectHandle encoding = font.getKey("/Encoding");
        if (!toUnicode.isStream() || !font.getKey("/Subtype").isNameAndEquals("/Type0") ||
            !encoding.isNameAndEquals("/Identity-H"))
            return fi;
        const std::shared_ptr<Buffer> data = toUnicode.getStreamData();
        const std::string text(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        CidMap map = parseCMap(text);
        bool changed = false;
        for (auto it = map.begin(); it != map.end(); ++it) {
            QString fixed;
            for (const QChar c : it.value())
                fixed.append(QChar(standardFor(c.unicode())));
            if (fixed != it.value()) {
                it.value() = fixed;
                changed = true;
            }
        }
        if (changed)
            toUnicode.replaceStreamData(writeCMap(map), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        fi.usable = true;
        fi.map = std::move(map);
        return fi;
    }

private:
    std::map<QPDFObjGen, FontInfo> m_fonts;
};

// An operand of a content-stream operator, as far as finding the shown text needs it: names (the font
// of Tf), strings (the glyph codes of Tj) and arrays of strings (TJ).
struct Operand {
    enum Kind { Name, String, Array, Other } kind = Other;
    std::string value;                // the name without its slash, or the string's bytes
    std::vector<std::string> strings; // the strings of an array
};

bool isWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}
bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Collects the words shown in the text objects (BT ... ET) of a content stream: where each starts and
// ends and the text its glyphs stand for. Qt shows one glyph per operator; a blank glyph ends a word, and
// is left outside the words so that readers see the gap and put their own blank there. A content stream
// it cannot read (or one with an inline image) gives no words: the page is then left as it is.
class TextWords final {
public:
    struct Word {
        size_t begin = 0;
        size_t end = 0;
        QString glyphText;
    };

    TextWords(QPDFObjectHandle fonts, FontTable& table) : m_fonts(fonts), m_table(table) {}

    bool scan(const std::string& s)
    {
        size_t i = 0;
        std::vector<Operand*> arrays; // open arrays, innermost last
        while (i < s.size()) {
            const char c = s[i];
            if (isWhite(c)) {
                ++i;
            } else if (c == '%') {
                while (i < s.size() && s[i] != '\n' && s[i] != '\r')
                    ++i;
            } else if (c == '/') {
                const size_t start = i++;
                std::string name;
                while (i < s.size() && !isWhite(s[i]) && !isDelimiter(s[i])) {
                    if (s[i] == '#' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
                        name += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
                        i += 3;
                    } else {
                        name += s[i++];
                    }
                }
                operand(start, Operand{Operand::Name, std::move(name), {}}, arrays);
            } else if (c == '(') {
                const size_t start = i;
                std::string bytes;
                if (!literalString(s, i, bytes))
                    return false;
                operand(start, Operand{Operand::String, std::move(bytes), {}}, arrays);
            } else if (c == '<' && i + 1 < s.size() && s[i + 1] == '<') {
                // A dictionary (marked-content properties): an operand of its own, read to its end.
                const size_t start = i;
                if (!skipDictionary(s, i))
                    return false;
                operand(start, Operand{}, arrays);
            } else if (c == '<') {
                const size_t start = i++;
                std::string bytes;
                int high = -1;
                while (i < s.size() && s[i] != '>') {
                    const int v = hexValue(s[i]);
                    if (v >= 0) {
                        if (high < 0) {
                            high = v;
                        } else {
                            bytes += static_cast<char>(high * 16 + v);
                            high = -1;
                        }
                    } else if (!isWhite(s[i])) {
                        return false;
                    }
                    ++i;
                }
                if (i >= s.size())
                    return false;
                ++i;
                if (high >= 0)
                    bytes += static_cast<char>(high * 16);
                operand(start, Operand{Operand::String, std::move(bytes), {}}, arrays);
            } else if (c == '[') {
                if (m_operands.empty())
                    m_operandsBegin = i;
                if (!arrays.empty())
                    return false; // nested arrays: not in a content stream's text operators
                m_operands.push_back(Operand{Operand::Array, {}, {}});
                arrays.push_back(&m_operands.back());
                ++i;
            } else if (c == ']') {
                if (arrays.empty())
                    return false;
                arrays.pop_back();
                ++i;
            } else if (c == ')' || c == '>' || c == '{' || c == '}') {
                return false;
            } else {
                const size_t start = i;
                while (i < s.size() && !isWhite(s[i]) && !isDelimiter(s[i]))
                    ++i;
                const std::string token = s.substr(start, i - start);
                const char first = token.front();
                const bool number = (first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.';
                if (number || token == "true" || token == "false" || token == "null") {
                    operand(start, Operand{}, arrays);
                } else {
                    if (!arrays.empty())
                        return false;
                    if (token == "ID" || token == "BI")
                        return false; // inline image data is not text: leave the page alone
                    op(token, start, i);
                }
            }
        }
        endWord();
        return arrays.empty();
    }

    std::vector<Word> words;

private:
    static bool literalString(const std::string& s, size_t& i, std::string& out)
    {
        int depth = 0;
        ++i; // "("
        while (i < s.size()) {
            const char c = s[i++];
            if (c == '\\') {
                if (i >= s.size())
                    return false;
                const char e = s[i++];
                switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case '\r':
                    if (i < s.size() && s[i] == '\n')
                        ++i;
                    break;
                case '\n':
                    break;
                default:
                    if (e >= '0' && e <= '7') {
                        int v = e - '0';
                        for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k)
                            v = v * 8 + (s[i++] - '0');
                        out += static_cast<char>(v & 0xFF);
                    } else {
                        out += e;
                    }
                }
            } else if (c == '(') {
                ++depth;
                out += c;
            } else if (c == ')') {
                if (depth == 0)
                    return true;
                --depth;
                out += c;
            } else {
                out += c;
            }
        }
        return false;
    }
    static bool skipDictionary(const std::string& s, size_t& i)
    {
        int depth = 0;
        while (i < s.size()) {
            if (s.compare(i, 2, "<<") == 0) {
                ++depth;
                i += 2;
            } else if (s.compare(i, 2, ">>") == 0) {
                i += 2;
                if (--depth == 0)
                    return true;
            } else if (s[i] == '(') {
                std::string ignored;
                if (!literalString(s, i, ignored))
                    return false;
            } else {
                ++i;
            }
        }
        return false;
    }

    void operand(size_t start, Operand o, std::vector<Operand*>& arrays)
    {
        if (!arrays.empty()) {
            if (o.kind == Operand::String)
                arrays.back()->strings.push_back(std::move(o.value));
            return;
        }
        if (m_operands.empty())
            m_operandsBegin = start;
        m_operands.push_back(std::move(o));
    }

    void op(const std::string& name, size_t start, size_t end)
    {
        const size_t begin = m_operands.empty() ? start : m_operandsBegin;
        if (name == "BT") {
            m_inText = true;
        } else if (name == "ET") {
            endWord();
            m_inText = false;
        } else if (name == "Tf" && m_operands.size() >= 2 && m_operands[m_operands.size() - 2].kind == Operand::Name) {
            endWord();
            m_font = font(m_operands[m_operands.size() - 2].value);
        } else if (name == "q") {
            endWord();
            m_saved.push_back(m_font);
        } else if (name == "Q") {
            endWord();
            if (!m_saved.empty()) {
                m_font = m_saved.back();
                m_saved.pop_back();
            }
        } else if (m_inText && (name == "Tj" || name == "'" || name == "\"" || name == "TJ") && !m_operands.empty()) {
            show(m_operands.back(), begin, end);
        } else if (name == "BDC" || name == "BMC" || name == "EMC" || name == "Do") {
            // Marked content or an object of its own: no word spans over it.
            endWord();
        }
        m_operands.clear();
    }

    const FontInfo* font(const std::string& name)
    {
        auto found = m_byName.find(name);
        if (found != m_byName.end())
            return found->second;
        const FontInfo* fi = m_fonts.isDictionary() ? &m_table.info(m_fonts.getKey("/" + name)) : nullptr;
        m_byName.emplace(name, fi);
        return fi;
    }

    void show(const Operand& shown, size_t begin, size_t end)
    {
        QString text;
        bool usable = m_font && m_font->usable;
        const auto add = [&](const std::string& codes) {
            if (codes.size() % 2 != 0)
                usable = false;
            for (size_t i = 0; usable && i + 1 < codes.size(); i += 2) {
                const unsigned cid = (static_cast<unsigned>(static_cast<unsigned char>(codes[i])) << 8) |
                                     static_cast<unsigned char>(codes[i + 1]);
                text += m_font->map.value(cid);
            }
        };
        if (shown.kind == Operand::Array) {
            for (const std::string& item : shown.strings)
                add(item);
        } else if (shown.kind == Operand::String) {
            add(shown.value);
        } else {
            usable = false;
        }
        if (!usable || text.trimmed().isEmpty()) {
            endWord(); // a glyph without a known text, or a blank: between words
            return;
        }
        if (!m_inWord) {
            m_word = Word{begin, end, {}};
            m_inWord = true;
        }
        m_word.end = end;
        m_word.glyphText += text;
        if (text.back().isSpace())
            endWord();
    }
    void endWord()
    {
        if (m_inWord)
            words.push_back(m_word);
        m_inWord = false;
    }

    QPDFObjectHandle m_fonts;
    FontTable& m_table;
    std::map<std::string, const FontInfo*> m_byName;
    const FontInfo* m_font = nullptr;
    std::vector<const FontInfo*> m_saved;
    std::vector<Operand> m_operands;
    size_t m_operandsBegin = 0;
    Word m_word;
    bool m_inWord = false;
    bool m_inText = false;
};

} // namespace

QByteArray fix(const QByteArray& pdf, QString* error)
{
    try {
        QPDF doc;
        doc.setSuppressWarnings(true);
        doc.processMemoryFile("report.pdf", pdf.constData(), static_cast<size_t>(pdf.size()));
        FontTable fonts;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(doc).getAllPages()) {
            QPDFObjectHandle resources = page.getAttribute("/Resources", false);
            QPDFObjectHandle fontDict =
                resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
            // Every font of the page, also one the content does not name, gets its map fixed.
            if (fontDict.isDictionary())
                for (const auto& [name, font] : fontDict.getDictAsMap())
                    fonts.info(font);

            std::string content;
            for (QPDFObjectHandle stream : page.getPageContents()) {
                const std::shared_ptr<Buffer> data = stream.getStreamData();
                content.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
                content += '\n';
            }
            TextWords words(fontDict, fonts);
            if (!words.scan(content))
                continue;

            std::string out;
            out.reserve(content.size() + words.words.size() * 64);
            size_t at = 0;
            bool changed = false;
            for (const TextWords::Word& word : words.words) {
                if (!hasThai(word.glyphText) || word.begin < at)
                    continue;
                out.append(content, at, word.begin - at);
                out += "/Span <</ActualText <FEFF" + toUtf16Hex(typedText(word.glyphText)) + ">>> BDC\n";
                out.append(content, word.begin, word.end - word.begin);
                out += "\nEMC\n";
                at = word.end;
                changed = true;
            }
            if (!changed)
                continue;
            out.append(content, at, std::string::npos);
            page.getObjectHandle().replaceKey("/Contents", QPDFObjectHandle::newStream(&doc, out));
        }
        // The rewritten page streams at zlib's fastest level: the compression of every page was a good
        // part of the report's time, for a file a little larger.
        Pl_Flate::setCompressionLevel(1);
        QPDFWriter writer(doc);
        writer.setOutputMemory();
        writer.setCompressStreams(true);
        writer.setDeterministicID(true);
        // Streams Qt compressed are copied as they are; the new ones are compressed.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.write();
        const std::shared_ptr<Buffer> result = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(result->getBuffer()),
                          static_cast<qsizetype>(result->getSize()));
    } catch (const std::exception& e) {
        qCWarning(lcPrint) << "PDF text map left as written:" << e.what();
        if (error)
            *error = QString::fromUtf8(e.what());
        return pdf;
    }
}

} // namespace PdfTextMap
