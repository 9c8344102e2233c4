#include "nativepath.h"

#include <dirent.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace orva {

namespace {

constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

bool isEscape(char16_t unit)
{
    return unit >= kFirstEscape && unit <= kLastEscape;
}

// The length of the well-formed UTF-8 sequence at the start of bytes, and
// its code point; 0 when the first byte does not start one. Overlong forms,
// surrogates and code points beyond U+10FFFF are not well formed.
int sequenceAt(QByteArrayView bytes, char32_t &codePoint)
{
    const auto byte = [&bytes](qsizetype at) { return uchar(bytes[at]); };
    const uchar lead = byte(0);
    int length = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    if (codePoint < lowest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Each code point of the name in turn, an escaped byte as itself.
template <typename Each> void forEachCodePoint(const QString &path, Each each)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < path.size() && QChar::isLowSurrogate(path.at(i + 1).unicode())) {
            each(QChar::surrogateToUcs4(unit, path.at(i + 1).unicode()), false);
            ++i;
        } else {
            each(char32_t(unit), isEscape(unit));
        }
    }
}

// \xE9 for the byte or code point 0xE9.
QString hexEscape(char32_t value)
{
    return QLatin1String("\\x") + QString::number(uint(value), 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString pathFromNative(QByteArrayView bytes)
{
    QString path;
    path.reserve(bytes.size());
    while (!bytes.isEmpty()) {
        char32_t codePoint = 0;
        const int length = sequenceAt(bytes, codePoint);
        if (length == 0) {
            path.append(QChar(char16_t(kFirstEscape - 0x80 + uchar(bytes[0]))));
            bytes = bytes.sliced(1);
            continue;
        }
        const char32_t one[] = { codePoint };
        path.append(QString::fromUcs4(one, 1));
        bytes = bytes.sliced(length);
    }
    return path;
}

QByteArray nativePath(const QString &path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    forEachCodePoint(path, [&bytes](char32_t codePoint, bool escaped) {
        if (escaped) {
            bytes.append(char(codePoint - (kFirstEscape - 0x80)));
            return;
        }
        const char32_t one[] = { codePoint };
        // A lone surrogate of another kind comes from no name; Qt writes it
        // as U+FFFD.
        bytes.append(QString::fromUcs4(one, 1).toUtf8());
    });
    return bytes;
}

bool holdsForeignBytes(const QString &path)
{
    for (const QChar c : path) {
        if (isEscape(c.unicode()))
            return true;
    }
    return false;
}

QString shownPath(const QString &path)
{
    QString reported;
    reported.reserve(path.size());
    forEachCodePoint(path, [&reported](char32_t codePoint, bool escaped) {
        if (escaped) {
            reported += hexEscape(codePoint - (kFirstEscape - 0x80));
            return;
        }
        if (codePoint == '\n') {
            reported += QLatin1String("\\n");
        } else if (codePoint == '\r') {
            reported += QLatin1String("\\r");
        } else if (codePoint == '\t') {
            reported += QLatin1String("\\t");
        } else if (codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint < 0xA0)) {
            reported += hexEscape(codePoint);
        } else {
            const char32_t one[] = { codePoint };
            reported += QString::fromUcs4(one, 1);
        }
    });
    return reported;
}

namespace {

// A name with a NUL in it names no file: the system would read it only up
// to the NUL, another name ("/\0x" is "/").
bool namesNothing(const QString &path)
{
    if (!path.contains(QChar(0)))
        return false;
    errno = EINVAL;
    return true;
}

} // namespace

bool statPath(const QString &path, struct stat &info)
{
    return !namesNothing(path) && ::stat(nativePath(path).constData(), &info) == 0;
}

bool lstatPath(const QString &path, struct stat &info)
{
    return !namesNothing(path) && ::lstat(nativePath(path).constData(), &info) == 0;
}

bool pathExists(const QString &path)
{
    struct stat info { };
    return !path.isEmpty() && statPath(path, info);
}

bool isRegularFile(const QString &path)
{
    struct stat info { };
    return !path.isEmpty() && statPath(path, info) && S_ISREG(info.st_mode);
}

bool isFolder(const QString &path)
{
    struct stat info { };
    return !path.isEmpty() && statPath(path, info) && S_ISDIR(info.st_mode);
}

QString resolvedPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    char *resolved = ::realpath(nativePath(path).constData(), nullptr);
    if (!resolved)
        return {};
    const QString result = pathFromNative(resolved);
    std::free(resolved);
    return result;
}

QStringList folderEntries(const QString &folder)
{
    QStringList names;
    DIR *dir = ::opendir(nativePath(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name != "." && name != "..")
            names.append(pathFromNative(name));
    }
    ::closedir(dir);
    names.sort();
    return names;
}

qint64 modifiedMsOf(const struct stat &info)
{
    return qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

} // namespace orva
