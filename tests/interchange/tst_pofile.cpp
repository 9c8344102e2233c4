/*
 * Checks readPo and writePo, the reader and writer of gettext PO files, against literal bytes,
 * against each other and against gettext's own msgcat. Messages are reduced to Seen values by
 * seen(), so that whole lists can be compared and printed when they differ. The two _data
 * functions feed rows to the tests of the same name, one set for bytes that must read and one for
 * bytes that must be refused with an exact error message. The last two tests build a PoFile in
 * memory, write it and read it back, directly or after msgcat has rewritten it.
 */
#include "language/languageerror.h"
#include "interchange/pofile.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orva;

namespace {

const QByteArray kHeader = "msgid \"\"\n"
                           "msgstr \"\"\n"
                           "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                           "\n";

// A message as the tests compare it: context, msgid, msgstr(s) and flags.
struct Seen {
    // Holds "(none)" for a message without msgctxt, which keeps a missing context apart from an
    // empty one.
    QString context;
    QString id;
    QStringList strings;
    QStringList flags;
    // Tells only whether there is a msgid_plural; its text is not compared. Neither are comments,
    // which writesWhatItReads() checks on its own.
    bool plural = false;
    bool operator==(const Seen &) const = default;
};

QList<Seen> seen(const PoFile &po)
{
    QList<Seen> list;
    for (const PoMessage &message : po.messages)
        list.append({ message.context.value_or(QStringLiteral("(none)")), message.id, message.strings, message.flags,
            message.idPlural.has_value() });
    return list;
}

// QCOMPARE finds this by argument-dependent lookup, so it has to stay in the namespace of Seen. Qt
// Test frees the returned buffer.
char *toString(const Seen &message)
{
    // One arg() call with all the strings fills the markers in a single pass, so a "%1" inside a
    // message is not taken for a marker.
    return QTest::toString(QStringLiteral("{%1 | %2 | %3 | %4%5}")
                               .arg(message.context, message.id, message.strings.join(QLatin1String(" / ")),
                                   message.flags.join(QLatin1Char(',')), message.plural ? " plural" : ""));
}

// Gives the full path of a gettext tool. A missing tool ends the run instead of skipping the test,
// so the comparison with gettext can't drop out unnoticed.
QString judge(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qFatal("%s is missing: scripts/setup.sh installs it (Debian's gettext)", qPrintable(name));
    return path;
}

} // namespace

// The macro specialises a Qt template and so must stand outside the unnamed namespace, ahead of
// the addColumn and QFETCH that use the type.
Q_DECLARE_METATYPE(QList<Seen>)

class TestPoFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsWhatEditorsWrite_data();
    void readsWhatEditorsWrite();
    void refusesMalformedFiles_data();
    void refusesMalformedFiles();
    void headerFieldsAndCharset();
    void writesWhatItReads();
    void msgcatReadsTheSameStrings();
};

void TestPoFile::readsWhatEditorsWrite_data()
{
    QTest::addColumn<QByteArray>("po");
    QTest::addColumn<QList<Seen>>("messages");

    QTest::newRow("one message") << kHeader + "msgctxt \"Main/0\"\nmsgid \"&Orders\"\nmsgstr \"&Bestellungen\"\n"
                                 << QList<Seen> { { "Main/0", "&Orders", { "&Bestellungen" }, {} } };
    // An empty first string followed by more strings is how editors wrap text; the pieces are
    // joined with nothing between, and spaces before a quote don't count.
    QTest::newRow("strings over several lines")
        << kHeader + "msgctxt \"A/1\"\nmsgid \"\"\n\"one\\n\"\n\"two\"\nmsgstr \"\"\n  \"eins\\n\"\n\"zwei\"\n"
        << QList<Seen> { { "A/1", "one\ntwo", { "eins\nzwei" }, {} } };
    QTest::newRow("named escapes") << kHeader + "msgid \"a\\tb\\\\c\\\"d\\re\\nf\"\nmsgstr \"\\a\\b\\f\\v\"\n"
                                   << QList<Seen> { { "(none)", "a\tb\\c\"d\re\nf", { "\a\b\f\v" }, {} } };
    // An octal escape takes at most three digits: \0012 is the byte 1 and then the character "2".
    // The bytes are decoded only after the escapes are resolved, so \303\244 together make one
    // character, U+00E4.
    QTest::newRow("octal and hex escapes are bytes of the charset")
        << kHeader + "msgid \"\\303\\244\\x41\\1\\0012\\xc3\\xA4\"\nmsgstr \"\\101\\x4a\"\n"
        << QList<Seen> { { "(none)", QStringLiteral("\u00E4A\001\0012\u00E4"), { "AJ" }, {} } };
    QTest::newRow("control characters as they are")
        << kHeader + "msgid \"a\x01\x1b\x7f\"\nmsgstr \"\xc3\xa4\"\n"
        << QList<Seen> { { "(none)", "a\x01\x1b\x7f", { QStringLiteral("\u00E4") }, {} } };
    QTest::newRow("comments and flags") << kHeader
            + "# translator's note\n#. extracted\n#: file.c:12\n#, fuzzy, c-format\n#| msgid \"old\"\n"
              "msgctxt \"A/1\"\nmsgid \"x\"\nmsgstr \"y\"\n"
                                        << QList<Seen> { { "A/1", "x", { "y" }, { "fuzzy", "c-format" } } };
    // The fuzzy flag stands before an obsolete message and must go with it: A/3, the next live
    // message, is expected without flags.
    QTest::newRow("obsolete messages are dropped")
        << kHeader
            + "msgctxt \"A/1\"\nmsgid \"x\"\nmsgstr \"y\"\n\n#, fuzzy\n#~ msgctxt \"A/2\"\n#~ msgid \"old\"\n"
              "#~ msgstr \"alt\"\n\n#~| msgid \"older\"\nmsgctxt \"A/3\"\nmsgid \"z\"\nmsgstr \"w\"\n"
        << QList<Seen> { { "A/1", "x", { "y" }, {} }, { "A/3", "z", { "w" }, {} } };
    // A msgctxt or msgid after a msgstr begins a new message without a blank line. The context "c"
    // must not carry over to "f", and the last line has no line feed.
    QTest::newRow("messages without blank lines between")
        << kHeader + "msgid \"a\"\nmsgstr \"b\"\nmsgctxt \"c\"\nmsgid \"d\"\nmsgstr \"e\"\nmsgid \"f\"\nmsgstr \"g\""
        << QList<Seen> { { "(none)", "a", { "b" }, {} }, { "c", "d", { "e" }, {} }, { "(none)", "f", { "g" }, {} } };
    QTest::newRow("plural message") << kHeader
            + "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"eins\"\nmsgstr[1] \"viele\"\n"
                                    << QList<Seen> { { "(none)", "one", { "eins", "viele" }, {}, true } };
    QByteArray crlf = kHeader + "msgctxt \"A/1\"\nmsgid \"\"\n\"x\\n\"\n\"y\"\nmsgstr \"z\"\n";
    // Only real line ends change here. The \n inside the quoted strings is a backslash and a
    // letter at this point, so the text still reads as "x\ny" with a bare line feed.
    crlf.replace("\n", "\r\n");
    QTest::newRow("CR LF line ends and a byte-order mark")
        << "\xEF\xBB\xBF" + crlf << QList<Seen> { { "A/1", "x\ny", { "z" }, {} } };
    // Only the mark at the very start of the file is dropped. The C++ literal is split before "a"
    // because that letter is a hexadecimal digit and would be taken into the \xBF escape.
    QTest::newRow("a byte-order mark that begins a string is text")
        << "\xEF\xBB\xBF" + kHeader + "msgid \"\xEF\xBB\xBF" "a\"\nmsgstr \"\"\n\"\xEF\xBB\xBF\"\n\"b\"\n"
        << QList<Seen> { { "(none)", QStringLiteral("\uFEFFa"), { QStringLiteral("\uFEFFb") }, {} } };
    // Without a header the bytes are read as UTF-8: \303\274 gives U+00FC.
    QTest::newRow("no header") << QByteArray("msgid \"a\"\nmsgstr \"\\303\\274\"\n")
                               << QList<Seen> { { "(none)", "a", { QStringLiteral("\u00FC") }, {} } };
    // In ISO-8859-2 the bytes A9 and B9 are U+0160 and U+0161; in UTF-8 they would be invalid, so
    // the row fails if the header's charset is not applied.
    QTest::newRow("header in another charset")
        << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-2\\n\"\n\n"
                      "msgid \"a\"\nmsgstr \"\xa9\xb9\"\n")
        << QList<Seen> { { "(none)", "a", { QStringLiteral("\u0160\u0161") }, {} } };
    QTest::newRow("empty file") << QByteArray() << QList<Seen>();
}

void TestPoFile::readsWhatEditorsWrite()
{
    QFETCH(QByteArray, po);
    QFETCH(QList<Seen>, messages);
    QCOMPARE(seen(readPo(po)), messages);
}

void TestPoFile::refusesMalformedFiles_data()
{
    QTest::addColumn<QByteArray>("po");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown escape") << kHeader + "msgid \"a\\qb\"\nmsgstr \"\"\n"
                                    << "line 5: unknown escape \\q";
    QTest::newRow("\\x without digits") << kHeader + "msgid \"\\xg\"\nmsgstr \"\"\n"
                                        << "line 5: \\x without hexadecimal digits";
    QTest::newRow("unterminated string") << kHeader + "msgid \"abc\nmsgstr \"\"\n"
                                         << "line 5: the string has no closing double quote";
    // The backslash makes the last quote part of the text, so the string is still open when its
    // line ends.
    QTest::newRow("escaped closing quote") << kHeader + "msgid \"abc\\\"\nmsgstr \"\"\n"
                                           << "line 5: the string has no closing double quote";
    QTest::newRow("text after the string") << kHeader + "msgid \"a\" b\nmsgstr \"\"\n"
                                           << "line 5: text after the closing double quote";
    QTest::newRow("no msgstr") << kHeader + "msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"\"\n"
                               << "line 7: a second msgid without msgstr between";
    // Two lines are named: the last one, where the msgstr was missed, and the one on which the
    // message began, here its msgctxt.
    QTest::newRow("no msgstr at the end") << kHeader + "msgctxt \"x\"\nmsgid \"a\"\n"
                                          << "line 6: the message of line 5 has no msgstr";
    QTest::newRow("string without keyword")
        << QByteArray("\"stray\"\n") << "line 1: a string without msgid, msgstr or msgctxt before it";
    QTest::newRow("a word without a string") << kHeader + "msgid \"a\"\nmsgstr \"b\"\ngarbage\n"
                                             << "line 7: unexpected text \"garbage\"";
    QTest::newRow("unknown keyword") << kHeader + "msgid \"a\"\nmsgtxt \"b\"\n"
                                     << "line 6: unexpected text \"msgtxt\"";
    QTest::newRow("msgstr[1] first") << kHeader + "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[1] \"c\"\n"
                                     << "line 7: msgstr[1] out of order";
    QTest::newRow("plain msgstr in a plural") << kHeader + "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr \"c\"\n"
                                              << "line 7: a plural message needs msgstr[0], msgstr[1], ...";
    // The line of the bad byte, the msgstr's, not the message's first.
    QTest::newRow("invalid UTF-8") << kHeader + "msgid \"a\"\nmsgstr \"\xc3\x28\"\n"
                                   << "line 6: a string is not valid UTF-8";
    // The escape gives a lone lead byte C3. The file itself is plain ASCII, so checking the raw
    // bytes before the escapes are resolved would not catch this.
    QTest::newRow("UTF-8 cut by an escape") << kHeader + "msgid \"a\"\nmsgstr \"\\303\"\n"
                                            << "line 6: a string is not valid UTF-8";
    // This message carries no line number, as the charset concerns the whole file.
    QTest::newRow("unknown charset")
        << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=X-NONE-17\\n\"\n")
        << "the charset X-NONE-17 is not supported; convert the file with msgconv --to-code=UTF-8";
}

void TestPoFile::refusesMalformedFiles()
{
    QFETCH(QByteArray, po);
    QFETCH(QString, message);
    try {
        readPo(po);
        QFAIL("the file was read");
    } catch (const LanguageError &error) {
        QCOMPARE(error.message(), message);
    }
}

void TestPoFile::headerFieldsAndCharset()
{
    // The field name is found whatever its case, spaces round the value are cut off, and a field
    // that is absent gives nullopt, not an empty text. The header itself doesn't count as a
    // message.
    const PoFile po = readPo("msgid \"\"\nmsgstr \"\"\n\"Language: cs\\n\"\n\"X-Orva-Codepage:  1250 \\n\"\n"
                             "\"Content-Type: text/plain; charset=utf-8\\n\"\n");
    QCOMPARE(po.headerField(u"Language"), QStringLiteral("cs"));
    QCOMPARE(po.headerField(u"x-orva-codepage"), QStringLiteral("1250"));
    QCOMPARE(po.headerField(u"Last-Translator"), std::nullopt);
    QVERIFY(po.messages.isEmpty());
}

void TestPoFile::writesWhatItReads()
{
    PoFile po;
    po.header = QStringLiteral("Content-Type: text/plain; charset=UTF-8\nX-Orva-Codepage: 1251\n");
    PoMessage message;
    message.context = QStringLiteral("Messages/9");
    message.id = QStringLiteral("line one\nline two\n\nend\n");
    // Mixes what needs an escape (backslash, quote, tab, CR) with control characters and non-ASCII
    // letters, since all of it must come back unchanged.
    message.strings = QStringList { QStringLiteral("\u0416 \\ \"q\" \t\r\x01\x1b\x7f\u00A0 \u20AC\n") };
    message.flags = QStringList { QStringLiteral("fuzzy"), QStringLiteral("orva-empty") };
    message.extractedComments = QStringList { QStringLiteral("note \"one\""), QStringLiteral("\uFEFF marks") };
    // The empty second comment must survive as a comment line of its own and not vanish on the
    // way.
    message.translatorComments = QStringList { QStringLiteral("by hand"), QString() };
    po.messages.append(message);
    PoMessage plain;
    plain.id = QStringLiteral("\n");
    plain.strings = QStringList { QString() };
    po.messages.append(plain);

    const QByteArray bytes = writePo(po);
    // A string with inner line feeds goes one line per line feed.
    QVERIFY2(bytes.contains("msgid \"\"\n\"line one\\n\"\n\"line two\\n\"\n\"\\n\"\n\"end\\n\"\n"), bytes.constData());
    // A line feed at the very end does not split a string, so this msgid stays on one line.
    QVERIFY2(bytes.contains("msgid \"\\n\"\n"), bytes.constData());
    const PoFile back = readPo(bytes);
    QCOMPARE(back.header, po.header);
    QCOMPARE(seen(back), seen(po));
    QCOMPARE(back.messages[0].extractedComments, message.extractedComments);
    QCOMPARE(back.messages[0].translatorComments, message.translatorComments);

    PoMessage withNul;
    withNul.id = QStringLiteral("a");
    withNul.strings = QStringList { QStringLiteral("b") + QChar(0) };
    // Appended last because it makes the whole file unwritable: writePo has to throw for a text
    // holding a NUL.
    po.messages.append(withNul);
    QVERIFY_THROWS_EXCEPTION(LanguageError, writePo(po));
}

void TestPoFile::msgcatReadsTheSameStrings()
{
    // msgcat rewrites the file in its own way: wrapped at 20 columns, its own
    // escapes. Reading its output must give the same strings as ours.
    PoFile po;
    po.header = QStringLiteral("Content-Type: text/plain; charset=UTF-8\n");
    const QStringList strings = {
        QStringLiteral("A rather long text that msgcat has to wrap over several lines, at spaces"),
        QStringLiteral("tab\tquote\"backslash\\bell\a\bformfeed\f\vvt CR\r done"),
        QStringLiteral("\u0160koda \u017Elu\u0165ou\u010Dk\u00FD k\u016F\u0148 \u0416\u0443\u043A \u20AC"),
        QStringLiteral("control \x01\x1b\x7f end"),
        QStringLiteral("lines\none\ntwo\n"),
    };
    for (qsizetype i = 0; i < strings.size(); ++i) {
        PoMessage message;
        message.context = QStringLiteral("Main/%1").arg(i);
        message.id = strings[i];
        // Pairs each string with the next one, the last with the first, so every string passes
        // through both msgid and msgstr and the two differ in each message.
        message.strings = QStringList { strings[(i + 1) % strings.size()] };
        po.messages.append(message);
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("in.po"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(writePo(po));
    // Closing flushes the buffered bytes to disk, which must happen before msgcat opens the file.
    file.close();

    QProcess msgcat;
    msgcat.start(judge("msgcat"), { "--width=20", dir.filePath("in.po") });
    QVERIFY(msgcat.waitForFinished(60000));
    QCOMPARE(msgcat.exitCode(), 0);
    const QByteArray wrapped = msgcat.readAllStandardOutput();
    // This and the next check make sure that msgcat did wrap and use its own escapes; otherwise
    // the final comparison would show no more than a second reading of our own layout.
    QVERIFY2(wrapped.contains("msgid \"\"\n\"A rather long \"\n"), wrapped.constData());
    QVERIFY2(wrapped.contains("\\a\\bformfeed\\f\\v"), wrapped.constData());
    QCOMPARE(seen(readPo(wrapped)), seen(po));
}

QTEST_GUILESS_MAIN(TestPoFile)
#include "tst_pofile.moc"
