#include "findingsline.h"

#include "textboxtext.h"
#include "ui/tint.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace orva {

namespace {

// The key picker may take the top of the box; the findings line the bottom.
void setBottomMargin(QPlainTextEdit &box, int bottom)
{
    setBoxStripRoom(box, false, bottom);
}

const QColor kWarm(255, 90, 40);

// Under a character the code page cannot hold.
QColor markColour(const QColor &base)
{
    return base.lightness() < 128 ? tintedTowards(base, kWarm, 0.5) : QColor(255, 200, 190);
}

} // namespace

FindingsLine::FindingsLine(QPlainTextEdit &box, std::function<std::optional<EntryRef>()> entry)
    : QLabel(&box)
    , m_box(box)
    , m_entry(std::move(entry))
{
    setObjectName(QStringLiteral("lblFindings"));
    setTextFormat(Qt::PlainText);
    // A long finding wraps rather than run out of the box; the tooltip
    // lists them all, one a line.
    setWordWrap(true);
    setAutoFillBackground(true);
    setContentsMargins(3, 1, 3, 1);
    followPalette();
    hide();
    box.installEventFilter(this);
    connect(&box, &QPlainTextEdit::textChanged, this, &FindingsLine::refresh);
}

void FindingsLine::setChecks(const LanguageRecord &standard, const CodePage &codePage)
{
    m_standard = &standard;
    m_checker.emplace(codePage, defaultChecks() + m_moreChecks);
    refresh();
}

void FindingsLine::setCodePage(const CodePage &codePage)
{
    m_checker.emplace(codePage, defaultChecks() + m_moreChecks);
    refresh();
}

void FindingsLine::setMoreChecks(QList<Check> checks)
{
    m_moreChecks = std::move(checks);
    if (m_checker)
        m_checker.emplace(m_checker->codePage(), defaultChecks() + m_moreChecks);
    refresh();
}

void FindingsLine::setFileFindings(FileFindings fileFindings)
{
    m_fileFindings = std::move(fileFindings);
    refresh();
}

void FindingsLine::setMoreFindings(MoreFindings more)
{
    m_more = std::move(more);
    refresh();
}

void FindingsLine::setDismissed(Dismissed dismissed)
{
    m_dismissed = std::move(dismissed);
    refresh();
}

void FindingsLine::refresh()
{
    // The text as a save would write it: line breaks as CR LF, a CR or LF
    // standing alone as itself (the box shows it as a symbol), no-break
    // spaces kept.
    const QString text = textFromBox(m_box);
    QStringList parts;
    QList<TextFinding> found;
    const std::optional<EntryRef> entry = m_entry ? m_entry() : std::nullopt;
    if (m_checker) {
        const QStringList lost = m_checker->codePage().unrepresentableCharacters(text);
        if (!lost.isEmpty()) {
            parts.append(QStringLiteral("Code page %1 cannot hold: %2")
                             .arg(m_checker->codePage().number())
                             .arg(lost.join(QStringLiteral(", "))));
        }
        if (m_standard && entry) {
            for (const TextFinding &finding : m_checker->checkEntry(*m_standard, *entry, text)) {
                // The code page was said above; a text still in English needs no line.
                if (finding.warning && finding.check != kCheckCodePage)
                    found.append(finding);
            }
        }
        if (m_more && entry) {
            for (const TextFinding &finding : m_more(*entry, text)) {
                if (finding.warning)
                    found.append(finding);
            }
        }
    }
    if (m_fileFindings && entry) {
        for (const TextFinding &finding : m_fileFindings(*entry, text)) {
            if (finding.warning)
                found.append(finding);
        }
    }
    m_findings.clear();
    for (const TextFinding &finding : found) {
        if (m_dismissed && m_dismissed(finding.check, text))
            continue;
        m_findings.append(finding);
        parts.append(finding.message);
    }
    markCharacters();
    const QString line = parts.join(QStringLiteral(" \u00b7 "));
    setText(line);
    setToolTip(parts.join(QLatin1Char('\n')));
    // Asked of the line itself, not of the dialog around it: a dialog that
    // is hidden between two entries must not keep an emptied line shown.
    setVisible(!line.isEmpty());
    place();
    Q_EMIT refreshed();
}

void FindingsLine::markCharacters()
{
    QList<QTextEdit::ExtraSelection> marks;
    if (m_checker) {
        // Positions in the box, whose symbols for a lone CR or LF stand for
        // characters every code page holds.
        for (const CodePage::Span &span : m_checker->codePage().unrepresentableSpans(textAtBoxPositions(m_box))) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(m_box.document());
            mark.cursor.setPosition(int(span.position));
            mark.cursor.setPosition(int(span.position + span.length), QTextCursor::KeepAnchor);
            mark.format.setBackground(markColour(m_box.palette().color(QPalette::Base)));
            mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            mark.format.setUnderlineColor(QColor(200, 0, 0));
            marks.append(mark);
        }
    }
    m_box.setExtraSelections(marks);
}

// Inside the box's frame, below its text area, which gives up the room; the
// fit bar, when shown, takes the line under it.
void FindingsLine::place()
{
    QWidget *fitBar = m_box.findChild<QWidget *>(QStringLiteral("fitBar"), Qt::FindDirectChildrenOnly);
    const int fit = fitBar && !fitBar->isHidden() ? fitBar->sizeHint().height() : 0;
    const int frame = m_box.frameWidth();
    // As wide as the text above: beside the box's scroll bar, not under it.
    const int left = m_box.viewport()->x();
    const int width = m_box.viewport()->width();
    const QScrollBar *bar = m_box.horizontalScrollBar();
    const int barHeight = bar && bar->isVisible() ? bar->height() : 0;
    if (fit > 0)
        fitBar->setGeometry(left, m_box.height() - frame - barHeight - fit, width, fit);
    if (isHidden()) {
        setBottomMargin(m_box, fit);
        return;
    }
    // As many lines as the findings take, leaving the text at least half the box.
    const int height = std::min(heightForWidth(width), std::max(sizeHint().height(), (m_box.height() - 2 * frame) / 2));
    setBottomMargin(m_box, height + fit);
    setGeometry(left, m_box.height() - frame - barHeight - fit - height, width, height);
    raise();
}

// A warm strip under the text, of the box's own lightness: light pink with
// dark red words in a light style, a dark red-brown with light words in a
// dark one.
void FindingsLine::followPalette()
{
    const QColor base = m_box.palette().color(QPalette::Base);
    const bool dark = base.lightness() < 128;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, dark ? tintedTowards(base, kWarm, 0.3) : QColor(255, 236, 224));
    colours.setColor(QPalette::WindowText,
        dark ? tintedTowards(m_box.palette().color(QPalette::Text), QColor(255, 170, 140), 0.5) : QColor(140, 30, 0));
    setPalette(colours);
    markCharacters();
}

bool FindingsLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_box && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    if (watched == &m_box && event->type() == QEvent::PaletteChange)
        followPalette();
    return QLabel::eventFilter(watched, event);
}

} // namespace orva
