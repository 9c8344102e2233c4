// File names as bytes: every name goes back to the very bytes it came from,
// where Qt's own name encoding turns a name that is not UTF-8 into another;
// and a name is shown on one line, its odd bytes escaped.

#include "rawnames.h"

#include "language/nativepath.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orva;
using namespace orva::testfiles;

class tst_NativePath : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesGoBackToTheirBytes_data() { fileNameRows(); }
    void namesGoBackToTheirBytes();
    void eachByteAloneGoesBack();
    void differentNamesStayDifferent();
    void shownOnOneLine_data();
    void shownOnOneLine();
    void filesAreFoundByTheirBytes_data() { fileNameRows(); }
    void filesAreFoundByTheirBytes();
    void aNameWithANulNamesNothing();
};

void tst_NativePath::namesGoBackToTheirBytes()
{
    QFETCH(QByteArray, name);
    const QString path = pathFromNative(name);
    QCOMPARE(nativePath(path), name);
    const bool utf8 = QString::fromUtf8(name).toUtf8() == name;
    QCOMPARE(holdsForeignBytes(path), !utf8);
    // A UTF-8 name is what Qt makes of it, so every other part of the
    // program sees it as before; any other is what Qt cannot keep.
    if (utf8)
        QCOMPARE(path, QFile::decodeName(name));
    else
        QVERIFY(QFile::encodeName(QFile::decodeName(name)) != name);
}

void tst_NativePath::eachByteAloneGoesBack()
{
    for (int byte = 1; byte <= 0xFF; ++byte) {
        const QByteArray name = QByteArray("a") + char(byte) + "b";
        QCOMPARE(nativePath(pathFromNative(name)), name);
        QCOMPARE(holdsForeignBytes(pathFromNative(name)), byte >= 0x80);
    }
}

void tst_NativePath::differentNamesStayDifferent()
{
    // Qt makes U+FFFD of both: two files, one name.
    const QByteArray latin = "\xe9.lng";
    const QByteArray replacement = "\xef\xbf\xbd.lng";
    QCOMPARE(QFile::decodeName(latin), QFile::decodeName(replacement));
    QVERIFY(pathFromNative(latin) != pathFromNative(replacement));
    QCOMPARE(nativePath(pathFromNative(replacement)), replacement);
}

void tst_NativePath::shownOnOneLine_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QByteArray("/work/de.lng") << QStringLiteral("/work/de.lng");
    QTest::newRow("valid UTF-8") << QByteArray("\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80.lng")
                                 << QStringLiteral(u"été 😀.lng");
    QTest::newRow("Latin-1 bytes") << QByteArray("\xe9t\xe9.lng") << QStringLiteral("\\xE9t\\xE9.lng");
    QTest::newRow("invalid sequences") << QByteArray("bad\xc3(\xed\xa0\x80.lng")
                                       << QStringLiteral("bad\\xC3(\\xED\\xA0\\x80.lng");
    QTest::newRow("a new line") << QByteArray("two\nlines.lng") << QStringLiteral("two\\nlines.lng");
    QTest::newRow("tab and return") << QByteArray("a\tb\rc.lng") << QStringLiteral("a\\tb\\rc.lng");
    QTest::newRow("other control characters")
        << QByteArray("a\x01\x1b\x7f.lng") << QStringLiteral("a\\x01\\x1B\\x7F.lng");
    QTest::newRow("C1 control character") << QByteArray("a\xc2\x85.lng") << QStringLiteral("a\\x85.lng");
    // Shown as it is, as before: only what would break the line is escaped.
    QTest::newRow("backslash") << QByteArray("a\\xE9.lng") << QStringLiteral("a\\xE9.lng");
}

void tst_NativePath::shownOnOneLine()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    QCOMPARE(shownPath(pathFromNative(name)), shown);
}

void tst_NativePath::filesAreFoundByTheirBytes()
{
    QFETCH(QByteArray, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const RawContentsRemover remover { folder };
    const QByteArray file = folder + '/' + name;
    QVERIFY(rawWrite(file, "bytes"));
    QVERIFY(::symlink(name.constData(), (folder + "/link").constData()) == 0);

    const QString path = pathFromNative(file);
    QVERIFY(pathExists(path));
    QVERIFY(isRegularFile(path));
    QVERIFY(!isFolder(path));
    struct stat info { };
    QVERIFY(statPath(path, info));
    QCOMPARE(qint64(info.st_size), qint64(5));
    QVERIFY(lstatPath(path, info));
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(nativePath(resolvedPath(pathFromNative(folder + "/link"))), file);
    QStringList expected { pathFromNative(name), QStringLiteral("link") };
    expected.sort();
    QCOMPARE(folderEntries(pathFromNative(folder)), expected);
}

// A NUL ends the name the system reads: "/\0x" would be the root folder.
void tst_NativePath::aNameWithANulNamesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &path : { QStringLiteral("/") + QChar(0) + QStringLiteral("x"), dir.path() + QChar(0),
             QString(QChar(0)) + dir.path() }) {
        QVERIFY(!isFolder(path));
        QVERIFY(!pathExists(path));
        struct stat info { };
        QVERIFY(!statPath(path, info));
        QVERIFY(!lstatPath(path, info));
    }
}

QTEST_GUILESS_MAIN(tst_NativePath)
#include "tst_nativepath.moc"
