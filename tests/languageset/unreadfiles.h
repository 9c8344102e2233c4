#pragma once

// Names that end in .lng and are no language file to read: a file far
// larger than one (a language file at its start, then a hole, so that it
// costs no disk and reads as a language file up to its hole), a FIFO with no
// writer, a socket, a link to /dev/zero and a folder. Each test makes the
// ones of its table where it wants them.

#include "../lngtool/fixtures.h"

#include "language/standardtext.h"
#include "languageset/setmember.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace unreadfiles {

enum class Kind { JustTooLarge, Huge, Fifo, Socket, DeviceLink, Folder };

// Makes it at path; false when the system would not.
inline bool make(Kind kind, const QString &path)
{
    const QByteArray local = QFile::encodeName(path);
    switch (kind) {
    case Kind::JustTooLarge:
    case Kind::Huge: {
        QFile sparse(path);
        const QByteArray start = fixtures::languageFile(orva::standardRecord(), fixtures::codePage(1252));
        return sparse.open(QIODevice::WriteOnly) && sparse.write(start) == start.size()
            && sparse.resize(kind == Kind::Huge ? qint64(3800) << 20 : orva::kLargestSetMember + 1);
    }
    case Kind::Fifo:
        return ::mkfifo(local.constData(), 0600) == 0;
    case Kind::Socket: {
        const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (handle < 0 || size_t(local.size()) >= sizeof(address.sun_path))
            return false;
        qstrcpy(address.sun_path, local.constData());
        const int bound = ::bind(handle, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
        ::close(handle);
        return bound == 0;
    }
    case Kind::DeviceLink:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Kind::Folder:
        return QDir().mkpath(path);
    }
    return false;
}

// The rows: how the file is made and the reason the editor gives for it.
inline void addRows()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("reason");
    const QString tooLarge
        = QStringLiteral("It is larger than 32 MB, and a language file is a few hundred KB: it is not read.");
    QTest::newRow("a byte past the bound") << Kind::JustTooLarge << tooLarge;
    QTest::newRow("3.8 GB") << Kind::Huge << tooLarge;
    QTest::newRow("a FIFO without a writer") << Kind::Fifo << QStringLiteral("It is a pipe, not a file.");
    QTest::newRow("a socket") << Kind::Socket << QStringLiteral("It is a socket, not a file.");
    QTest::newRow("a link to /dev/zero") << Kind::DeviceLink << QStringLiteral("It is a device, not a file.");
    QTest::newRow("a folder") << Kind::Folder << QStringLiteral("It is a folder, not a file.");
}

} // namespace unreadfiles

Q_DECLARE_METATYPE(unreadfiles::Kind)
