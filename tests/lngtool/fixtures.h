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

// Texts of every kind a dump escapes or re-encodes, all of them in code page
// 1252: perSection texts in each of the seventeen sections, of 0 to 22 pieces
// each, so that a few thousand a section make a file of a few MB.
inline QList<QStringList> manyWesternTexts(int perSection)
{
    static const QStringList pieces = { QStringLiteral("Rechnung Nr. !*! "), QString::fromUtf8("Übersetzter Text "),
        QString::fromUtf8("– bitte prüfen\r\n"), QStringLiteral("\"zitiert\" "), QStringLiteral("C:\\Pfad\\"),
        QStringLiteral("a/b\t"), QString::fromUtf8("€ 12,50 "), QString(QChar(1)), QString::fromUtf8("ÿ"),
        QString(QChar(0x7F)) };
    QList<QStringList> sections;
    for (int s = 0; s < orva::kSectionCount; ++s) {
        QStringList texts;
        for (int i = 0; i < perSection; ++i) {
            QString text;
            for (int k = 0; k < (i * 7 + s) % 23; ++k)
                text += pieces[(i + k * 3 + s) % pieces.size()];
            texts.append(text);
        }
        sections.append(texts);
    }
    return sections;
}

inline QByteArray languageFile(const QString &version, const QList<QStringList> &texts, const orva::CodePage &codePage)
{
    QList<QList<QByteArray>> sections;
    for (const QStringList &section : texts) {
        QList<QByteArray> entries;
        for (const QString &text : section)
            entries.append(codePage.encode(text));
        sections.append(entries);
    }
    return languageFile(codePage.encode(version), sections);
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
