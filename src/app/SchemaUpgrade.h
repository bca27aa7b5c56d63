#pragma once

#include "common/AppContext.h"

#include <QString>

#include <optional>

// The schema version of the session's database, for the status bar and the data-folder screen, and the
// upgrade offered to a level-1 user after login: the exit-backup snapshot first, then the upgrade.
namespace SchemaUpgrade {

// The version of the database; nullopt when it cannot be opened or read. Read once per file and kept
// (fresh: read again), until this program upgrades it.
std::optional<int> versionOf(const QString& databaseFile, bool fresh = false);
// "ฐานข้อมูลรุ่น 2", with "(ปรับเป็นรุ่น 3 ได้)" after it when the file is older; empty when unreadable.
QString label(const QString& databaseFile, bool fresh = false);
// "ฐานข้อมูลนี้เป็นรุ่น %1 ... ต้องการปรับเป็นรุ่น %2 หรือไม่ ?"
QString question(int version, int latest);

enum class Outcome { NotNeeded, Declined, Upgraded, Failed };
// For a level-1 user on an older file: asks, takes the backup (a backup that fails stops the upgrade),
// upgrades in one transaction and says how it went. Anyone else, or a current file: NotNeeded, nothing
// asked.
Outcome offer(AppContext& ctx);

} // namespace SchemaUpgrade
