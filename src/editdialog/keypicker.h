#pragma once

#include "language/languagerecord.h"
#include "languageset/keychoices.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace orva {

// A strip at the top of a text box, inside its frame, with a button for each
// access key the text can take: its letters and digits, the one it has pressed, those taken by
// entries shown together with it crossed out, each tooltip naming who takes
// it. A click, or Alt+Shift and the key in the box (while keys are offered,
// Alt+Shift and a letter types nothing), puts the mark before that
// character as one edit of the box, which its Ctrl+Z takes back. What is offered and what is taken comes from the
// source; the strip only shows it. Shown for texts with an access key, or
// whose English has one.
class KeyPicker : public QWidget {
    Q_OBJECT

public:
    using Source = std::function<QList<KeyChoice>(const EntryRef &, const QString &)>;
    // entry tells which entry the box holds now, if any; englishHasKey
    // whether its English text has an access key.
    KeyPicker(QPlainTextEdit &box, std::function<std::optional<EntryRef>()> entry, std::function<bool()> englishHasKey);

    void setSource(Source source);
    // Asks the source again: after each keystroke, and when the box is
    // filled for another entry.
    void refresh();

    const QList<KeyChoice> &choices() const { return m_choices; }
    // The button of a key (case folded); null when it is not offered.
    QToolButton *button(QChar key) const;
    // Gives the text the key, as a click on its button does; false when
    // the key is not offered.
    bool choose(QChar key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void place();
    int lineHeight() const;

    QPlainTextEdit &m_box;
    std::function<std::optional<EntryRef>()> m_entry;
    std::function<bool()> m_englishHasKey;
    Source m_source;
    QLabel *m_caption;
    // The menu of the keys beyond the lines that fit.
    QToolButton *m_more;
    QWidget *m_findings = nullptr;
    QList<KeyChoice> m_choices;
    QList<QToolButton *> m_buttons;
};

} // namespace orva
