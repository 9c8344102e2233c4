#pragma once

#include "language/languagerecord.h"

#include <QDialog>
#include <QList>

#include <optional>

class QLabel;
class QPushButton;
class QTextBrowser;
class QTimer;

namespace orva {

class EditController;
class LanguageDocument;

// Tools > Review Changes: steps through the entries to review
// (reviewchanges.h), in the grid's order. It shows the entry being worked on:
// where it stands among them ("3 of 12"), its name, its standard English and
// what became of its text since it was last reviewed (or since the file was
// loaded or saved), word by word. Each step makes the entry the one worked on
// through the edit controller; every figure and text is read from the
// document and the controller again whenever either changes, so that the
// window holds nothing of its own to go by.
class ReviewWindow : public QDialog {
    Q_OBJECT

public:
    ReviewWindow(LanguageDocument &document, EditController &controller, QWidget *parent = nullptr);

    QLabel &positionLabel() const { return *m_position; }
    QLabel &entryLabel() const { return *m_entry; }
    QLabel &englishLabel() const { return *m_english; }
    // The entry's note, hidden when it has none.
    QLabel &noteLabel() const { return *m_note; }
    QLabel &comparedLabel() const { return *m_compared; }
    QTextBrowser &changesView() const { return *m_changes; }
    QPushButton &markButton() const { return *m_mark; }
    QPushButton &nextButton() const { return *m_next; }
    QPushButton &previousButton() const { return *m_previous; }
    QPushButton &editButton() const { return *m_edit; }
    QPushButton &closeButton() const { return *m_close; }

    // Makes the first entry to review the one worked on, unless that is one
    // already; false when there is none to review.
    bool start();
    // The next (by 1) or previous (by -1) entry to review becomes the one
    // worked on: the one after or before it among them, or, for an entry
    // that is none of them, the nearest after or before it in the grid.
    // False when there is none that way.
    bool step(int by);
    // Marks the entry worked on reviewed, if it is one to review, and moves
    // on to the next one to review (the first, past the last); the entry
    // stays when none is left.
    bool markReviewed();

    // Shows what the document and the controller hold now; done by itself
    // once control returns to the event loop after any change.
    void refresh();

Q_SIGNALS:
    // Edit... asks to open the entry worked on in the edit dialog.
    void editRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshSoon();
    std::optional<EntryRef> target(const QList<EntryRef> &entries, int by) const;

    LanguageDocument &m_document;
    EditController &m_controller;
    QLabel *m_position;
    QLabel *m_entry;
    QLabel *m_english;
    QLabel *m_note;
    QLabel *m_compared;
    QTextBrowser *m_changes;
    QPushButton *m_mark;
    QPushButton *m_previous;
    QPushButton *m_next;
    QPushButton *m_edit;
    QPushButton *m_close;
    QTimer *m_refresh;
};

} // namespace orva
