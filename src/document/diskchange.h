#pragma once

#include <QByteArray>
#include <QString>

namespace orva {

class LanguageDocument;

// Which file a path names now: the device and inode it resolves to, links
// followed. Two paths (or one path at two times) with the same identity are
// the same file.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool known = false;

    bool operator==(const FileIdentity &) const = default;
};
FileIdentity fileIdentityOf(const QString &path);

// The SHA-256 of a regular file's bytes; empty when it cannot be read or is
// larger than a language file can be.
QByteArray fileHashOf(const QString &path);

// The SHA-256 of the document's file as the document knows it: of the bytes
// loaded, or of the file as the last save left it.
QByteArray knownFileHash(const LanguageDocument &document);

// What became of the document's file on disk since the load or the last save.
enum class DiskChange {
    None, // as the document knows it (a touch that left the bytes is none)
    Changed, // other bytes: another program wrote it
    Replaced, // the path's links lead to another file now: a save would write there
    Gone, // nothing there, or nothing that can be read
};
// Looks at where the path leads and at the file's size, time and identity
// first; reads and hashes it only when one of them changed.
DiskChange diskChangeOf(const LanguageDocument &document);

} // namespace orva
