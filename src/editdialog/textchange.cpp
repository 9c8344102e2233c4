#include "textchange.h"

#include "document/editsession.h"
#include "findingsline.h"
#include "fitbar.h"
#include "keypicker.h"
#include "language/accesskey.h"
#include "termmarks.h"
#include "textboxtext.h"
#include "textspelling.h"
#include "ui/prompter.h"
#include "ui/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <iterator>

namespace orva {

namespace {

constexpr char kHeadingFont[] = "MS Sans Serif";
constexpr char kNoteFont[] = "Arial";
constexpr char kDesignPoints[] = "designPoints";
constexpr double kSmallestPoints = 6;
constexpr double kPointsStep = 0.25;
// The line under the controls that names the entry being edited.
constexpr int kEntryLineTop = 4905;
constexpr int kEntryLineHeight = 285;
constexpr int kClientWidth = 8670;
constexpr int kClientHeight = kEntryLineTop + kEntryLineHeight;
// How narrow the text boxes may get when the dialog is made smaller.
constexpr int kSmallestBoxWidth = 2000;

const char *const kSpecialTextNote = "This Text Contains !*!, do not remove this. This is where ORVA will place data "
                                     "inbetween the words of this message.";
const char *const kLineBreakNote = "Pressing Enter Forces a Carriage Return. Otherwise, Text will wrap within ORVA. ";
const char *const kAmpersandNote
    = "The Presence of a '&&' Character on a button, or Menu Item will underline the folowing character. This is "
      "used to make a alt+key shortcut. To force a '&&' character, type 2 e.g '&&&&'";
const char *const kPlaceholderLost = "This text required a !*! inbetween words where ORVA can place data into the "
                                     "message. Please Replace it!";

QFont namedFont(const char *family, double points)
{
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(points);
    return font;
}

// A paragraph's layout (its glyphs, where its lines break) is dropped once
// the box has laid it out, unless kept: placing the cursor and painting then
// shape the whole paragraph again, in a long one about a quarter of what a
// keystroke costs. Every paragraph of the box keeps its layout until its
// text or formats change, which lay it out anew.
void keepLayouts(QPlainTextEdit &box)
{
    QTextDocument *document = box.document();
    QObject::connect(document, &QTextDocument::contentsChange, &box, [document](int from, int, int added) {
        for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= from + added;
             block = block.next())
            block.layout()->setCacheEnabled(true);
    });
}

} // namespace

TextChange::TextChange(Prompter &prompter)
    : QDialog(nullptr)
    , m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("Text Editor"));
    // Ending the program is the main window's business, never this dialog's.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(twipsToPixelsX(*this, kClientWidth), twipsToPixelsY(*this, kClientHeight));

    // Created in tab order.
    m_label1 = makeLabel("Label1", { 60, 90, 5745, 300 }, kHeadingFont, 12);
    m_txtStandard = makeTextBox("txtStandard", { 45, 390, 5835, 2010 });
    m_label2 = makeLabel("Label2", { 60, 2475, 5745, 300 }, kHeadingFont, 12);
    m_txtCurrent = makeTextBox("txtCurrent", { 45, 2820, 5835, 2010 });
    m_cmdClose = new QPushButton(QStringLiteral("Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdClose->setGeometry(pixelRect({ 6390, 4395, 1800, 480 }));
    m_lblSpecialText = makeLabel("lblSpecialText", { 5925, 390, 2685, 1275 }, kNoteFont, 9.75);
    m_lblnotes = makeLabel("lblnotes", { 5925, 1725, 2685, 1020 }, kNoteFont, 9);
    m_lblAmperstand = makeLabel("lblAmperstand", { 5925, 2820, 2685, 1515 }, kNoteFont, 9);
    m_label3 = makeLabel("Label3", { 6465, 60, 1545, 300 }, kHeadingFont, 12);
    m_cmdTakeMine = new QPushButton(QStringLiteral("Take &Mine"), this);
    m_cmdTakeMine->setObjectName(QStringLiteral("cmdTakeMine"));
    m_cmdTakeMine->setGeometry(pixelRect({ 6390, 1725, 1800, 480 }));
    m_cmdTakeTheirs = new QPushButton(QStringLiteral("Take &Theirs"), this);
    m_cmdTakeTheirs->setObjectName(QStringLiteral("cmdTakeTheirs"));
    m_cmdTakeTheirs->setGeometry(pixelRect({ 6390, 2265, 1800, 480 }));
    m_entryLine = new QLabel(this);
    m_entryLine->setObjectName(QStringLiteral("entryLine"));
    m_entryLine->setGeometry(pixelRect({ 45, kEntryLineTop, 8565, kEntryLineHeight }));
    m_entryLine->setTextFormat(Qt::PlainText);
    m_entryLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The layout above is where the dialog starts; layoutControls() moves
    // and stretches it from there when the dialog is resized.
    m_designSize = size();
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        m_designGeometry.insert(control, control->geometry());
    // Narrower only as far as the boxes can give, never shorter than the
    // notes column and Close need.
    setMinimumSize(m_designSize.width() - (m_txtCurrent->width() - twipsToPixelsX(*this, kSmallestBoxWidth)),
        m_designSize.height());

    setCaption(m_label1, QStringLiteral("ORVA Standard English Text"));
    setCaption(m_label2, QStringLiteral("Current Text From File - You can Edit This"));
    setCaption(m_label3, QStringLiteral("Notes"));
    for (QLabel *heading : { m_label1, m_label2, m_label3 })
        heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (QLabel *note : { m_lblSpecialText, m_lblnotes, m_lblAmperstand }) {
        note->setFrameStyle(QFrame::Box | QFrame::Plain);
        note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    QPalette notePalette = m_lblSpecialText->palette();
    notePalette.setColor(QPalette::Window, notePalette.color(QPalette::HighlightedText));
    m_lblSpecialText->setPalette(notePalette);
    m_lblSpecialText->setAutoFillBackground(true);

    m_txtStandard->setReadOnly(true);
    m_txtStandard->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Enter in txtCurrent starts a new line, it does not press Close.
    m_cmdClose->setAutoDefault(false);
    m_cmdClose->setDefault(false);
    setTabOrder(m_txtStandard, m_txtCurrent);
    setTabOrder(m_txtCurrent, m_cmdClose);
    connect(m_cmdClose, &QPushButton::clicked, this, &TextChange::cmdClose_Click);
    for (QPushButton *take : { m_cmdTakeMine, m_cmdTakeTheirs }) {
        take->setAutoDefault(false);
        take->setVisible(false);
        connect(take, &QPushButton::clicked, this, [this, take] {
            if (m_target == DocumentEntry {})
                return;
            const EntryRef entry = m_target.ref();
            reject();
            Q_EMIT conflictTaken(entry, take == m_cmdTakeTheirs);
        });
    }
    m_findingsLine = new FindingsLine(*m_txtCurrent, [this]() -> std::optional<EntryRef> {
        if (m_target == DocumentEntry {})
            return std::nullopt;
        return m_target.ref();
    });
    m_spelling = new TextSpelling(*m_txtCurrent, *m_txtStandard, m_prompter);
    m_keyPicker = new KeyPicker(
        *m_txtCurrent,
        [this]() -> std::optional<EntryRef> {
            if (m_target == DocumentEntry {})
                return std::nullopt;
            return m_target.ref();
        },
        [this] { return accessKeysOf(standardText()).hasKey(); });
    m_fitBar = new FitBar(*m_txtCurrent, [this]() -> std::optional<EntryRef> {
        if (m_target == DocumentEntry {})
            return std::nullopt;
        return m_target.ref();
    });
    connect(m_fitBar, &FitBar::shownChanged, m_findingsLine, &FindingsLine::place);
    m_termMarks = new TermMarks(*m_txtStandard, *m_txtCurrent);
    auto *termsKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), this);
    connect(termsKey, &QShortcut::activated, m_termMarks, &TermMarks::showMenu);

    addOnwardKeys();
    addSuggestionKeys();
    Form_Load();
}

void TextChange::setChecks(const LanguageRecord &standard, const CodePage &codePage)
{
    m_findingsLine->setChecks(standard, codePage);
    shapeFor(codePage);
}

void TextChange::setFileFindings(std::function<QList<TextFinding>(EntryRef, QStringView)> fileFindings)
{
    m_findingsLine->setFileFindings(std::move(fileFindings));
}

void TextChange::setGlossary(std::shared_ptr<const GlossaryCheck> glossary)
{
    m_findingsLine->setMoreChecks(glossary ? glossaryChecks(glossary) : QList<Check>());
    m_termMarks->setGlossary(std::move(glossary));
}

void TextChange::setSpellChecker(SpellChecker *checker)
{
    m_spelling->setChecker(checker);
}

void TextChange::setCodePage(const CodePage &codePage)
{
    m_findingsLine->setCodePage(codePage);
    shapeFor(codePage);
}

// Shaping a long paragraph anew is most of what a keystroke in it costs. The
// pages of Latin, Greek and Cyrillic letters read the same unshaped (the box
// draws no ligatures); Thai, Hebrew, Arabic, Vietnamese and the East Asian
// pages keep their shaping. The English box is always Latin.
void TextChange::shapeFor(const CodePage &codePage)
{
    static constexpr int kUnshapedPages[] = { 1250, 1251, 1252, 1253, 1254, 1257 };
    const bool unshaped = std::find(std::begin(kUnshapedPages), std::end(kUnshapedPages), codePage.number())
        != std::end(kUnshapedPages);
    for (QPlainTextEdit *box : { m_txtStandard, m_txtCurrent }) {
        const bool english = box == m_txtStandard;
        QFont font = box->font();
        const QFont::StyleStrategy strategy = english || unshaped
            ? QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping)
            : QFont::StyleStrategy(font.styleStrategy() & ~QFont::PreferNoShaping);
        if (strategy != font.styleStrategy()) {
            font.setStyleStrategy(strategy);
            box->setFont(font);
        }
    }
}

void TextChange::Form_Load()
{
    setCaption(m_lblSpecialText, QString::fromLatin1(kSpecialTextNote));
    setCaption(m_lblnotes, QString::fromLatin1(kLineBreakNote));
    setCaption(m_lblAmperstand, QString::fromLatin1(kAmpersandNote));
}

QString TextChange::standardText() const
{
    return textFromBox(*m_txtStandard);
}

void TextChange::setStandardText(const QString &text)
{
    setBoxText(*m_txtStandard, text);
    if (m_termMarks)
        m_termMarks->refresh();
}

QString TextChange::currentText() const
{
    return textFromBox(*m_txtCurrent);
}

void TextChange::setCurrentText(const QString &text)
{
    setBoxText(*m_txtCurrent, text);
}

void TextChange::setSpecialTextNoteVisible(bool visible)
{
    m_lblSpecialText->setVisible(visible);
}

void TextChange::setSession(EditSession *session)
{
    m_session = session;
    if (!session)
        return;
    session->setTypedTextSource([this] { return currentText(); });
    connect(m_txtCurrent, &QPlainTextEdit::textChanged, session, &EditSession::textTyped);
    connect(session, &EditSession::textFollowed, this, &TextChange::followText);
    connect(session, &EditSession::changedMeanwhile, this, &TextChange::showEntryLine);
    connect(session, &EditSession::entryGone, this, [this] {
        if (isVisible())
            reject();
    });
}

void TextChange::setTarget(const DocumentEntry &entry)
{
    m_target = entry;
    m_filledText = currentText();
    if (m_session)
        m_session->open(entry, m_filledText);
    showEntryLine();
    m_findingsLine->refresh();
    m_keyPicker->refresh();
    m_fitBar->refresh();
    refreshConflict();
    showEnglishChange();
}

void TextChange::setConflictSource(std::function<bool(EntryRef)> hasConflict)
{
    m_hasConflict = std::move(hasConflict);
    refreshConflict();
}

void TextChange::refreshConflict()
{
    const bool conflict = m_hasConflict && m_target != DocumentEntry {} && m_hasConflict(m_target.ref());
    m_cmdTakeMine->setVisible(conflict);
    m_cmdTakeTheirs->setVisible(conflict);
    m_lblnotes->setVisible(!conflict);
}

void TextChange::showEntryLine()
{
    QString line = QStringLiteral("Editing %1").arg(entryDisplayName(m_target.ref()));
    if (m_session && m_session->isOpen() && m_session->wasChangedMeanwhile())
        line += QStringLiteral(" \u2014 changed meanwhile: Close puts your text over the change, Escape keeps it");
    m_entryLine->setText(line);
}

void TextChange::followText(const QString &text)
{
    // As if filled again for the entry: the text, its placeholder flag and
    // the note that goes with it.
    setCurrentText(text);
    m_filledText = currentText();
    const bool hasPlaceholder = text.contains(kPlaceholder);
    m_hasSpecialText = hasPlaceholder;
    m_lblSpecialText->setVisible(hasPlaceholder);
    m_findingsLine->refresh();
    m_keyPicker->refresh();
    m_fitBar->refresh();
    showEnglishChange();
}

bool TextChange::isEdited() const
{
    return isVisible() && isTouched(currentText());
}

bool TextChange::isTouched(const QString &text) const
{
    // The session decides once an entry is open: after a change underneath,
    // a text typed back to what the entry held before is still the
    // translator's, and differs from what the entry holds now.
    if (m_session && m_session->isOpen() && m_session->entry() == m_target)
        return m_session->isTouched(text);
    return text != m_filledText;
}

void TextChange::focusCurrentText()
{
    activateWindow();
    m_txtCurrent->setFocus();
}

void TextChange::selectCurrentText()
{
    m_txtCurrent->selectAll();
}

void TextChange::cmdClose_Click()
{
    acceptText(true);
}

bool TextChange::acceptKeepingShown()
{
    return acceptText(false);
}

bool TextChange::acceptText(bool hideDialog)
{
    // A note being typed goes with the text, before another entry is shown.
    handOverNote();
    QString text = currentText();
    // Only what the person typed is written: an untouched text may have
    // been changed underneath meanwhile, and writing it back would undo that.
    const bool touched = isTouched(text);
    if (m_hasSpecialText && !text.contains(kPlaceholder)) {
        m_prompter.showMessage(this, QString::fromLatin1(kPlaceholderLost));
        // Back to the text to mend it: typing goes there, not to Close.
        m_txtCurrent->setFocus();
        return false;
    }
    // Only CR LF pairs go; a CR or LF standing alone at the end stays.
    const qsizetype length = text.size();
    while (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    if (text.size() != length)
        setCurrentText(text);
    if (hideDialog)
        hide();
    if (m_session) {
        if (touched)
            m_session->close(text);
        else
            m_session->end();
    }
    Q_EMIT textAccepted(m_target, text);
    return true;
}

void TextChange::addOnwardKeys()
{
    // Keys with Ctrl or Alt held are no typing, so the text box leaves them
    // to these shortcuts; Enter alone still starts a new line.
    const struct {
        QKeyCombination keys;
        Onward onward;
    } keys[] = {
        { Qt::CTRL | Qt::Key_Return, Onward::NextUntranslated },
        { Qt::CTRL | Qt::Key_Enter, Onward::NextUntranslated },
        { Qt::CTRL | Qt::SHIFT | Qt::Key_Return, Onward::PreviousUntranslated },
        { Qt::CTRL | Qt::SHIFT | Qt::Key_Enter, Onward::PreviousUntranslated },
        { Qt::ALT | Qt::Key_Down, Onward::NextInColumn },
        { Qt::ALT | Qt::Key_Up, Onward::PreviousInColumn },
    };
    for (const auto &key : keys) {
        auto *shortcut = new QShortcut(QKeySequence(key.keys), this);
        const Onward onward = key.onward;
        connect(shortcut, &QShortcut::activated, this, [this, onward] { Q_EMIT onwardRequested(onward); });
    }
}

void TextChange::reject()
{
    // As if the dialog had been unloaded and loaded again: the edit is gone,
    // and so is a note typed and not handed over.
    m_noteShownFor.reset();
    hide();
    if (m_session)
        m_session->end();
    m_txtCurrent->clear();
    m_txtStandard->clear();
    m_hasSpecialText = false;
    m_target = {};
    m_filledText.clear();
    m_entryLine->clear();
    m_lblSpecialText->show();
    Form_Load();
    showNotes();
    setResult(Rejected);
}

void TextChange::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the dialog as its frame's close button does: the edit
    // is dropped. Close itself stays no cancel button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TextChange::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

void TextChange::layoutControls()
{
    if (m_designGeometry.isEmpty())
        return;
    // The boxes take the new room, sharing the new height; the notes column
    // and Close keep to the right edge, Close and the entry line to the
    // bottom edge. A reference box, when shown, stands below the current
    // text and the dialog's starting height includes it.
    const int reference = referenceHeight();
    const int suggestions = suggestionsHeight();
    const int review = reviewHeight();
    m_shownReviewHeight = review;
    const int english = englishChangeHeight();
    m_shownEnglishHeight = english;
    const int dx = width() - m_designSize.width();
    const int dy = height() - m_designSize.height() - reference - suggestions - review - english;
    const int boxes = reference > 0 ? 3 : 2;
    const int upperDy = dy / boxes;
    const int middleDy = reference > 0 ? dy / boxes : dy - upperDy;
    auto place = [this](QWidget *control, int moveX, int moveY, int growX, int growY) {
        const QRect design = m_designGeometry.value(control);
        control->setGeometry(design.x() + moveX, design.y() + moveY, design.width() + growX, design.height() + growY);
    };
    place(m_label1, 0, 0, dx, 0);
    place(m_txtStandard, 0, 0, dx, upperDy);
    place(m_label2, 0, upperDy, dx, 0);
    for (QLabel *heading : { m_label1, m_label2 })
        fitCaption(heading);
    place(m_txtCurrent, 0, upperDy, dx, middleDy);
    for (QWidget *note : { static_cast<QWidget *>(m_label3), static_cast<QWidget *>(m_lblSpecialText),
             static_cast<QWidget *>(m_lblnotes), static_cast<QWidget *>(m_lblAmperstand),
             static_cast<QWidget *>(m_cmdTakeMine), static_cast<QWidget *>(m_cmdTakeTheirs) })
        place(note, dx, 0, 0, 0);
    if (reference > 0)
        placeReference(upperDy + middleDy, dx, dy - upperDy - middleDy);
    // The suggestions keep their height below the boxes.
    if (suggestions > 0) {
        const QWidget *above = reference > 0 ? static_cast<QWidget *>(m_txtReference) : m_txtCurrent;
        placeSuggestions(above->geometry().bottom() + 1, m_txtCurrent->width());
    }
    place(m_cmdClose, dx, dy + reference + suggestions, 0, 0);
    place(m_entryLine, 0, dy + reference + suggestions, dx, 0);
    // The review line below everything else, along the bottom edge.
    if (review > 0)
        placeReview(height() - review, width());
    // The English's change above it.
    if (english > 0)
        placeEnglishChange(height() - review - english, width());
}

QLabel *TextChange::makeLabel(const char *name, const QRect &twips, const char *family, double points)
{
    auto *label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(pixelRect(twips));
    label->setFont(namedFont(family, points));
    label->setProperty(kDesignPoints, points);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPlainTextEdit *TextChange::makeTextBox(const char *name, const QRect &twips)
{
    auto *box = new QPlainTextEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(pixelRect(twips));
    box->setFont(namedFont(kHeadingFont, 9.75));
    // Long texts wrap at the box's width, so that a message reads without
    // scrolling sideways; the text's own line breaks stay as they are.
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, as in any dialog.
    box->setTabChangesFocus(true);
    keepLayouts(*box);
    return box;
}

QRect TextChange::pixelRect(const QRect &twips) const
{
    return { twipsToPixelsX(*this, twips.x()), twipsToPixelsY(*this, twips.y()), twipsToPixelsX(*this, twips.width()),
        twipsToPixelsY(*this, twips.height()) };
}

void TextChange::setCaption(QLabel *label, const QString &caption)
{
    label->setText(shownText(caption));
    fitCaption(label);
}

// The faces asked for may be missing, and a wider stand-in would cut the
// caption off at the label's fixed height, as would a dialog made narrower:
// it is set smaller until it fits, and back at its size when there is room.
void TextChange::fitCaption(QLabel *label)
{
    QFont font = label->font();
    font.setPointSizeF(label->property(kDesignPoints).toDouble());
    label->setFont(font);
    while (label->heightForWidth(label->width()) > label->height() && font.pointSizeF() > kSmallestPoints) {
        font.setPointSizeF(font.pointSizeF() - kPointsStep);
        label->setFont(font);
    }
}

} // namespace orva
