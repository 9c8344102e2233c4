#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace orva {

// A file name is bytes, and not every name is UTF-8. A QString holds a
// name's UTF-8 as it is and each byte that is not part of it as one of the
// code points U+DC80..U+DCFF: a lone low surrogate, which no UTF-8 name
// decodes to, so that the name goes back to the very same bytes.
//
// Qt cannot do this: QFile::encodeName and QFile::decodeName turn such a
// byte into U+FFFD and back into three other bytes, and Qt 6 no longer lets
// a program set its own name encoding. Every system call on a language
// file's name takes nativePath(), never QFile::encodeName().

// The name as a string: argv, a folder's entries, realpath().
QString pathFromNative(QByteArrayView bytes);
// The bytes the system knows the name by.
QByteArray nativePath(const QString &path);
// Whether the name holds bytes that are not UTF-8, which Qt's own file
// classes cannot reach.
bool holdsForeignBytes(const QString &path);

// The name for a person to read, in a message or one line of a report: a
// byte that is not UTF-8 as \xE9, and a control character (a new line, a
// tab) as \n, \t or \x01, so that one name is always one line and never
// looks like another. Any other name is shown as it is.
QString shownPath(const QString &path);

// stat() and lstat() by the name's own bytes; false when it fails, with
// errno set, and for a name holding a NUL, which names no file.
bool statPath(const QString &path, struct stat &info);
bool lstatPath(const QString &path, struct stat &info);
bool pathExists(const QString &path);
bool isRegularFile(const QString &path);
bool isFolder(const QString &path);
// Where the name's links lead, as an absolute name without links; nothing
// when the name leads nowhere.
QString resolvedPath(const QString &path);
// The names in the folder ("." and ".." left out), each as pathFromNative()
// makes it, in the order QString compares them; nothing for a folder that
// cannot be read. QDir lists a name that is not UTF-8 as another.
QStringList folderEntries(const QString &folder);
// The time of the file's last change in milliseconds, 0 when it cannot be
// read; as QFileInfo::lastModified() gives it.
qint64 modifiedMsOf(const struct stat &info);

} // namespace orva
