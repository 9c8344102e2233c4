#pragma once

#include "language/codepage.h"
#include "language/languagerecord.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

// Language files for the tests, assembled byte by byte here rather than by
// the core's writer, so that a fault there cannot hide in both sides of a
// comparison. Sections without entries can be made too.
namespace fixtures {

inline void appendStoredText(QByteArray &out, const QByteArray &bytes)
{
    char length[2];
    qToLittleEndian(static_cast<quint16>(bytes.size()), length);
    out.append(length, 2);
    out.append(bytes);
}

// sections: the stored bytes of every entry, seventeen lists in record order.
inline QByteArray languageFile(const QByteArray &version, const QList<QList<QByteArray>> &sections)
{
    QByteArray out;
    appendStoredText(out, version);
    for (const QList<QByteArray> &entries : sections) {
        char header[10];
        qToLittleEndian(static_cast<quint16>(1), header);
        qToLittleEndian(static_cast<qint32>(entries.size()), header + 2);
        qToLittleEndian(static_cast<qint32>(0), header + 6);
        out.append(header, 10);
        for (const QByteArray &entry : entries)
            appendStoredText(out, entry);
    }
    return out;
}

inline QByteArray languageFile(const orva::LanguageRecord &record, const orva::CodePage &codePage)
{
    QList<QList<QByteArray>> sections;
    for (orva::Section section : orva::recordOrder()) {
        QList<QByteArray> entries;
        for (const QString &text : record.entries(section))
            entries.append(codePage.encode(text));
        sections.append(entries);
    }
    return languageFile(codePage.encode(record.version()), sections);
}

inline QByteArray allByteValues()
{
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes.append(static_cast<char>(value));
    return bytes;
}

inline orva::CodePage codePage(int number)
{
    return *orva::CodePage::fromNumber(number);
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("Cannot write the fixture %s", qPrintable(path));
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace fixtures
