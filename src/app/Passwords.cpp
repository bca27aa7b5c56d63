#include "app/Passwords.h"

#include <sodium.h>

#include <atomic>

namespace {
// OWASP's recommended Argon2id settings: 19 MiB, two passes (about 30 ms here).
constexpr unsigned long long kOpsLimit = 2;
constexpr size_t kMemLimit = 19456ULL * 1024ULL;

bool ready()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

std::atomic<int> g_checks{0};
} // namespace

namespace Passwords {

QString hash(const QString& password)
{
    if (!ready())
        return {};
    QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc =
        crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), kOpsLimit, kMemLimit);
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    if (rc != 0)
        return {};
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool verify(const QString& stored, const QString& password)
{
    if (!ready() || !isHash(stored))
        return false;
    const QByteArray h = stored.toLatin1();
    QByteArray utf8 = password.toUtf8();
    const int rc =
        crypto_pwhash_str_verify(h.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size()));
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    ++g_checks;
    return rc == 0;
}

void verifyNoAccount(const QString& password)
{
    // A hash of random bytes, made once: no typed text can match it.
    static const QString none = [] {
        if (!ready())
            return QString();
        unsigned char random[16];
        randombytes_buf(random, sizeof random);
        return hash(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex()));
    }();
    verify(none, password);
}

int checksMade()
{
    return g_checks.load();
}

} // namespace Passwords
