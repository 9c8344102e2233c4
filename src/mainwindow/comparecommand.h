#pragma once

#include "language/languagerecord.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QMenu;

namespace orva {

class DifferencesPanel;
class ORVATEXT;

// File > Compare With...: another version of the open file (a colleague's
// copy, the file as shipped) beside it in the Differences panel, each
// differing entry with both texts; the other's text taken for the entries
// chosen, as one step of the history.
class CompareCommands : public QObject {
    Q_OBJECT

public:
    // Adds File > Compare With...
    CompareCommands(ORVATEXT &window, QMenu *mnuFile);
    ~CompareCommands() override;

    // Made on first use; nullptr before.
    DifferencesPanel *differencesPanel() const { return m_panel; }
    // The file compared with, or empty.
    const QString &otherPath() const { return m_otherPath; }

    void mnuCompareWith_Click();
    // Reads the file in the document's code page, brought up to date as Load
    // does, and lists where it differs; says why when it cannot be read, and
    // the comparison shown before stays. True when it is listed. The version
    // is the file as read now: a change of code page reads the same bytes
    // again, whatever becomes of the file.
    bool compareWith(const QString &path);
    // The other version's texts of the entries, as one step ("Take the Other
    // Text"); returns how many changed.
    int takeOtherTexts(const QList<EntryRef> &entries);

private:
    void showPanel();
    void showGridEntryInPanel();
    // The other version read in the code page of now: it follows a change
    // of the document's page.
    void readAgain();

    ORVATEXT &m_window;
    DifferencesPanel *m_panel = nullptr;
    QString m_otherPath;
    QByteArray m_otherBytes;
};

} // namespace orva
