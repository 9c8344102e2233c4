#include "keypicker.h"

#include "language/accesskey.h"
#include "textboxtext.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>

namespace orva {

namespace {

constexpr int kGap = 2;
// A strip that shows fewer keys than this on its line helps nobody.
constexpr int kFewKeys = 8;

QString tooltipOf(const KeyChoice &choice)
{
    const QString key = QString(choice.key).toUpper();
    QString tip = choice.position < 0
        ? QStringLiteral("%1 in parentheses after the text, as East Asian menus give it").arg(key)
        : QStringLiteral("Alt+%1").arg(key);
    if (choice.current)
        tip += QStringLiteral(" (the text's key now)");
    if (!choice.taken())
        return tip + QStringLiteral("\nFree: no entry shown together with this one takes it.");
    tip += QStringLiteral("\nTaken by:");
    for (const KeyTaker &taker : choice.takenBy)
        tip += QStringLiteral("\n%1: \"%2\"").arg(entryDisplayName(taker.entry), taker.text);
    return tip;
}

} // namespace

KeyPicker::KeyPicker(
    QPlainTextEdit &box, std::function<std::optional<EntryRef>()> entry, std::function<bool()> englishHasKey)
    : QWidget(&box)
    , m_box(box)
    , m_entry(std::move(entry))
    , m_englishHasKey(std::move(englishHasKey))
    , m_caption(new QLabel(QStringLiteral("Key:"), this))
    , m_more(new QToolButton(this))
{
    setObjectName(QStringLiteral("keyPicker"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    m_caption->setToolTip(QStringLiteral("The access key: click a letter, or press Alt+Shift and the letter, to "
                                         "put the \"&\" before it. Taken keys are crossed out."));
    m_more->setText(QStringLiteral("\u00bb"));
    m_more->setToolTip(QStringLiteral("More keys"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setMenu(new QMenu(m_more));
    m_more->setFocusPolicy(Qt::NoFocus);
    m_more->setAutoRaise(true);
    m_more->hide();
    hide();
    box.installEventFilter(this);
    // The findings line below takes its room first; the strip follows it.
    m_findings = box.findChild<QWidget *>(QStringLiteral("lblFindings"), Qt::FindDirectChildrenOnly);
    if (m_findings)
        m_findings->installEventFilter(this);
    connect(&box, &QPlainTextEdit::textChanged, this, &KeyPicker::refresh);
}

void KeyPicker::setSource(Source source)
{
    m_source = std::move(source);
    refresh();
}

void KeyPicker::refresh()
{
    const std::optional<EntryRef> entry = m_entry ? m_entry() : std::nullopt;
    const QString text = textFromBox(m_box);
    const bool wanted = entry && m_source && (accessKeysOf(text).marks > 0 || (m_englishHasKey && m_englishHasKey()));
    QList<KeyChoice> choices = wanted ? m_source(*entry, text) : QList<KeyChoice>();
    if (choices != m_choices) {
        m_choices = std::move(choices);
        fill();
    }
    place();
}

void KeyPicker::fill()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (const KeyChoice &choice : std::as_const(m_choices)) {
        auto *button = new QToolButton(this);
        const QString shown = choice.position < 0 ? QStringLiteral("(%1)").arg(choice.shown) : QString(choice.shown);
        button->setText(shown);
        button->setObjectName(QStringLiteral("key_%1").arg(choice.key));
        button->setCheckable(true);
        button->setChecked(choice.current);
        button->setAutoRaise(!choice.current);
        button->setToolTip(tooltipOf(choice));
        button->setAccessibleName(
            QStringLiteral("%1 %2").arg(shown, choice.taken() ? QStringLiteral("taken") : QStringLiteral("free")));
        button->setFocusPolicy(Qt::NoFocus);
        if (choice.taken()) {
            QFont font = button->font();
            font.setStrikeOut(true);
            button->setFont(font);
            QPalette colours = button->palette();
            colours.setColor(QPalette::ButtonText, QColor(180, 30, 0));
            button->setPalette(colours);
        }
        const QChar key = choice.key;
        connect(button, &QToolButton::clicked, this, [this, key] { choose(key); });
        button->show();
        m_buttons.append(button);
    }
}

QToolButton *KeyPicker::button(QChar key) const
{
    for (int i = 0; i < m_choices.size(); ++i) {
        if (m_choices[i].key == key)
            return m_buttons.value(i);
    }
    return nullptr;
}

bool KeyPicker::choose(QChar key)
{
    const auto choice
        = std::find_if(m_choices.begin(), m_choices.end(), [key](const KeyChoice &c) { return c.key == key; });
    if (choice == m_choices.end())
        return false;
    const QString text = withKeyChoice(textFromBox(m_box), *choice);
    // One edit of the box, which its own Ctrl+Z takes back; the cursor
    // stays where it was.
    const int position = m_box.textCursor().position();
    QTextCursor cursor(m_box.document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(textForBox(text));
    cursor.setPosition(std::min(position, m_box.document()->characterCount() - 1));
    m_box.setTextCursor(cursor);
    m_box.setFocus();
    return true;
}

int KeyPicker::lineHeight() const
{
    int height = m_caption->sizeHint().height();
    for (const QToolButton *button : std::as_const(m_buttons))
        height = std::max(height, button->sizeHint().height());
    return height;
}

// One line inside the box's frame, above its text area, which gives up the
// room; the keys beyond the box's width are in the menu of a last button.
// The findings line below comes first, and the text keeps at least half of
// what they leave. Where that leaves no line, or the box is too narrow for a
// few keys, the strip stands aside (Alt+Shift still gives the keys).
void KeyPicker::place()
{
    const int frame = m_box.frameWidth();
    const int contents = m_box.height() - 2 * frame;
    const int findings = m_findings && !m_findings->isHidden() ? m_findings->height() : 0;
    const int height = lineHeight();
    const int width = m_box.width() - 2 * frame;
    const QSize caption = m_caption->sizeHint();
    const int moreWidth = std::max(m_more->sizeHint().width(), height);
    const int fewKeys = caption.width() + 2 * kGap + kFewKeys * height + moreWidth;
    if (m_choices.isEmpty() || (contents - findings) / 2 < height || width < fewKeys) {
        hide();
        setBoxStripRoom(m_box, true, 0);
        return;
    }
    m_caption->setGeometry(kGap, 0, caption.width(), height);
    int x = caption.width() + 2 * kGap;
    int firstHidden = int(m_buttons.size());
    for (int i = 0; i < m_buttons.size(); ++i) {
        const int buttonWidth = std::max(m_buttons[i]->sizeHint().width(), height);
        const int limit = i + 1 < m_buttons.size() ? width - moreWidth : width;
        if (x + buttonWidth > limit) {
            firstHidden = i;
            break;
        }
        m_buttons[i]->setGeometry(x, 0, buttonWidth, height);
        x += buttonWidth;
    }
    QMenu *menu = m_more->menu();
    menu->clear();
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setVisible(i < firstHidden);
        if (i < firstHidden)
            continue;
        const KeyChoice &choice = m_choices[i];
        QAction *action
            = menu->addAction(m_buttons[i]->text() + (choice.taken() ? QStringLiteral(" (taken)") : QString()));
        action->setToolTip(m_buttons[i]->toolTip());
        action->setCheckable(true);
        action->setChecked(choice.current);
        const QChar key = choice.key;
        connect(action, &QAction::triggered, this, [this, key] { choose(key); });
    }
    m_more->setVisible(firstHidden < m_buttons.size());
    m_more->setGeometry(width - moreWidth, 0, moreWidth, height);
    show();
    setBoxStripRoom(m_box, true, height);
    setGeometry(frame, frame, width, height);
    raise();
}

bool KeyPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_box && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    if (watched == m_findings
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide))
        place();
    if (watched == &m_box && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == (Qt::AltModifier | Qt::ShiftModifier) && key->key() > 0 && key->key() < 0x10000) {
            // While keys are offered, Alt+Shift and a letter or digit is
            // its key: one not offered moves nothing and types nothing.
            const QChar pressed = QChar(key->key()).toCaseFolded();
            if (pressed.isLetterOrNumber() && !m_choices.isEmpty()) {
                choose(pressed);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orva
