#pragma once

#include <QObject>
#include <QString>

class QMenu;
class QToolButton;

namespace orva {

class ORVATEXT;

// File > Code Page and the status bar's offer of another page: which page
// files are read and written in. The menu's choice holds for the run and is
// remembered for the next; a page the offer read a file in holds for that
// file only; --codepage holds for every file of its run.
class CodePageCommands : public QObject {
    Q_OBJECT

public:
    // Adds File > Code Page: "Automatic (1252)", then every page by number
    // and name.
    CodePageCommands(ORVATEXT &window, QMenu *mnuFile);

    // 0 is "Automatic", the page of the locale's language. Sets the page for
    // this run without remembering it; a file open is read again in the new
    // page.
    void setCodePageChoice(int number);
    int codePageChoice() const { return m_codePageChoice; }
    // What the menu does: the same, remembered for the next runs.
    void chooseCodePage(int number);
    // --codepage: the run's choice holds for every file loaded, over the
    // page a file's texts were once read in by the status bar's offer.
    void holdCodePageChoice() { m_codePageHeld = true; }
    // The choice remembered by an earlier run; 0 when none.
    static int rememberedCodePageChoice();
    // The page the loaded texts look like when it is not the current one;
    // offered in the status bar after a load.
    int suggestedCodePage() const { return m_suggestedCodePage; }
    void acceptSuggestedCodePage();
    // After a load: when the texts look like another script than the page
    // is for, a button in the status bar offers to read them again in that
    // page. It changes nothing until pressed, and goes with the next load.
    void offerCodePageSuggestion();

    // The page a file is read in: the one its texts were once read in by
    // the status bar's offer, else the run's choice.
    int codePageChoiceFor(const QString &path) const;
    // The choice shown in the menu, without reading anything again.
    void showCodePageChoice(int number);

private:
    // The page set and the open file read again in it.
    bool applyCodePageChoice(int number);

    ORVATEXT &m_window;
    QMenu *m_mnuCodePage = nullptr;
    QToolButton *m_cmdSuggestion = nullptr;
    int m_codePageChoice = 0;
    // The choice of the menu, the command line or the settings, which
    // holds for every file without a page of its own.
    int m_runCodePageChoice = 0;
    bool m_codePageHeld = false;
    int m_suggestedCodePage = 0;
};

} // namespace orva
