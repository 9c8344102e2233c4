#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orva {

// One message of a gettext PO file, its strings unescaped: "\n" is one line
// feed, "\t" one tab and so on.
struct PoMessage {
    std::optional<QString> context; // msgctxt
    QString id; // msgid
    std::optional<QString> idPlural; // msgid_plural
    QStringList strings; // msgstr, or msgstr[0], msgstr[1], ... of a plural message
    QStringList flags; // "#," lines: fuzzy, c-format, ...
    QStringList extractedComments; // "#." lines
    QStringList translatorComments; // "# " lines
    int line = 0; // where the message starts in the file

    bool hasFlag(QStringView flag) const;
};

// A PO file: the header (the message with an empty msgid and no msgctxt)
// and the other messages in file order. Obsolete messages ("#~") are not kept.
struct PoFile {
    QString header;
    QList<PoMessage> messages;

    // The value of a "Name: value" line of the header; nullopt when absent.
    std::optional<QString> headerField(QStringView name) const;
};

// Reads what gettext's tools and the PO editors write: strings over several
// lines, every escape that gettext knows (octal and hex ones included), a
// byte-order mark, CR LF line ends. Texts are decoded in the header's charset.
// A malformed file is a LanguageError whose message starts "line N: ".
PoFile readPo(QByteArrayView bytes);

// The file in UTF-8, the header first. A string with line feeds inside is
// written one line per line feed, as gettext does. Only \\, \", \n, \r and \t
// are escaped, the escapes every PO reader knows; other control characters
// are written as they are, as msgcat writes them. A NUL cannot stand in a PO
// string: it is a LanguageError.
QByteArray writePo(const PoFile &po);

} // namespace orva
