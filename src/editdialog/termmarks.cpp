#include "termmarks.h"

#include "textboxtext.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>

namespace orva {

TermMarks::TermMarks(QPlainTextEdit &english, QPlainTextEdit &text)
    : QObject(&english)
    , m_english(english)
    , m_text(text)
{
    english.viewport()->installEventFilter(this);
}

void TermMarks::setGlossary(std::shared_ptr<const GlossaryCheck> glossary)
{
    m_glossary = std::move(glossary);
    refresh();
}

void TermMarks::refresh()
{
    m_found.clear();
    QList<QTextEdit::ExtraSelection> marks;
    if (m_glossary) {
        // Positions in the box, where a line break is one character.
        m_found = m_glossary->placesIn(textAtBoxPositions(m_english));
        for (const GlossaryCheck::Found &found : std::as_const(m_found)) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(m_english.document());
            mark.cursor.setPosition(int(found.place.begin));
            mark.cursor.setPosition(int(found.place.end), QTextCursor::KeepAnchor);
            mark.format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            mark.format.setUnderlineColor(m_english.palette().color(QPalette::Link));
            marks.append(mark);
        }
    }
    m_english.setExtraSelections(marks);
}

QList<GlossaryTerm> TermMarks::terms() const
{
    QList<GlossaryTerm> terms;
    if (!m_glossary)
        return terms;
    for (int term : m_glossary->termsIn(textAtBoxPositions(m_english))) {
        if (m_glossary->terms()[term].status != TermStatus::Forbidden)
            terms.append(m_glossary->terms()[term]);
    }
    return terms;
}

QString TermMarks::tooltipAt(int position) const
{
    if (!m_glossary)
        return {};
    QStringList lines;
    for (const GlossaryCheck::Found &found : m_found) {
        if (position < found.place.begin || position >= found.place.end)
            continue;
        const GlossaryTerm &term = m_glossary->terms()[found.term];
        QString line = term.status == TermStatus::Forbidden
            ? QStringLiteral("%1: not \"%2\"").arg(term.english, term.translation)
            : term.status == TermStatus::DoNotTranslate ? QStringLiteral("%1: not to translate").arg(term.english)
                                                        : QStringLiteral("%1: %2").arg(term.english, term.translation);
        if (!term.note.isEmpty())
            line += QStringLiteral(" (%1)").arg(term.note);
        if (!lines.contains(line))
            lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

QMenu *TermMarks::showMenu()
{
    const QList<GlossaryTerm> found = terms();
    delete std::exchange(m_menu, nullptr);
    if (found.isEmpty())
        return nullptr;
    m_menu = new QMenu(&m_text);
    m_menu->setObjectName(QStringLiteral("mnuGlossaryTerms"));
    for (qsizetype i = 0; i < found.size(); ++i) {
        // The translation first, so that its first letter chooses it.
        QAction *item = m_menu->addAction(QStringLiteral("%1\t%2").arg(found[i].translation, found[i].english));
        connect(item, &QAction::triggered, this, [this, i] { insert(int(i)); });
    }
    m_menu->popup(m_text.viewport()->mapToGlobal(m_text.cursorRect().bottomLeft()));
    return m_menu;
}

void TermMarks::insert(int index)
{
    const QList<GlossaryTerm> found = terms();
    if (index < 0 || index >= found.size())
        return;
    // One edit of the box, which its own Ctrl+Z takes back.
    QTextCursor cursor = m_text.textCursor();
    cursor.insertText(textForBox(found[index].translation));
    m_text.setTextCursor(cursor);
    m_text.setFocus();
}

bool TermMarks::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the box may be on its way out when other events come.
    if (event->type() == QEvent::ToolTip && watched == m_english.viewport()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = tooltipAt(m_english.cursorForPosition(help->pos()).position());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, m_english.viewport());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orva
