#pragma once

#include <QString>

// Account passwords are kept as Argon2id hashes in libsodium's standard string form.
namespace Passwords {

// The hash string to store; empty on failure (out of memory).
QString hash(const QString& password);
// True when the stored text is a hash this module wrote.
bool isHash(const QString& stored);
// Constant-time check of a typed password against a stored hash.
bool verify(const QString& stored, const QString& password);

} // namespace Passwords
