#include "common/Cp874.h"

#include <QString>

#ifdef Q_OS_WIN

#include <utility>

namespace {

// The byte of one character in the Windows-874 table, or 0 when the code page lacks it. Windows has no
// iconv and Qt without ICU knows no code pages, so the table is written out: the same as glibc's CP874.
char byteOf(char32_t u)
{
    if (u < 0x80)
        return static_cast<char>(u);
    if ((u >= 0x0E01 && u <= 0x0E3A) || (u >= 0x0E3F && u <= 0x0E5B))
        return static_cast<char>(u - 0x0E00 + 0xA0);
    // 0x80..0xA0: the euro sign, the ellipsis, the typographic quotes and dashes, the no-break space.
    static constexpr std::pair<char32_t, unsigned char> kOthers[] = {
        {0x20AC, 0x80}, {0x2026, 0x85}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93},
        {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97}, {0x00A0, 0xA0}};
    for (const auto& [unicode, byte] : kOthers)
        if (u == unicode)
            return static_cast<char>(byte);
    return 0;
}

} // namespace

// Every character (a surrogate pair is one) becomes its byte, or "?" when the code page lacks it.
bool AppendCp874(QByteArray& out, QStringView text, qsizetype* replaced)
{
    qsizetype count = 0;
    out.reserve(out.size() + text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const char b = byteOf(u);
        if (b == 0 && u != 0) {
            out += '?';
            ++count;
        } else {
            out += b;
        }
    }
    if (replaced)
        *replaced += count;
    return true;
}

#else

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

// One converter per thread, opened on first use. "CP874" in glibc is the Windows-874 table.
class Converter final {
public:
    Converter() : m_cd(iconv_open("CP874", "UTF-8")) {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Length of the UTF-8 sequence that starts with `lead` (the input comes from QString, so it is well formed).
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

} // namespace

namespace {

// ASCII and the Thai letters, digits and marks (U+0E01..U+0E3A, U+0E3F..U+0E5B at 0xA1..0xDA, 0xDF..0xFB)
// are the code page's fixed table: written straight, without the converter. False, with nothing written,
// when the text has any other character.
bool appendDirect(QByteArray& out, QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!(u < 0x80 || (u >= 0x0E01 && u <= 0x0E3A) || (u >= 0x0E3F && u <= 0x0E5B)))
            return false;
    }
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* dst = out.data() + start;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *dst++ = static_cast<char>(u < 0x80 ? u : u - 0x0E00 + 0xA0);
    }
    return true;
}

} // namespace

bool AppendCp874(QByteArray& out, QStringView text, qsizetype* replaced)
{
    if (appendDirect(out, text))
        return true;
    thread_local Converter converter;
    if (!converter.valid())
        return false;
    if (text.isEmpty())
        return true;
    QByteArray utf8 = text.toUtf8();
    // Every input character gives at most one byte, and every character takes at least one UTF-8 byte.
    const qsizetype start = out.size();
    out.resize(start + utf8.size());
    char* in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    char* dst = out.data() + start;
    size_t dstLeft = size_t(utf8.size());
    iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);
    qsizetype count = 0;
    while (inLeft > 0) {
        if (iconv(converter.handle(), &in, &inLeft, &dst, &dstLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL) {
            out.truncate(start);
            return false;
        }
        // A character the code page does not have: write "?" and go on after it.
        const size_t skip = std::min<size_t>(size_t(sequenceLength(static_cast<unsigned char>(*in))), inLeft);
        in += skip;
        inLeft -= skip;
        *dst++ = '?';
        --dstLeft;
        ++count;
    }
    out.truncate(start + (qsizetype(utf8.size()) - qsizetype(dstLeft)));
    if (replaced)
        *replaced += count;
    return true;
}

#endif

bool AppendCp874Utf8(QByteArray& out, QByteArrayView utf8, qsizetype* replaced)
{
    // ASCII is one byte; U+0E01..U+0E3A and U+0E3F..U+0E5B are E0 B8 81..E0 B8 BA, E0 B8 BF..E0 B9 9B.
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const qsizetype n = utf8.size();
    const qsizetype start = out.size();
    out.resize(start + n);
    char* dst = out.data() + start;
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            *dst++ = static_cast<char>(c);
            ++i;
            continue;
        }
        if (c != 0xE0 || i + 2 >= n)
            break;
        const unsigned char c1 = s[i + 1];
        const unsigned char c2 = s[i + 2];
        if (c1 == 0xB8 && ((c2 >= 0x81 && c2 <= 0xBA) || c2 == 0xBF))
            *dst++ = static_cast<char>(c2 + 0x20); // U+0E00 + (c2 - 0x80) is 0xA0 + (c2 - 0x80)
        else if (c1 == 0xB9 && c2 >= 0x80 && c2 <= 0x9B)
            *dst++ = static_cast<char>(c2 + 0x60); // U+0E40 + (c2 - 0x80) is 0xE0 + (c2 - 0x80)
        else
            break;
        i += 3;
    }
    if (i == n) {
        out.truncate(dst - out.constData());
        return true;
    }
    out.truncate(start);
    if (!utf8.isValidUtf8())
        return false;
    return AppendCp874(out, QString::fromUtf8(utf8), replaced);
}

QByteArray ToCp874(QStringView text, qsizetype* replaced)
{
    QByteArray out;
    if (!AppendCp874(out, text, replaced))
        return {};
    return out;
}

QString FromCp874(QByteArrayView bytes, qsizetype* undefined)
{
    // 0x80..0x9F: the euro sign, the ellipsis and the typographic quotes and dashes; the rest is undefined.
    static const char16_t kHigh[32] = {0x20AC, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2026, 0xFFFD, 0xFFFD,
                                       0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
                                       0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* dst = text.data();
    qsizetype count = 0;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        char16_t u = 0;
        if (b < 0x80)
            u = b;
        else if (b < 0xA0)
            u = kHigh[b - 0x80];
        else if (b == 0xA0)
            u = 0x00A0;
        else if (b <= 0xDA || (b >= 0xDF && b <= 0xFB))
            u = static_cast<char16_t>(b - 0xA0 + 0x0E00);
        else
            u = 0xFFFD;
        if (u == 0xFFFD)
            ++count;
        *dst++ = QChar(u);
    }
    if (undefined)
        *undefined += count;
    return text;
}
