/*
 * Finds or creates the owner's help window, loads a document into it and brings it to the front.
 * ShowHelp() does the finding and showing, while showContents() decides between the document and a
 * built-in page that names the missing path. Closing the window only hides it, so the next call
 * finds the same one again.
 */
#include "helpwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QUrl>

namespace orva {

namespace {

constexpr char kHelpTitle[] = "ORVA Text Editor Help";
constexpr QSize kPreferredSize(720, 640);

// The path is escaped because it may hold characters such as & or <. Both values go into one arg()
// call, so a "%1" within the path is not taken for a placeholder.
QString notFoundPage(const QString &documentPath)
{
    return QStringLiteral("<html><head><title>%1</title></head><body>"
                          "<h1>Help document not found</h1>"
                          "<p>The help document was not found at:</p>"
                          "<p><tt>%2</tt></p>"
                          "<p>It is installed with the editor as share/orvatext/help/orvatext.html, "
                          "beside the folder that holds the program.</p>"
                          "</body></html>")
        .arg(QString::fromLatin1(kHelpTitle), documentPath.toHtmlEscaped());
}

} // namespace

HelpWindow::HelpWindow(QWidget *owner)
    : QTextBrowser(owner)
{
    setObjectName(QStringLiteral("helpWindow"));
    // A window of its own above the main window, never modal; it keeps no
    // program running once the main window has closed.
    setWindowFlag(Qt::Window);
    setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QString::fromLatin1(kHelpTitle));
    setOpenExternalLinks(true);

    QSize size = kPreferredSize;
    // At most nine tenths of the free screen area: with 1024 x 600 available the limit is 922 x
    // 540, and the window opens at 720 x 540. Without a screen the preferred size stands.
    if (const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);

    auto *closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::showContents(const QString &documentPath)
{
    const QFileInfo document(documentPath);
    if (!document.isFile() || !document.isReadable()) {
        // Forget the last document, so that it loads afresh once it is back.
        setSource(QUrl());
        setHtml(notFoundPage(QDir::toNativeSeparators(document.absoluteFilePath())));
        // Back must not lead to a document shown before this page.
        clearHistory();
        return;
    }
    setSource(QUrl::fromLocalFile(document.absoluteFilePath()));
    clearHistory();
    // The contents stand at the top of the document.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

QString helpDocumentPath(const QString &programFolder)
{
    // cleanPath() resolves ".." in the text of the path alone, without looking at the disk.
    return QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(ORVATEXT_HELP_RELATIVE_PATH)));
}

void ShowHelp(QWidget *owner)
{
    ShowHelp(owner, helpDocumentPath(QCoreApplication::applicationDirPath()));
}

void ShowHelp(QWidget *owner, const QString &documentPath)
{
    // Direct children only, so a help window that belongs to a child of the owner is not taken for
    // the owner's.
    auto *window = owner ? owner->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window)
        window = new HelpWindow(owner);
    window->showContents(documentPath);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace orva
