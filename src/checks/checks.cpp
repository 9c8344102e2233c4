#include "checks.h"

#include "language/accesskey.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace orva {

namespace {

constexpr QStringView kLineBreak = u"\r\n";
constexpr QStringView kEllipsis = u"...";
constexpr QStringView kColon = u":";
// A longer list of characters a code page cannot hold helps nobody.
constexpr int kCharactersNamed = 5;

// Occurrences that do not overlap, counted from the left, as a replacement
// from the left finds them: "!*!*!" holds one placeholder.
int countOf(QStringView text, QStringView what)
{
    // The searched string must not be empty, or the search would find it at the same place
    // forever. In "!*!*!" the first hit is at 0 and the next search starts at 3, where only "*!"
    // is left.
    int count = 0;
    for (qsizetype at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + what.size()))
        ++count;
    return count;
}

// Blanks of any kind; a line break is not one, it has a check of its own.
bool isSpace(QChar c)
{
    return c != u'\r' && c != u'\n' && c.isSpace();
}

QString plural(int count, const QString &singular, const QString &pluralForm)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? singular : pluralForm);
}

QString untranslated(const CheckInput &in)
{
    if (!isTranslated(in.text, in.standardText, in.state))
        return QStringLiteral("the text is still the standard English text");
    return {};
}

QString placeholder(const CheckInput &in)
{
    const int text = countOf(in.text, kPlaceholder);
    const int standard = countOf(in.standardText, kPlaceholder);
    if (text == standard)
        return {};
    return QStringLiteral("the text has %1 \"!*!\", the standard text has %2").arg(text).arg(standard);
}

QString accelerator(const CheckInput &in)
{
    // More than one mark is reported whatever the standard text has, so this test comes first. A
    // single mark passes even where the standard text has none.
    const int text = accessKeysOf(in.text).marks;
    if (text > 1)
        return QStringLiteral("the text has %1 access keys \"&\", a text can have one (\"&&\" shows an ampersand)")
            .arg(text);
    if (text == 0 && accessKeysOf(in.standardText).marks == 1)
        return QStringLiteral("the text has no access key \"&\", the standard text has one");
    return {};
}

QString lineBreaks(const CheckInput &in)
{
    const int text = countOf(in.text, kLineBreak);
    const int standard = countOf(in.standardText, kLineBreak);
    if (text == standard)
        return {};
    return QStringLiteral("the text has %1, the standard text has %2")
        .arg(plural(text, QStringLiteral("line break"), QStringLiteral("line breaks")))
        .arg(standard);
}

QString spaces(const CheckInput &in)
{
    // Only the presence of a blank at each end is compared, not how many: "  Total" against "
    // Total" gives no finding. An empty text counts as having no blank at either end.
    const auto startsWithSpace = [](QStringView s) { return !s.isEmpty() && isSpace(s.front()); };
    const auto endsWithSpace = [](QStringView s) { return !s.isEmpty() && isSpace(s.back()); };
    QStringList problems;
    const auto compare = [&](bool text, bool standard, const QString &where) {
        if (text && !standard)
            problems.append(QStringLiteral("the text %1 with a space, the standard text does not").arg(where));
        else if (standard && !text)
            problems.append(QStringLiteral("the standard text %1 with a space, the text does not").arg(where));
    };
    compare(startsWithSpace(in.text), startsWithSpace(in.standardText), QStringLiteral("begins"));
    compare(endsWithSpace(in.text), endsWithSpace(in.standardText), QStringLiteral("ends"));
    return problems.isEmpty() ? QString() : problems.join(QStringLiteral("; "));
}

QStringView withoutTrailingSpaces(QStringView text)
{
    // Stops at a line break, which isSpace does not count as a blank, so "Name: \r\n" comes back
    // unchanged.
    while (!text.isEmpty() && isSpace(text.back()))
        text.chop(1);
    return text;
}

QString ending(const CheckInput &in)
{
    // "Statement for Month of: " is a label ending in a colon; its space
    // belongs to the spaces check.
    const QStringView text = withoutTrailingSpaces(in.text);
    const QStringView standardText = withoutTrailingSpaces(in.standardText);
    // The check works one way: a text may add a colon or dots that the standard text lacks. For
    // "Save as... " the blank is dropped first, then the text must end with three separate dots.
    for (QStringView end : { kColon, kEllipsis }) {
        if (standardText.endsWith(end))
            return text.endsWith(end)
                ? QString()
                : QStringLiteral("the standard text ends with \"%1\", the text does not").arg(end);
    }
    return {};
}

// A character as the translator can find it in the text: itself when it
// shows, its code point when it does not.
QString shown(QStringView character)
{
    // Two units are taken as a surrogate pair, so the caller must pass one character at a time. A
    // tab is not printable and becomes "U+0009"; a no-break space is caught by isSpace and becomes
    // "U+00A0".
    const char32_t code
        = character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1]) : char32_t(character[0].unicode());
    if (QChar::isPrint(code) && !QChar::isSpace(code))
        return QStringLiteral("\"%1\"").arg(character);
    return QStringLiteral("U+%1").arg(QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
}

QString codePage(const CheckInput &in)
{
    if (in.codePage.canEncode(in.text))
        return {};
    // Only a text that loses characters pays for finding which ones; a set
    // keeps a long text of distinct characters linear.
    QSet<QStringView> lost;
    // The set holds views into the checked text and counts all distinct lost characters, while
    // this list stops at five. With eight lost, the message names five and adds "and 3 more".
    QStringList named;
    for (qsizetype i = 0; i < in.text.size(); ++i) {
        const bool pair = in.text[i].isHighSurrogate() && i + 1 < in.text.size() && in.text[i + 1].isLowSurrogate();
        const QStringView character = in.text.mid(i, pair ? 2 : 1);
        // Steps over the low half of a pair, which would otherwise be tested again as a character
        // of its own.
        i += pair ? 1 : 0;
        if (lost.contains(character))
            continue;
        bool characterLost = false;
        in.codePage.encode(character, &characterLost);
        if (!characterLost)
            continue;
        lost.insert(character);
        if (named.size() < kCharactersNamed)
            named.append(shown(character));
    }
    QString message
        = QStringLiteral("code page %1 cannot hold %2").arg(in.codePage.number()).arg(named.join(QStringLiteral(", ")));
    if (lost.size() > named.size())
        message += QStringLiteral(" and %1 more").arg(lost.size() - named.size());
    return message + QStringLiteral("; saving writes \"?\" for them");
}

QString empty(const CheckInput &in)
{
    if (in.text.isEmpty() && !in.standardText.isEmpty())
        return QStringLiteral("the text is empty, the standard text is not");
    return {};
}

} // namespace

const QList<Check> &defaultChecks()
{
    // Findings come out in this order. The check for an empty text needs checksEmptyText set, or
    // checkText would skip it on the one kind of text it can report.
    static const QList<Check> checks = {
        { kCheckUntranslated, false, true, untranslated },
        { kCheckPlaceholder, true, false, placeholder },
        { kCheckAccelerator, true, false, accelerator },
        { kCheckLineBreaks, true, false, lineBreaks },
        { kCheckSpaces, true, false, spaces },
        { kCheckEnding, true, false, ending },
        { kCheckCodePage, true, false, codePage },
        { kCheckEmpty, true, true, empty },
    };
    return checks;
}

int placeholderCount(QStringView text)
{
    return countOf(text, kPlaceholder);
}

int lineBreakCount(QStringView text)
{
    return countOf(text, kLineBreak);
}

TextFinding mergeConflictFinding(const ConflictTexts &conflict)
{
    // On one line, as the findings line and the panels show a message.
    const auto shown
        = [](QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' '); };
    return { kCheckMergeConflict,
        QStringLiteral("merge conflict: mine \"%1\", theirs \"%2\"").arg(shown(conflict.mine), shown(conflict.theirs)),
        true };
}

std::optional<TextFinding> englishChangedFinding(const EntryNotes &notes, QStringView english)
{
    if (!notes.translatedAgainst || *notes.translatedAgainst == english)
        return std::nullopt;
    QString then = *notes.translatedAgainst;
    then.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
    return TextFinding { kCheckEnglishChanged,
        QStringLiteral("the standard English changed since the text was translated (it was \"%1\")").arg(then), true };
}

QList<TextFinding> notesFindings(const EntryNotes &notes, const std::optional<QString> &english)
{
    QList<TextFinding> found;
    if (notes.conflict)
        found.append(mergeConflictFinding(*notes.conflict));
    if (english) {
        if (std::optional<TextFinding> changed = englishChangedFinding(notes, *english))
            found.append(std::move(*changed));
    }
    return found;
}

bool hasWarning(const QList<TextFinding> &findings)
{
    return std::any_of(findings.begin(), findings.end(), [](const TextFinding &f) { return f.warning; });
}

bool isUntranslated(const QList<TextFinding> &findings)
{
    // Goes by the check's name, so a checker built with a list that lacks this check counts
    // nothing as untranslated.
    return std::any_of(
        findings.begin(), findings.end(), [](const TextFinding &f) { return f.check == kCheckUntranslated; });
}

TextChecker::TextChecker(const CodePage &codePage, QList<Check> checks)
    : m_codePage(codePage)
    , m_checks(std::move(checks))
{
}

QList<TextFinding> TextChecker::checkText(QStringView text, QStringView standardText, ReviewState state) const
{
    QList<TextFinding> findings;
    const CheckInput in { text, standardText, m_codePage, state };
    for (const Check &check : m_checks) {
        if (text.isEmpty() && !check.checksEmptyText)
            continue;
        QString message = check.find(in);
        if (!message.isNull())
            findings.append({ check.name, std::move(message), check.warning });
    }
    return findings;
}

QList<TextFinding> TextChecker::checkEntry(
    const LanguageRecord &standard, EntryRef entry, QStringView text, ReviewState state) const
{
    const std::optional<QString> standardText = standardTextOf(standard, entry);
    return standardText ? checkText(text, *standardText, state) : QList<TextFinding>();
}

RecordChecks TextChecker::checkRecord(
    const LanguageRecord &record, const LanguageRecord &standard, const LanguageNotes *notes) const
{
    RecordChecks result;
    QString text; // one buffer for every text read
    for (Section section : recordOrder()) {
        const int count = record.entryCount(section);
        for (int i = 0; i < count; ++i) {
            const EntryRef entry { section, i };
            // Entries without a standard text are not read at all.
            const std::optional<QString> standardText = standardTextOf(standard, entry);
            if (!standardText)
                continue;
            result.entries += isToTranslate(standardText) ? 1 : 0;
            record.readEntry(section, i, text);
            const EntryNotes entryNotes = notes ? notes->entry(entry) : EntryNotes {};
            QList<TextFinding> findings = checkText(text, *standardText, entryNotes.state);
            findings.append(notesFindings(entryNotes, standardText));
            for (const TextFinding &finding : findings) {
                result.findings.append({ entry, finding.check, finding.message, finding.warning });
                result.warnings += finding.warning ? 1 : 0;
            }
            result.untranslated += isUntranslated(findings) ? 1 : 0;
        }
    }
    return result;
}

} // namespace orva
