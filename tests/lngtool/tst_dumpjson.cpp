#include "fixtures.h"

#include "language/standardtext.h"
#include "lngtool/jsonwriter.h"
#include "lngtool/lngtool.h"
#include "lngtool/recordjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <functional>

using namespace orva;

namespace {

// QJsonDocument's JSON string for the text, quotes included: what every
// string the dump writes must be.
QByteArray qtJsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return array.sliced(1, array.size() - 2);
}

// The dump as lngtool has always written it: QJsonDocument's indented layout
// with the keys in the documented order, each string from QJsonDocument.
QByteArray referenceJson(const LanguageRecord &record)
{
    QByteArray json = "{\n    \"version\": " + qtJsonString(record.version()) + ",\n    \"sections\": [\n";
    for (Section section : recordOrder()) {
        if (section != recordOrder().front())
            json += ",\n";
        json += "        {\n            \"name\": " + qtJsonString(sectionName(section))
            + ",\n            \"entries\": [";
        for (int i = 0; i < record.entryCount(section); ++i)
            json += (i == 0 ? "\n                " : ",\n                ") + qtJsonString(record.entry(section, i));
        json += record.entryCount(section) == 0 ? "]\n        }" : "\n            ]\n        }";
    }
    return json + "\n    ]\n}\n";
}

// What a writer with a buffer of bufferSize bytes hands over, joined, and the
// size of each part it handed over.
struct Written {
    QByteArray bytes;
    QList<qsizetype> parts;
};

Written writtenWith(qsizetype bufferSize, const std::function<void(JsonWriter &)> &write)
{
    Written written;
    JsonWriter writer(
        [&written](QByteArrayView bytes) {
            written.bytes.append(bytes);
            written.parts.append(bytes.size());
        },
        bufferSize);
    write(writer);
    writer.finish();
    return written;
}

LanguageRecord recordOf(const QString &version, const QList<QStringList> &texts)
{
    LanguageRecord record;
    record.setVersion(version);
    for (int i = 0; i < kSectionCount; ++i)
        record.setEntries(recordOrder()[i], texts[i]);
    return record;
}

} // namespace

// The dump's JSON: every string as QJsonDocument writes it, the same bytes
// whatever the size of the buffer, and a large dump that fills the buffer
// many times into a stream over a string.
class TestDumpJson : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stringsAreEscapedAsQJsonDocumentDoes_data();
    void stringsAreEscapedAsQJsonDocumentDoes();
    void recordJsonIsTheSameAtAnyBufferSize_data();
    void recordJsonIsTheSameAtAnyBufferSize();
    void largeDumpToAStringStreamIsTheRecordsJson();
};

void TestDumpJson::stringsAreEscapedAsQJsonDocumentDoes_data()
{
    QTest::addColumn<QString>("text");

    for (char16_t unit = 0; unit < 0x20; ++unit)
        QTest::addRow("U+%04X", unsigned(unit)) << QStringLiteral("a") + QChar(unit) + QStringLiteral("b");
    QTest::newRow("all control characters in a row") << [] {
        QString text;
        for (char16_t unit = 0; unit < 0x20; ++unit)
            text += QChar(unit);
        return text;
    }();
    QTest::newRow("empty") << QString();
    QTest::newRow("DEL") << QString(QChar(0x7F));
    QTest::newRow("quote, backslash, slash") << QStringLiteral("\"C:\\a/b\"\\\\");
    QTest::newRow("HTML characters") << QStringLiteral("<a href='x'>&amp;</a>");
    QTest::newRow("Latin-1") << QString::fromUtf8("Übersetzung für ÿ \u00A0\u0080\u009F");
    QTest::newRow("two and three bytes of UTF-8") << QString::fromUtf16(u"\u07FF\u0800\u20AC\u0416");
    QTest::newRow("line and paragraph separators") << QString::fromUtf16(u"a\u2028b\u2029c");
    QTest::newRow("BOM and non-characters") << QString::fromUtf16(u"\uFEFF\uFFFE\uFFFF");
    QTest::newRow("non-BMP characters") << QString::fromUtf16(u"\U0001F600 \U00010000\U0010FFFF");
    QTest::newRow("lone high surrogate at the end") << QString::fromUtf16(u"a\xD800");
    QTest::newRow("lone high surrogate before text") << QString::fromUtf16(u"\xDBFFx");
    QTest::newRow("lone low surrogate") << QString::fromUtf16(u"\xDC00x\xDFFF");
    QTest::newRow("high surrogate before a pair") << QString::fromUtf16(u"\xD800\xD800\xDC00");
    QTest::newRow("low surrogate before a high one") << QString::fromUtf16(u"\xDC00\xD800");
    QTest::newRow("high surrogate before a control character") << QString::fromUtf16(u"\xD83D\x01\xDE00");
    QTest::newRow("long mixed text")
        << QString::fromUtf16(u"Rechnung \"Nr.\" !*!\r\n\t\u20AC \U0001F600\xD800 \\").repeated(2000);
}

void TestDumpJson::stringsAreEscapedAsQJsonDocumentDoes()
{
    QFETCH(QString, text);
    const QByteArray expected = qtJsonString(text);

    QCOMPARE(jsonString(text), expected);
    // Buffers too small for even the shortest text: every escape and every
    // character is cut at some edge.
    for (qsizetype bufferSize : { 6, 7, 8, 11, 4096 }) {
        const Written written = writtenWith(bufferSize, [&](JsonWriter &writer) { writer.string(text); });
        QCOMPARE(written.bytes, expected);
        for (qsizetype part : written.parts)
            QVERIFY2(part > 0 && part <= bufferSize, qPrintable(QString::number(part)));
    }

    LanguageRecord record = standardRecord();
    record.setVersion(text);
    record.setEntry(Section::Main, 0, text);
    record.setEntry(Section::Spare, 0, text);
    QCOMPARE(recordToJson(record), referenceJson(record));
}

void TestDumpJson::recordJsonIsTheSameAtAnyBufferSize_data()
{
    QTest::addColumn<LanguageRecord>("record");
    QTest::addColumn<qsizetype>("bufferSize");

    LanguageRecord mixed = recordOf(QString::fromUtf8("1.50 – \"neu\""), fixtures::manyWesternTexts(30));
    mixed.setEntries(Section::Customers, {});
    mixed.setEntries(Section::Spare, { QString::fromUtf16(u"\U0001F600\xD800"), QString(), QStringLiteral("\\") });
    LanguageRecord empty;

    for (qsizetype bufferSize :
        { qsizetype(6), qsizetype(7), qsizetype(13), qsizetype(100), qsizetype(4096), JsonWriter::kDefaultBufferSize })
        QTest::addRow("mixed, buffer %lld", qlonglong(bufferSize)) << mixed << bufferSize;
    QTest::newRow("standard, buffer 9") << standardRecord() << qsizetype(9);
    QTest::newRow("no entries, buffer 7") << empty << qsizetype(7);
    QTest::newRow("no entries, default buffer") << empty << JsonWriter::kDefaultBufferSize;
}

void TestDumpJson::recordJsonIsTheSameAtAnyBufferSize()
{
    QFETCH(LanguageRecord, record);
    QFETCH(qsizetype, bufferSize);
    const QByteArray expected = referenceJson(record);

    QByteArray json;
    QList<qsizetype> parts;
    writeRecordJson(
        record,
        [&](QByteArrayView bytes) {
            json.append(bytes);
            parts.append(bytes.size());
        },
        bufferSize);
    QCOMPARE(json, expected);
    QCOMPARE(recordToJson(record), expected);
    // Never more than a buffer at a time, and never handed over while it has
    // room for another character.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QVERIFY2(parts[i] <= bufferSize, qPrintable(QString::number(parts[i])));
        if (i + 1 < parts.size())
            QVERIFY2(parts[i] > bufferSize - JsonWriter::kSmallestBufferSize, qPrintable(QString::number(parts[i])));
    }
    QVERIFY(!parts.isEmpty());
}

// A stream over a string (no device to take the bytes) gets the text of
// every buffer, in order.
void TestDumpJson::largeDumpToAStringStreamIsTheRecordsJson()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QList<QStringList> texts = fixtures::manyWesternTexts(1500);
    const QString path = dir.filePath(QStringLiteral("large.lng"));
    fixtures::writeFile(path, fixtures::languageFile(QStringLiteral("1.50"), texts, fixtures::codePage(1252)));

    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    QCOMPARE(runLngtool({ "dump", path, "--codepage", "1252" }, outStream, errStream), kLngtoolOk);
    QCOMPARE(err, QString());
    const QByteArray expected = referenceJson(recordOf(QStringLiteral("1.50"), texts));
    QVERIFY2(expected.size() > 4 * JsonWriter::kDefaultBufferSize, qPrintable(QString::number(expected.size())));
    QCOMPARE(out, QString::fromUtf8(expected));
}

QTEST_GUILESS_MAIN(TestDumpJson)
#include "tst_dumpjson.moc"
