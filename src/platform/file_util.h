#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Writes to a temporary file beside `path` and renames it into place, so a crash or a failed
// write never leaves a half file nor destroys the good one. False when it could not be written.
// `ownerOnly` makes the file readable and writable by its owner alone from its first byte on.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, bool ownerOnly = false);

// The whole content of a file; nullopt when it cannot be opened (missing, a folder, no rights).
std::optional<QByteArray> ReadWholeFile(const QString& path);

// Deletes a file; a missing file is no error. True when no file is left at `path` afterwards.
bool RemoveFileIfPresent(const QString& path);

// Whether a name read from a settings file can be put into a path and stay in its folder: not
// empty, no folder separators, no drive, not a dot name such as "..", no control characters.
bool IsPlainName(const QString& name);
