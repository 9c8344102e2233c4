#pragma once

#include "language/languagerecord.h"
#include "languageset/textwidths.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;

namespace orva {

// A line at the bottom of a text box, inside its frame, below the findings
// line: how wide the text is against the room its entry has on screen, and
// the file whose text sets the room ("224 of 182 px, fr.lng"), a bar
// filled as far as the text reaches that turns to the warning colour past
// the room, as the text is typed. What the room is comes from the source;
// the bar only shows it. Hidden while the source knows no room.
class FitBar : public QWidget {
    Q_OBJECT

public:
    using Source = std::function<std::optional<TextFit>(const EntryRef &, const QString &)>;
    FitBar(QPlainTextEdit &box, std::function<std::optional<EntryRef>()> entry);

    void setSource(Source source);
    // Measures the box's text again: after each keystroke, and when the box
    // is filled for another entry.
    void refresh();
    const std::optional<TextFit> &fit() const { return m_fit; }
    QString text() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // Shown or hidden: the findings line makes room for it.
    void shownChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPlainTextEdit &m_box;
    std::function<std::optional<EntryRef>()> m_entry;
    Source m_source;
    std::optional<TextFit> m_fit;
};

} // namespace orva
