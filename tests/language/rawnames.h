#pragma once

// Files reached by the bytes of their names, with the system's own calls and
// nothing of the editor's, so that a test judges the names the code under
// test made; and the names every such test tries.

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QTest>

#include <dirent.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace orva::testfiles {

// Every entry of the folder by the bytes of its name, sorted.
inline QByteArrayList rawListing(const QByteArray &folder)
{
    QByteArrayList names;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Removes everything in the folder by the bytes of the names: QTemporaryDir
// goes by Qt's name encoding, and cannot remove a name that is not UTF-8.
inline void removeRawContents(const QByteArray &folder)
{
    for (const QByteArray &name : rawListing(folder)) {
        const QByteArray path = folder + '/' + name;
        struct stat info { };
        if (::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
            removeRawContents(path);
            ::rmdir(path.constData());
        } else {
            ::unlink(path.constData());
        }
    }
}

// Empties the folder when it goes, however the test ended.
struct RawContentsRemover {
    QByteArray folder;
    ~RawContentsRemover() { removeRawContents(folder); }
};

// The file's bytes; an empty array for a file that cannot be read.
inline QByteArray rawRead(const QByteArray &path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}

inline bool rawWrite(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

inline bool rawExists(const QByteArray &path)
{
    return ::access(path.constData(), F_OK) == 0;
}

// Bytes 0x80 to 0xFF, in order: none of them starts a well-formed UTF-8
// sequence before the next, so not one of them is UTF-8 here.
inline QByteArray highBytes()
{
    QByteArray bytes;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        bytes.append(char(byte));
    return bytes;
}

// File names, as bytes, that Qt's own name encoding turns into others (the
// first three), and two it keeps, which must go on working as they did;
// each with the kind of name it is, for a row's name.
struct KindOfName {
    const char *kind;
    QByteArray name;
};
inline QList<KindOfName> fileNames()
{
    return {
        { "Latin-1 bytes", QByteArray("\xe9t\xe9.lng") },
        { "bytes 0x80-0xff", highBytes() + ".lng" },
        // A lead byte cut short, a surrogate written as UTF-8, an overlong "/".
        { "invalid sequences", QByteArray("bad\xc3(\xed\xa0\x80\xc0\xaf.lng") },
        { "valid UTF-8", QByteArray("\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80.lng") },
        { "a new line", QByteArray("two\nlines.lng") },
    };
}

// A column "name" of those names, a row each.
inline void fileNameRows()
{
    QTest::addColumn<QByteArray>("name");
    for (const KindOfName &name : fileNames())
        QTest::newRow(name.kind) << name.name;
}

} // namespace orva::testfiles
