/*
 * Checks the help window that the menu command and ShowHelp bring up: which document it shows,
 * what it shows when that document cannot be read, and that the same window is used again. Opening
 * it must leave the editor as it was, which is tested by comparing two EditorState snapshots, one
 * taken before and one after. The window is a child of the main window, so the tests find it
 * through the main window and expect it to be deleted along with it. The last two tests open no
 * help window: they compare the built document with its source and match its contents list against
 * its chapters.
 */
#include "editdialog/textchange.h"
#include "language/standardtext.h"
#include "views/fillgridwithtext.h"
#include "views/grid.h"
#include "dialogs/helpwindow.h"
#include "mainwindow/orvatext.h"
#include "scriptedprompter.h"
#include "mainwindow/searchcommands.h"
#include "windowtesting.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QStandardPaths>

using namespace orva;

namespace {

// The build must define this macro as a string literal, or QStringLiteral does not compile.
const QString kDocumentSource = QStringLiteral(ORVATEXT_HELP_SOURCE);

// Everything a look at the help must leave as it was.
struct EditorState {
    // The cells row by row, headings included, so an added row shows as a longer list.
    QStringList cells;
    int row = 0;
    int col = 0;
    bool inUse = false;
    bool modified = false;
    LanguageRecord fileText;
    bool dialogShown = false;
    QString dialogStandard;
    QString dialogCurrent;
    DocumentEntry dialogTarget;
    QString searchText;
    int searchCol = 0;
    int searchRow = 0;

    // Takes the window as const and copies plain values out of it, so a snapshot does not follow
    // later changes to the window.
    explicit EditorState(const ORVATEXT &window)
    {
        const Grid &grid = window.grid();
        for (int r = 0; r < grid.Rows(); ++r)
            for (int c = 0; c < grid.Cols(); ++c)
                cells.append(grid.TextMatrix(r, c));
        row = grid.Row();
        col = grid.Col();
        inUse = grid.isInUse();
        modified = grid.isModified();
        fileText = window.fileText();
        const TextChange &dialog = window.textChange();
        dialogShown = dialog.isVisible();
        dialogStandard = dialog.standardText();
        dialogCurrent = dialog.currentText();
        dialogTarget = dialog.target();
        searchText = window.searchCommands().searchText();
        searchCol = window.searchCommands().searchCol();
        searchRow = window.searchCommands().searchRow();
    }
    // Compares all members, so a new one joins the comparison by itself. It must also be read in
    // the constructor, or two defaults are compared and the check means nothing.
    bool operator==(const EditorState &) const = default;
};

} // namespace

class TestHelp : public QObject {
    Q_OBJECT

    testing::WindowFixture m_fixture;

    // Bound to members of m_fixture, which therefore has to be declared first.
    testing::ScriptedPrompter &m_prompter = m_fixture.prompter;
    std::unique_ptr<ORVATEXT> &m_window = m_fixture.window;

    HelpWindow *helpWindow() const
    {
        // Finds a closed help window too, as long as it still exists as a child. With none or with
        // more than one the result is null, so a second window makes the callers' checks fail.
        const auto windows = m_window->findChildren<HelpWindow *>();
        return windows.size() == 1 ? windows.constFirst() : nullptr;
    }

    void showWindow()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

private Q_SLOTS:
    // Nothing a test does may reach the user's own settings or data.
    void initTestCase() { testing::WindowFixture::initTestCase(); }

    void init()
    {
        m_fixture.init(testing::WindowFixture::CodePageSetting::AsStarted);
    }
    // Destroying the main window also destroys the help window it owns, so the next test starts
    // without one.
    void cleanup() { m_window.reset(); }

    void worksAtAnyTimeAndChangesNothing_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("before a load") << "before";
        QTest::newRow("after a load") << "loaded";
        QTest::newRow("edit dialog shown") << "editing";
    }

    void worksAtAnyTimeAndChangesNothing()
    {
        QFETCH(QString, when);
        showWindow();
        Grid &grid = m_window->grid();
        if (when != "before") {
            testing::fillAsLoaded(*m_window, standardRecord());
            // Moves to a chosen cell, so that a Help which moved the grid elsewhere would show in
            // the snapshot.
            grid.setRow(7);
            grid.setCol(2);
        }
        if (when == "editing") {
            // Opens the edit dialog and leaves an unfinished text in it, which Help may neither
            // close, store nor discard.
            m_window->Grid_dblclick();
            QVERIFY(m_window->textChange().isVisible());
            m_window->textChange().setCurrentText(QStringLiteral("half typed"));
        }
        // Taken once the state is fully prepared and just before the first Help, so any later
        // difference comes from showing the help.
        const EditorState before(*m_window);

        // Through the menu: the document installed beside the program.
        m_window->findChild<QAction *>(QStringLiteral("mnuTextHelp"))->trigger();
        HelpWindow *help = helpWindow();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // A modal help window would block the editor behind it.
        QVERIFY(!QApplication::activeModalWidget());
        // And with the document from the source tree.
        ShowHelp(m_window.get(), kDocumentSource);
        // The second Help, with another path, must reuse the window the menu opened.
        QCOMPARE(helpWindow(), help);
        QCOMPARE(help->documentTitle(), QStringLiteral("ORVA Text Editor Help"));

        // One comparison covers both ways of opening the help.
        QCOMPARE(EditorState(*m_window), before);
        QVERIFY(m_prompter.messages.isEmpty());
        QVERIFY(m_prompter.unexpected.isEmpty());
        if (when == "editing")
            QVERIFY(m_window->textChange().isVisible());
    }

    void showsTheDocumentAtItsContents()
    {
        showWindow();
        ShowHelp(m_window.get(), kDocumentSource);
        HelpWindow *help = helpWindow();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));

        QCOMPARE(help->documentTitle(), QStringLiteral("ORVA Text Editor Help"));
        QCOMPARE(help->windowTitle(), QStringLiteral("ORVA Text Editor Help"));
        // The window's source is compared as an absolute path, since the path from the build might
        // be relative.
        QCOMPARE(help->source().toLocalFile(), QFileInfo(kDocumentSource).absoluteFilePath());
        const QString text = help->toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("ORVA Text Editor Help")));
        for (const char *topic : { "Contents", "Loading a language file", "Searching", "Saving", "Keyboard summary" })
            QVERIFY2(text.contains(QLatin1String(topic)), topic);
        QCOMPARE(help->verticalScrollBar()->value(), 0);

        // Read further down, the next Help shows the contents again.
        help->scrollToAnchor(QStringLiteral("keys"));
        // Makes sure the anchor really scrolled the view; otherwise the position 0 checked next
        // would prove nothing.
        QVERIFY(help->verticalScrollBar()->value() > 0);
        ShowHelp(m_window.get(), kDocumentSource);
        QCOMPARE(help->verticalScrollBar()->value(), 0);
    }

    void missingDocumentShowsTheNotFoundPage_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("no such file") << "share/orvatext/help/orvatext.html";
        // The folder exists, so testing for mere existence would not be enough: a path that is no
        // file counts as missing too.
        QTest::newRow("a folder") << "share";
        // The page has to escape the path. Taken as markup, this name would read "&.html" and the
        // search for the full path in the plain text would fail.
        QTest::newRow("markup in the name") << "<b>&amp;</b>.html";
    }

    void missingDocumentShowsTheNotFoundPage()
    {
        QFETCH(QString, relativePath);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Needed for the folder case. In the first case it leaves a path whose first part exists
        // and whose remainder does not.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("share")));
        const QString path = folder.filePath(relativePath);
        showWindow();

        ShowHelp(m_window.get(), path);

        HelpWindow *help = helpWindow();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        const QString text = help->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("The help document was not found at")), qPrintable(text));
        // The page shows the path with the platform's own separators, so the expected path is
        // converted likewise.
        QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
        QVERIFY(m_prompter.messages.isEmpty());
        QVERIFY(m_prompter.unexpected.isEmpty());
    }

    void unreadableDocumentShowsTheNotFoundPage()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("orvatext.html"));
        QVERIFY(QFile::copy(kDocumentSource, path));
        // An empty set of permissions takes away reading, while the file itself stays in place.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        // Some accounts, such as the superuser on Unix, can read the file regardless of its
        // permissions, and then the case cannot be set up.
        if (QFileInfo(path).isReadable())
            QSKIP("This user reads every file");

        ShowHelp(m_window.get(), path);
        QVERIFY(helpWindow()->toPlainText().contains(QStringLiteral("The help document was not found at")));
        QVERIFY(m_prompter.messages.isEmpty());
    }

    // One window for the main window, brought back by every Help; a document
    // that comes back after being missing is shown again.
    void oneWindowReused()
    {
        showWindow();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("orvatext.html"));
        QVERIFY(QFile::copy(kDocumentSource, path));

        ShowHelp(m_window.get(), path);
        // A QPointer turns null if the window is deleted, so the comparisons below would fail
        // instead of using a dangling pointer.
        QPointer<HelpWindow> help = helpWindow();
        QVERIFY(help);
        QCOMPARE(help->documentTitle(), QStringLiteral("ORVA Text Editor Help"));

        // Closing must hide the window and not delete it, since the next Help is expected to bring
        // back this very object.
        help->close();
        QVERIFY(!help->isVisible());
        QVERIFY(m_window->isVisible());
        QVERIFY(QFile::remove(path));
        // The path is the same as before, so the not-found page appears only if each Help looks at
        // the file again and does not rely on what is already shown.
        ShowHelp(m_window.get(), path);
        QCOMPARE(helpWindow(), help.data());
        QVERIFY(help->isVisible());
        QVERIFY(help->toPlainText().contains(QStringLiteral("not found")));

        // QFile::copy does not overwrite an existing file; it succeeds here because the document
        // was removed above.
        QVERIFY(QFile::copy(kDocumentSource, path));
        ShowHelp(m_window.get(), path);
        QCOMPARE(helpWindow(), help.data());
        QCOMPARE(help->documentTitle(), QStringLiteral("ORVA Text Editor Help"));
        QVERIFY(!help->toPlainText().contains(QStringLiteral("not found")));
        QCOMPARE(m_window->findChildren<HelpWindow *>().size(), 1);
    }

    void ownedByTheMainWindowAndNotModal()
    {
        showWindow();
        m_window->findChild<QAction *>(QStringLiteral("mnuTextHelp"))->trigger();
        QPointer<HelpWindow> help = helpWindow();
        QVERIFY(help);
        QCOMPARE(help->parentWidget(), m_window.get());
        // It has a parent, yet is a window of its own and not a widget inside the main window.
        QVERIFY(help->isWindow());
        QCOMPARE(help->windowModality(), Qt::NonModal);
        QVERIFY(!help->isModal());
        // Without this attribute an open help window does not keep the application running once
        // the main window is closed.
        QVERIFY(!help->testAttribute(Qt::WA_QuitOnClose));
        // The native window handle compared next exists only after the window has been created on
        // screen, so the wait has to come first.
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(help->windowHandle()->transientParent(), m_window->windowHandle());

        // The main window stays usable: a search runs while the help is open.
        m_prompter.textAnswers.enqueue(QStringLiteral("x"));
        // The answer is queued beforehand because the search asks for its text while this call
        // runs. No file is loaded, and the "Not Found" message shows that the search ran to its
        // end.
        m_window->searchCommands().mnuSearch_Click();
        QCOMPARE(m_prompter.messages, QStringList { "Not Found" });
        QVERIFY(help->isVisible());

        // Deletes the main window while the help is still open; the QPointer turns null if the
        // help went with it.
        m_window.reset();
        QVERIFY(help.isNull());
    }

    // The build puts the document where the editor in its program folder looks for it.
    void documentBesideTheEditor()
    {
        const QString path = helpDocumentPath(QStringLiteral(ORVATEXT_PROGRAM_DIR));
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        QFile built(path);
        QFile source(kDocumentSource);
        QVERIFY(built.open(QIODevice::ReadOnly));
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Compares the bytes, so an outdated copy beside the program fails as well as a missing
        // one.
        QCOMPARE(built.readAll(), source.readAll());
    }

    // Every link of the contents leads to a chapter, and every chapter is in
    // the contents, as the chapters grow.
    void contentsAndChaptersMatch()
    {
        QFile file(kDocumentSource);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QStringList links;
        // Takes the anchor names from the links in list items: <li><a href="#keys"> gives "keys".
        for (const auto &match : QRegularExpression(QStringLiteral("<li><a href=\"#(\\w+)\">")).globalMatch(html))
            links.append(match.captured(1));
        QStringList chapters;
        for (const auto &match : QRegularExpression(QStringLiteral("<h2><a name=\"(\\w+)\"></a>")).globalMatch(html))
            chapters.append(match.captured(1));
        // Comparing the lists also checks their order, and a chapter listed twice would show.
        QCOMPARE(links, chapters);
        // Two empty lists would be equal too, so a chapter known by name makes sure the patterns
        // still match the document.
        QVERIFY(chapters.contains(QStringLiteral("team")));
        // This pattern has no list item in it, so it also takes in links within the running text;
        // each must have an anchor of its name.
        for (const auto &match : QRegularExpression(QStringLiteral("href=\"#(\\w+)\"")).globalMatch(html))
            QVERIFY2(
                html.contains(QStringLiteral("<a name=\"%1\">").arg(match.captured(1))), qPrintable(match.captured(1)));
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
