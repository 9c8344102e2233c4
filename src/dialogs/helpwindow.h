#pragma once

#include <QString>
#include <QTextBrowser>

class QWidget;

namespace orva {

// The editor's help viewer: a window of its own, owned by the main window and
// not modal, that shows the help document. One per owner, reused.
class HelpWindow : public QTextBrowser {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *owner);

    // Shows the document at its contents; a document that cannot be read
    // gives a page that says so, with its path.
    void showContents(const QString &documentPath);
};

// Where the help document of a program in programFolder is installed.
QString helpDocumentPath(const QString &programFolder);

// Opens the help document at its contents in the owner's help window, made
// on first use and brought to the front later, and returns at once. Nothing
// is reported to the user when the document is missing; the window shows it.
// Without a path, the document installed with this program is shown.
void ShowHelp(QWidget *owner);
void ShowHelp(QWidget *owner, const QString &documentPath);

} // namespace orva
