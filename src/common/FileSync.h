#pragma once

#include <QString>

// Makes a rename inside a folder durable: the folder's own entry list is flushed to disk, so that a
// power cut after a backup's rename cannot bring the old name back. True where the platform has no such
// step (Windows flushes the entry with the file).
bool syncFolder(const QString& folder);
