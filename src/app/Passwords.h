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
// The same check against a hash of no account, for a login name that does not exist: the answer then
// takes as long as for a wrong password, and the time does not tell which names are accounts.
void verifyNoAccount(const QString& password);
// How many Argon2 checks this process has made (for tests).
int checksMade();

} // namespace Passwords
