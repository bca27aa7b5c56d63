#pragma once

// A pass-through SQLite file system for the test process that can make writes fail on demand: an I/O
// error or a full disk, as a failing disk or a full network share would. Registered as the default, so
// every connection opened afterwards (through Qt's driver, which uses the same libsqlite3) goes through it.
namespace FaultVfs {

enum class Fault {
    None,
    IoError,  // every write and sync fails with SQLITE_IOERR
    DiskFull, // every write fails with SQLITE_FULL
};

// Registers the shim once; later calls do nothing. False when SQLite refused it.
bool install();
// From now on every write (and sync for IoError) to any database or journal file fails.
void set(Fault fault);
inline void clear()
{
    set(Fault::None);
}
// Writes and syncs refused since the last set().
int refused();

} // namespace FaultVfs
