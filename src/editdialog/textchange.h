#pragma once

#include "checks/checks.h"
#include "checks/glossary.h"
#include "document/languagedocument.h"
#include "memory/segmentindex.h"

#include <QDialog>
#include <QHash>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace orva {

class CodePage;
class EditController;
class EditSession;
class FindingsLine;
class FitBar;
class KeyPicker;
class LanguageRecord;
class Prompter;
class SpellChecker;
class TextSpelling;
class TermMarks;

// The modeless window in which one text of the grid is edited: the built-in
// standard text above, the current text below, notes on the text conventions
// beside them. It has no owner window and lives for the whole run; Close
// hides it, and the next opening refills it.
class TextChange : public QDialog {
    Q_OBJECT

public:
    // Where the keys that close a text and open another one lead: the next
    // or previous untranslated entry in the grid's order (Ctrl+Enter,
    // Ctrl+Shift+Enter), or the entry below or above in the same column
    // (Alt+Down, Alt+Up).
    enum class Onward { NextUntranslated, PreviousUntranslated, NextInColumn, PreviousInColumn };
    Q_ENUM(Onward)

    explicit TextChange(Prompter &prompter);

    // Texts in the grid's form, line breaks as CR LF.
    QString standardText() const;
    void setStandardText(const QString &text);
    QString currentText() const;
    void setCurrentText(const QString &text);

    // Whether the text held the placeholder when the dialog was filled.
    bool HasSpecialText() const { return m_hasSpecialText; }
    void setHasSpecialText(bool hasSpecialText) { m_hasSpecialText = hasSpecialText; }
    void setSpecialTextNoteVisible(bool visible);

    // The editing of the entry that the dialog shows: setTarget opens it,
    // Close closes it (the session writes only a text the person changed),
    // and the dialog follows what the session hears of its entry.
    void setSession(EditSession *session);
    EditSession *session() const { return m_session; }

    // The entry the dialog was filled for; Close hands the text back for it.
    // The text in the box when the target is set counts as unedited.
    void setTarget(const DocumentEntry &entry);
    const DocumentEntry &target() const { return m_target; }
    // Whether the dialog is shown with a text that differs from the one it
    // was filled with: an edit that Close has not handed back yet.
    bool isEdited() const;

    void focusCurrentText();
    // The whole text selected, so that typing replaces it.
    void selectCurrentText();

    // A third box below the others, headed by a reference file's name, with
    // that file's text of the same entry (an empty box when it has none).
    // Without a reference the dialog keeps its own size and boxes.
    void setReference(const QString &name, const std::optional<QString> &text); // referencebox.cpp
    void clearReference(); // referencebox.cpp
    bool hasReference() const; // referencebox.cpp
    QString referenceText() const; // referencebox.cpp
    // The reference label and box below the current text, moved down and
    // stretched by the room the dialog has beyond its starting size.
    void placeReference(int moveY, int growX, int growY); // referencebox.cpp
    // The height the reference adds to the starting layout; 0 without one.
    int referenceHeight() const; // referencebox.cpp
    // The line under the current text that names what the checks find, and
    // the characters the code page cannot hold (findingsline.h).
    void setChecks(const LanguageRecord &standard, const CodePage &codePage);
    void setCodePage(const CodePage &codePage);
    FindingsLine &findingsLine() const { return *m_findingsLine; }
    // The glossary of the file's language: its checks in the findings line,
    // its terms underlined in the English box, Ctrl+Shift+G for the menu of
    // the entry's terms (termmarks.h); null for none.
    void setGlossary(std::shared_ptr<const GlossaryCheck> glossary);
    TermMarks &termMarks() const { return *m_termMarks; }
    // Findings of the text against the file's other texts (findingsline.h).
    void setFileFindings(std::function<QList<TextFinding>(EntryRef, QStringView)> fileFindings);
    // The strip at the top of the current text, inside its frame, that
    // offers its access keys (keypicker.h).
    KeyPicker &keyPicker() const { return *m_keyPicker; }
    // The line at the bottom of the current text that shows its width
    // against its room (fitbar.h).
    FitBar &fitBar() const { return *m_fitBar; }

    // Underlines the words of the current text that the checker rejects
    // (textspelling.h); null for no spelling.
    void setSpellChecker(SpellChecker *checker);
    TextSpelling &spelling() const { return *m_spelling; }

    // A list below the boxes of up to five translations of similar English
    // texts, best first; while it is shown, Ctrl+1 to Ctrl+5 or a
    // double-click puts one in the text box (suggestionsbox.cpp). Shown, it
    // makes the dialog taller only as far as it must; it stays from text to
    // text, saying when a text has none, so the dialog keeps its size. A
    // suggestion for other English than the entry's shows that English
    // below its text. The suggestions are for an entry: those for another
    // than the one shown are dropped; readingMemories adds a line that more
    // are to come.
    void setSuggestionsShown(bool shown);
    bool hasSuggestionsBox() const;
    void setSuggestions(const DocumentEntry &entry, const QList<Suggestion> &suggestions, bool readingMemories = false);
    bool isReadingMemories() const { return m_readingMemories; }
    const QList<Suggestion> &suggestions() const { return m_suggestions; }
    void useSuggestion(int index);
    // Replaces the text in the box as one edit, which the box's own undo
    // takes back; the text is handed back by Close as any typed text.
    void putText(const QString &text);
    // Whether the entry has a conflict a merge left (the document's notes
    // say); while the dialog shows one, Take Mine and Take Theirs stand in
    // the notes column in place of the note on line breaks.
    void setConflictSource(std::function<bool(EntryRef)> hasConflict);
    // Asks the source again for the entry shown.
    void refreshConflict();
    QPushButton &takeMineButton() const { return *m_cmdTakeMine; }
    QPushButton &takeTheirsButton() const { return *m_cmdTakeTheirs; }

    // A line below the entry line for what the translator keeps about the
    // entry beside its text (reviewrow.cpp): Needs review, a Note box one
    // line tall that grows with its note, and Dismiss for a finding of the
    // findings line that is wrong for this text, with a reason asked for.
    // Each change goes to the controller's entry worked on as it is made (a
    // note when the box is left, or the text closed); the controls show
    // what the document holds. Without a controller there is no such line.
    void setEditController(EditController *controller);
    bool hasReviewRow() const; // reviewrow.cpp
    // With the controller, a line above it for an entry whose English changed
    // since its text was translated (englishchangerow.cpp): a word diff of
    // the English then and now, and, where sameChangeFor makes the same
    // change to the text the entry holds, "Apply the same change to the
    // text", one edit of the box (putText) that Close hands back as any.
    // Closing from the frame drops the edit: nothing is handed back.
    void reject() override;

    // What Close does, except that the dialog stays shown for the next
    // entry: false when the text is refused (the placeholder is missing).
    bool acceptKeepingShown();

Q_SIGNALS:
    void textAccepted(const orva::DocumentEntry &entry, const QString &text);
    // One of the keys that close the text and open another was pressed; the
    // window decides which entry follows and closes the text first.
    void onwardRequested(orva::TextChange::Onward onward);
    // Take Mine or Take Theirs was pressed for the entry shown: the window
    // settles the conflict through the document, and the dialog closes
    // without handing back what was typed.
    void conflictTaken(orva::EntryRef entry, bool takeTheirs);

public Q_SLOTS:
    void cmdClose_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override; // reviewrow.cpp
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    bool acceptText(bool hide);
    void addOnwardKeys();
    void addSuggestionKeys(); // suggestionsbox.cpp
    int suggestionsHeight() const; // suggestionsbox.cpp
    void fillSuggestions(); // suggestionsbox.cpp
    void placeSuggestions(int top, int width); // suggestionsbox.cpp
    void makeReviewRow(); // reviewrow.cpp
    int reviewHeight() const; // reviewrow.cpp
    int noteLines() const; // reviewrow.cpp
    void placeReview(int top, int width); // reviewrow.cpp
    void fitNoteBox(); // reviewrow.cpp
    void showNotes(); // reviewrow.cpp
    // The note typed goes to the entry it was shown for.
    void handOverNote(); // reviewrow.cpp
    void dismissFinding(); // reviewrow.cpp
    void makeEnglishChangeRow(); // englishchangerow.cpp
    int englishChangeHeight() const; // englishchangerow.cpp
    void placeEnglishChange(int top, int width); // englishchangerow.cpp
    void showEnglishChange(); // englishchangerow.cpp
    void fitEnglishChange(); // englishchangerow.cpp
    // The entry's text changed underneath and nothing was typed: shown.
    void followText(const QString &text);
    void showEntryLine();
    // Whether the text differs from what the entry holds, as Close judges it.
    bool isTouched(const QString &text) const;
    // Places every control for the dialog's size, from the starting layout.
    // Controls added later take their place here too.
    void layoutControls();
    QLabel *makeLabel(const char *name, const QRect &twips, const char *family, double points);
    QPlainTextEdit *makeTextBox(const char *name, const QRect &twips);
    void shapeFor(const CodePage &codePage);
    QRect pixelRect(const QRect &twips) const;
    static void setCaption(QLabel *label, const QString &caption);
    static void fitCaption(QLabel *label);

    Prompter &m_prompter;
    QLabel *m_label1;
    QPlainTextEdit *m_txtStandard;
    QLabel *m_label2;
    QPlainTextEdit *m_txtCurrent;
    QPushButton *m_cmdClose;
    QPushButton *m_cmdTakeMine;
    QPushButton *m_cmdTakeTheirs;
    std::function<bool(EntryRef)> m_hasConflict;
    QLabel *m_lblSpecialText;
    QLabel *m_lblnotes;
    QLabel *m_lblAmperstand;
    QLabel *m_label3;
    // Names the section and entry being edited.
    QLabel *m_entryLine;
    QSize m_designSize;
    QHash<QWidget *, QRect> m_designGeometry;
    FindingsLine *m_findingsLine;
    TermMarks *m_termMarks = nullptr;
    KeyPicker *m_keyPicker;
    FitBar *m_fitBar;
    bool m_hasSpecialText = false;
    DocumentEntry m_target;
    QString m_filledText;
    EditSession *m_session = nullptr;
    TextSpelling *m_spelling;
    QLabel *m_lblReference = nullptr;
    QPlainTextEdit *m_txtReference = nullptr;
    QList<Suggestion> m_suggestions;
    // The entry they were looked up for.
    DocumentEntry m_suggestionsFor;
    bool m_readingMemories = false;
    QLabel *m_lblSuggestions = nullptr;
    QTreeWidget *m_lstSuggestions = nullptr;
    EditController *m_controller = nullptr;
    QCheckBox *m_chkNeedsReview = nullptr;
    QLabel *m_lblNote = nullptr;
    QPlainTextEdit *m_txtNote = nullptr;
    QPushButton *m_cmdDismiss = nullptr;
    // The entry whose note the box shows, and the row's height as placed.
    std::optional<EntryRef> m_noteShownFor;
    int m_shownReviewHeight = 0;
    QLabel *m_lblEnglishChange = nullptr;
    QPushButton *m_cmdApplyChange = nullptr;
    // The text the same change as the English's makes, while offered.
    std::optional<QString> m_changedText;
    int m_shownEnglishHeight = 0;
};

} // namespace orva
