/* The floor of P7: the gate-log CSV written by plain C on the SQLite C API, byte for byte the file the
 * program's export writes: the column names and then one line a row, every field in single quotes with
 * a quote inside doubled, separated by commas, CR and LF inside a field as a blank, CR LF line ends, text
 * in CP874 (ASCII and the Thai block from the code page's fixed table, anything else through iconv, a
 * character the code page lacks as "?"), integers in decimal, reals as %.15g, NULL as empty. Written to
 * a temporary file beside the target and renamed over it, as the program replaces its file.
 *
 *   bench_csv_floor DATABASE SQL OUT
 */
#include <errno.h>
#include <iconv.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kFlush = 256 * 1024 };

static char* buf;
static size_t used, cap;
static FILE* out;
static iconv_t cd = (iconv_t)-1;

static void reserve(size_t more)
{
    if (used + more <= cap)
        return;
    while (cap < used + more)
        cap = cap ? cap * 2 : kFlush * 2;
    buf = realloc(buf, cap);
    if (!buf)
        exit(3);
}

/* Other text than ASCII and Thai: through iconv, "?" for what CP874 lacks. */
static void slowText(const unsigned char* s, size_t n)
{
    if (cd == (iconv_t)-1)
        cd = iconv_open("CP874", "UTF-8");
    reserve(n);
    char* in = (char*)s;
    size_t inLeft = n, outLeft = n;
    char* dst = buf + used;
    iconv(cd, NULL, NULL, NULL, NULL);
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != (size_t)-1)
            break;
        if (errno != EILSEQ && errno != EINVAL)
            exit(4);
        unsigned char lead = (unsigned char)*in;
        size_t skip = lead < 0x80             ? 1
                      : (lead & 0xE0) == 0xC0 ? 2
                      : (lead & 0xF0) == 0xE0 ? 3
                      : (lead & 0xF8) == 0xF0 ? 4
                                              : 1;
        if (skip > inLeft)
            skip = inLeft;
        in += skip;
        inLeft -= skip;
        *dst++ = '?';
        --outLeft;
    }
    used = (size_t)(dst - buf);
}

/* One field's UTF-8 text in CP874, quotes doubled, CR and LF as blanks. */
static void text(const unsigned char* s, size_t n)
{
    reserve(2 * n);
    const size_t start = used;
    size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        if (c < 0x80) {
            if (c == '\'')
                buf[used++] = '\'';
            buf[used++] = (char)(c == '\r' || c == '\n' ? ' ' : c);
            ++i;
            continue;
        }
        if (c == 0xE0 && i + 2 < n) {
            unsigned char c1 = s[i + 1], c2 = s[i + 2];
            if (c1 == 0xB8 && ((c2 >= 0x81 && c2 <= 0xBA) || c2 == 0xBF)) {
                buf[used++] = (char)(c2 + 0x20);
                i += 3;
                continue;
            }
            if (c1 == 0xB9 && c2 >= 0x80 && c2 <= 0x9B) {
                buf[used++] = (char)(c2 + 0x60);
                i += 3;
                continue;
            }
        }
        break;
    }
    if (i == n)
        return;
    /* Anything else: the whole field through iconv, then its quotes doubled and breaks blanked. */
    used = start;
    slowText(s, n);
    size_t quotes = 0;
    for (size_t k = start; k < used; ++k) {
        if (buf[k] == '\r' || buf[k] == '\n')
            buf[k] = ' ';
        quotes += buf[k] == '\'';
    }
    if (quotes == 0)
        return;
    reserve(quotes);
    size_t read = used, write = used + quotes;
    used = write;
    while (read > start) {
        char ch = buf[--read];
        buf[--write] = ch;
        if (ch == '\'')
            buf[--write] = ch;
    }
}

static void raw(const char* s, size_t n)
{
    reserve(n);
    memcpy(buf + used, s, n);
    used += n;
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: bench_csv_floor DATABASE SQL OUT\n");
        return 2;
    }
    sqlite3* db = NULL;
    sqlite3_stmt* st = NULL;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK ||
        sqlite3_prepare_v2(db, argv[2], -1, &st, NULL) != SQLITE_OK) {
        fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    size_t tmpLen = strlen(argv[3]) + 8;
    char* tmp = malloc(tmpLen);
    snprintf(tmp, tmpLen, "%s.floor", argv[3]);
    out = fopen(tmp, "wb");
    if (!out)
        return 1;
    const int columns = sqlite3_column_count(st);
    for (int i = 0; i < columns; ++i) {
        if (i > 0)
            raw(",", 1);
        raw("'", 1);
        const char* name = sqlite3_column_name(st, i);
        text((const unsigned char*)name, strlen(name));
        raw("'", 1);
    }
    raw("\r\n", 2);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                raw(",", 1);
            raw("'", 1);
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER: {
                char digits[24];
                int k = snprintf(digits, sizeof digits, "%lld", (long long)sqlite3_column_int64(st, i));
                raw(digits, (size_t)k);
                break;
            }
            case SQLITE_FLOAT: {
                char digits[32];
                int k = snprintf(digits, sizeof digits, "%.15g", sqlite3_column_double(st, i));
                raw(digits, (size_t)k);
                break;
            }
            default: {
                const unsigned char* s = sqlite3_column_text(st, i);
                text(s, (size_t)sqlite3_column_bytes(st, i));
                break;
            }
            }
            raw("'", 1);
        }
        raw("\r\n", 2);
        if (used >= kFlush) {
            if (fwrite(buf, 1, used, out) != used)
                return 1;
            used = 0;
        }
    }
    if (rc != SQLITE_DONE || fwrite(buf, 1, used, out) != used || fclose(out) != 0 || rename(tmp, argv[3]) != 0) {
        fprintf(stderr, "export failed\n");
        return 1;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return 0;
}
