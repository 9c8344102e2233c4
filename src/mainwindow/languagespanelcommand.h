#pragma once

#include "checks/checks.h"
#include "language/languagerecord.h"
#include "languageset/accesskeyconflict.h"
#include "languageset/textwidths.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QMenu;

namespace orva {

class LanguageFolder;
class LanguagesPanel;
class ORVATEXT;

// Tools > Languages Panel: the folder's other languages beside the entry
// being worked on, and what a pick in it does. The folder is the open
// file's, or the one chosen from the panel, remembered across runs; the
// differences across languages are read from it.
class LanguagesPanelCommands : public QObject {
    Q_OBJECT

public:
    // Adds Tools > Languages Panel.
    LanguagesPanelCommands(ORVATEXT &window, QMenu *mnuTools);
    // The panel goes first: the hiding that comes with its end is not the
    // translator's choice to close it.
    ~LanguagesPanelCommands() override;

    // Made on first use; nullptr before.
    LanguagesPanel *languagesPanel() const { return m_languagesPanel; }
    LanguageFolder &languageFolder();
    // The folder if it was made; nullptr before.
    LanguageFolder *madeLanguageFolder() const { return m_languageFolder; }
    void chooseLanguagesFolder(const QString &folder);
    // Leaves a file of the folder out of the comparison with the open file,
    // or takes it back in; remembered for the folder.
    void leaveOut(const QString &path, bool leaveOut);
    // Another file's text of the entry for the open edit dialog's box, as
    // one edit there; refused unless the dialog holds that entry.
    void copyIntoEditDialog(const EntryRef &entry, const QString &text);
    // The open file's differences from the folder's other languages; with an
    // entry, that entry's only.
    QList<Finding> acrossFindings(std::optional<EntryRef> entry = std::nullopt);
    // What the folder's languages and its accesskeys.txt tell of which
    // entries are shown together; null without a folder or a load. Made
    // again once the folder changes.
    const AccessKeyEvidence *keyEvidence();
    // The entries shown together with the entry: their findings follow its text.
    QList<EntryRef> shownTogetherWith(const EntryRef &entry);
    // The entry's access-key conflicts were its text the one given.
    QList<Finding> keyConflictFindings(const EntryRef &entry, QStringView text);
    // Each entry's room on screen from the folder's languages, measured in
    // the grid's font; null without a folder or a load. Made again once the
    // folder changes or the grid's font does.
    const WidthRooms *widthRooms();
    // The entry's text against its room, and its width finding, were its
    // text the one given.
    std::optional<TextFit> textFit(const EntryRef &entry, QStringView text);
    QList<Finding> widthFindings(const EntryRef &entry, QStringView text);

    void mnuLanguagesPanel_Click();
    // Shown again at start when it was shown as the last run ended.
    void restoreLanguagesPanel();
    // A panel made while the window was small is widened once it is large
    // enough (the window's resize).
    void widenIfWanted();

private:
    void showLanguagesPanel();
    void showGridEntryInLanguages();
    void widenLanguagesPanel();
    void followOpenFileInFolder();

    ORVATEXT &m_window;
    LanguageFolder *m_languageFolder = nullptr;
    LanguagesPanel *m_languagesPanel = nullptr;
    QString m_chosenLanguagesFolder;
    bool m_widenLanguagesPanel = false;
    std::optional<AccessKeyEvidence> m_keyEvidence;
    std::optional<WidthRooms> m_widthRooms;
    QFont m_widthFont;
};

} // namespace orva
