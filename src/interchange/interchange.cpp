#include "interchange.h"

#include "language/accesskey.h"
#include "language/translated.h"

#include <QHash>

namespace orva {

namespace {


// A line feed at the very start counts as bare, and one is enough: "a\r\nb\nc" gives true because
// of its second break.
bool hasBareLineFeed(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r')))
            return true;
    }
    return false;
}

bool holdsPlaceholder(const QString &text)
{
    return text.contains(kPlaceholder);
}

} // namespace

QString entryContext(const EntryRef &entry)
{
    return QStringLiteral("%1/%2").arg(sectionName(entry.section)).arg(entry.index);
}

std::optional<EntryRef> entryFromContext(QStringView context)
{
    const qsizetype slash = context.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    const QStringView indexText = context.sliced(slash + 1);
    // Only the plain decimal form that export writes: "Main/01" or "Main/+1"
    // would name an entry twice.
    if (indexText.isEmpty() || (indexText.size() > 1 && indexText.front() == QLatin1Char('0')))
        return std::nullopt;
    // toInt() alone would also accept a sign or surrounding spaces, so the characters are checked
    // first.
    for (const QChar c : indexText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool isNumber = false;
    // Digits alone can still fail here: "Main/99999999999" does not fit an int.
    const int index = indexText.toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    for (Section section : recordOrder()) {
        if (sectionName(section) == context.first(slash))
            return EntryRef { section, index };
    }
    return std::nullopt;
}

ExchangeSet exchangeUnits(const LanguageRecord &file, const LanguageRecord &standard,
    const std::function<bool(QStringView)> &canCarry, const LanguageNotes *notes)
{
    ExchangeSet set;
    for (Section section : recordOrder()) {
        const int count = file.entryCount(section);
        for (int i = 0; i < count; ++i) {
            const EntryRef entry { section, i };
            const std::optional<QString> source = standardTextOf(standard, entry);
            if (!isToTranslate(source)) {
                ++set.withoutStandardText;
                continue;
            }
            const QString text = file.entry(section, i);
            if (canCarry && (!canCarry(text) || !canCarry(*source))) {
                set.notCarried.append(entry);
                continue;
            }
            set.units.append(
                ExchangeUnit { entry, entryContext(entry), *source, text, notes ? notes->entry(entry) : EntryNotes() });
        }
    }
    return set;
}

QStringList conventionNotes(const ExchangeUnit &unit)
{
    QStringList notes;
    if (holdsPlaceholder(unit.source) || holdsPlaceholder(unit.text))
        notes.append(QStringLiteral("\"!*!\" is where ORVA inserts data: keep it in the translation."));
    if (unit.source.contains(QLatin1Char('\n')) || unit.text.contains(QLatin1Char('\n')))
        notes.append(QStringLiteral("The line breaks are ORVA's line breaks; a translation may have its own."));
    const AccessKeys source = accessKeysOf(unit.source);
    const AccessKeys text = accessKeysOf(unit.text);
    // The first note already explains "&&", so the second is given only when neither text has an
    // access key.
    if (source.hasKey() || text.hasKey())
        notes.append(QStringLiteral("\"&\" marks the access key, the letter after it; \"&&\" shows one ampersand."));
    else if (source.literal || text.literal)
        notes.append(QStringLiteral("\"&&\" shows one ampersand; a single \"&\" would mark an access key."));
    return notes;
}

ToolString toToolString(const QString &text)
{
    // Replacing in a mixed text would lose which line feeds had a carriage return: "a\r\nb\nc" and
    // "a\nb\nc" would become the same string.
    if (hasBareLineFeed(text))
        return { text, true };
    return { QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")), false };
}

QString fromToolString(const QString &string, bool bareLineFeeds)
{
    if (bareLineFeeds)
        return string;
    return QString(string).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

ImportOutcome importTranslations(const LanguageRecord &file, const LanguageRecord &standard,
    const QList<IncomingTranslation> &translations, const CodePage &codePage, const ImportOptions &options)
{
    ImportOutcome outcome;
    outcome.record = file;
    QHash<QString, QString> seen; // context -> where it was first
    const auto finding = [&](const IncomingTranslation &translation, const QString &problem) {
        outcome.findings.append(ImportFinding { translation.where, translation.context, problem });
    };

    for (const IncomingTranslation &translation : translations) {
        const std::optional<EntryRef> entry = entryFromContext(translation.context);
        const bool exists = entry && entry->index < file.entryCount(entry->section)
            && entry->index < standard.entryCount(entry->section)
            && !standard.entry(entry->section, entry->index).isEmpty();
        if (!exists) {
            finding(translation, QStringLiteral("no entry of the language file has this context"));
            continue;
        }
        if (seen.contains(translation.context)) {
            finding(translation,
                QStringLiteral("the context comes a second time (first at %1)").arg(seen[translation.context]));
            continue;
        }
        seen.insert(translation.context, translation.where);
        if (translation.plural) {
            finding(translation, QStringLiteral("a plural message; a language file has no plural forms"));
            continue;
        }
        if (translation.fuzzy && !options.takeFuzzy) {
            ++outcome.fuzzySkipped;
            continue;
        }

        const QString &source = standard.entry(entry->section, entry->index);
        const QString &current = file.entry(entry->section, entry->index);
        const QString text = translation.target.isEmpty() && !translation.emptied ? source : translation.target;
        bool blocked = false;
        if (translation.source != source) {
            finding(translation,
                QStringLiteral(
                    "the source text differs from the standard text (the file was made for another release)"));
            blocked = true;
        }
        if ((holdsPlaceholder(source) || holdsPlaceholder(current)) && !holdsPlaceholder(text)) {
            finding(translation, QStringLiteral("the translation has lost the placeholder \"!*!\""));
            blocked = true;
        }
        bool lossy = false;
        codePage.encode(text, &lossy);
        if (lossy) {
            finding(translation,
                QStringLiteral(
                    "code page %1 cannot hold some characters of the translation (they would be written as \"?\")")
                    .arg(codePage.number()));
            blocked = true;
        }
        if (blocked && !options.force)
            continue;
        // A unit without a translation, or with the English as it stands,
        // leaves its entry at the standard text: no translation taken.
        if (isTranslated(text, source))
            ++outcome.taken;
        if (text != current) {
            ++outcome.changed;
            outcome.record.setEntry(entry->section, entry->index, text);
        }
        if ((translation.fuzzy && text != current) || !translation.note.isEmpty())
            outcome.notes.append({ *entry, translation.fuzzy && text != current, translation.note });
    }
    return outcome;
}

LanguageNotes notesAfterImport(const LanguageNotes &notes, const LanguageRecord &before, const ImportOutcome &outcome,
    const LanguageRecord &standard)
{
    LanguageNotes after = notes;
    for (Section section : recordOrder()) {
        const int count = std::min(before.entryCount(section), outcome.record.entryCount(section));
        for (int i = 0; i < count; ++i) {
            const QString text = outcome.record.entry(section, i);
            if (text != before.entry(section, i))
                after.setEntry({ section, i },
                    notesAfterTextChange(after.entry({ section, i }), text, standardTextOf(standard, { section, i }),
                        !notes.isEmpty(), before.entry(section, i)));
        }
    }
    const auto lineEnds = [](QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); };
    for (const ImportOutcome::IncomingNotes &incoming : outcome.notes) {
        EntryNotes entry = after.entry(incoming.entry);
        const EntryNotes was = entry;
        if (incoming.toReview)
            entry.state = ReviewState::NeedsReview;
        if (!incoming.note.isEmpty() && lineEnds(incoming.note) != lineEnds(entry.note))
            entry.note = incoming.note;
        if (entry != was && !entry.translatedAgainst)
            entry.translatedAgainst = standardTextOf(standard, incoming.entry);
        after.setEntry(incoming.entry, entry);
    }
    return after;
}

} // namespace orva
