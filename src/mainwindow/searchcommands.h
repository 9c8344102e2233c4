#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QMenu;

namespace orva {

class ORVATEXT;
class ReplaceDialog;
class Searcher;

// Tools > Search for Text, Search Next (F3) and Replace...: the search walks
// the grid's cells from the current one; Replace finds and replaces in the
// file's texts through the document's replacer.
class SearchCommands : public QObject {
    Q_OBJECT

public:
    // Adds the items to the Tools menu.
    SearchCommands(ORVATEXT &window, QMenu *mnuTools);
    ~SearchCommands() override;

    // Where the next search starts, and its pattern.
    const QString &searchText() const;
    qint32 searchCol() const;
    qint32 searchRow() const;

    // Made the first time it is asked for.
    ReplaceDialog &replaceDialog();

    void mnuSearch_Click();
    void mnuSeachNext_Click();
    void mnuReplace_Click();

private:
    // A new pattern, or the one before when Pattern is empty. False when the
    // user cancelled the search: nothing has changed.
    bool FindNext(const QString &Pattern);
    void showReplaceMatch();

    ORVATEXT &m_window;
    std::unique_ptr<Searcher> m_searcher;
    ReplaceDialog *m_replaceDialog = nullptr;
};

} // namespace orva
