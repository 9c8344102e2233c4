#pragma once

#include "checks/checks.h"
#include "language/codepage.h"
#include "language/languagerecord.h"

#include <QLabel>

#include <functional>
#include <optional>

class QPlainTextEdit;

namespace orva {

// One line at the bottom of a text box, inside its frame, that says what the
// checks find in the text as it is typed: first the characters the code page
// cannot hold ("Code page 1252 cannot hold: ą, ł"), which are also marked in
// the box, then the other findings. It shows only when there is something to
// say, never stops anything, and follows the box whatever size it gets.
class FindingsLine : public QLabel {
    Q_OBJECT

public:
    // entry tells which entry the box holds now, if any.
    FindingsLine(QPlainTextEdit &box, std::function<std::optional<EntryRef>()> entry);

    void setChecks(const LanguageRecord &standard, const CodePage &codePage);
    void setCodePage(const CodePage &codePage);
    // The checks beyond the default ones (the glossary's); none by default.
    void setMoreChecks(QList<Check> checks);
    // Findings of the text that read more than the text and its English
    // (whether the file says the same English otherwise elsewhere), named
    // after the others; none without it.
    using FileFindings = std::function<QList<TextFinding>(EntryRef, QStringView)>;
    void setFileFindings(FileFindings fileFindings);
    // Findings that rest on more than the text and its English (another
    // entry shown together with it taking the same access key), asked for
    // the entry with the text as typed; their warnings follow the others.
    using MoreFindings = std::function<QList<TextFinding>(const EntryRef &, const QString &)>;
    void setMoreFindings(MoreFindings more);
    // Which findings the translator dismissed for a text: those are left
    // out of the line. None are without it.
    using Dismissed = std::function<bool(const QString &check, const QString &text)>;
    void setDismissed(Dismissed dismissed);
    // The findings the line names now, the ones that may be dismissed, in
    // its order (the characters the code page cannot hold are no finding).
    const QList<TextFinding> &findings() const { return m_findings; }

    // Checks the box's text again: after each keystroke, and when the box is
    // filled for another entry.
    void refresh();
    // Places the line, and the fit bar below it when there is one
    // (fitbar.h): after either changes.
    void place();

Q_SIGNALS:
    // The line was checked again: findings() may have changed.
    void refreshed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followPalette();
    void markCharacters();

    QPlainTextEdit &m_box;
    std::function<std::optional<EntryRef>()> m_entry;
    const LanguageRecord *m_standard = nullptr;
    std::optional<TextChecker> m_checker;
    QList<Check> m_moreChecks;
    FileFindings m_fileFindings;
    MoreFindings m_more;
    Dismissed m_dismissed;
    QList<TextFinding> m_findings;
};

} // namespace orva
