/*
 * Finds records that hold the same language by comparing their translated texts entry by entry.
 * TranslatedTexts extracts the texts of one record, likeness() counts how many of two such lists
 * agree, and findSameLanguages() tests each list against the earlier ones that stand for a
 * language. The overloads that take records build these lists first and pass them on.
 */
#include "samelanguage.h"

#include "language/translated.h"

#include <QHash>

namespace orva {

TranslatedTexts::TranslatedTexts(const LanguageRecord &record, const LanguageRecord &standard)
{
    QString text; // one buffer for every text read
    for (Section section : recordOrder()) {
        const int count = standard.entryCount(section);
        for (int index = 0; index < count; ++index) {
            const std::optional<QString> standardText = standardTextOf(standard, { section, index });
            if (!isToTranslate(standardText))
                continue;
            // Added before the checks that may skip the entry, so a missing or untranslated text
            // still takes a place and positions agree between records.
            Text &entry = m_texts.emplace_back();
            if (index >= record.entryCount(section))
                continue;
            record.readEntry(section, index, text);
            if (!isTranslated(text, *standardText))
                continue;
            entry.translated = true;
            entry.hash = qHash(text);
            entry.text = text;
            ++m_translated;
        }
    }
}

Likeness likeness(const TranslatedTexts &a, const TranslatedTexts &b)
{
    Likeness found;
    // Both are made from one standard record: entry i is the same entry in both.
    const qsizetype count = std::min(a.m_texts.size(), b.m_texts.size());
    for (qsizetype i = 0; i < count; ++i) {
        const TranslatedTexts::Text &x = a.m_texts[i];
        const TranslatedTexts::Text &y = b.m_texts[i];
        if (!x.translated || !y.translated)
            continue;
        // Only entries translated in both count: with 10 entries, 6 translated in both and 5 of
        // those equal, common is 6 and alike is 5.
        ++found.common;
        // Differing hashes settle most unequal pairs cheaply; the text comparison guards against
        // equal hashes of different texts.
        if (x.hash == y.hash && x.text == y.text)
            ++found.alike;
    }
    return found;
}

Likeness likeness(const LanguageRecord &a, const LanguageRecord &b, const LanguageRecord &standard)
{
    return likeness(TranslatedTexts(a, standard), TranslatedTexts(b, standard));
}

QList<SameLanguage> findSameLanguages(const QList<const TranslatedTexts *> &texts)
{
    QList<SameLanguage> found(texts.size());
    QList<int> standing; // the files that stand for a language, in order
    for (int i = 0; i < texts.size(); ++i) {
        if (!texts[i])
            continue;
        // Only files that stand for a language are compared, and the first match wins. If 1
        // matches 0, then 2 is compared with 0 alone, so an index in as never leads to another
        // repeat.
        for (int first : std::as_const(standing)) {
            const Likeness alike = likeness(*texts[first], *texts[i]);
            if (alike.isSameLanguage()) {
                found[i] = { first, alike };
                break;
            }
        }
        if (found[i].as < 0)
            standing.append(i);
    }
    return found;
}

QList<SameLanguage> findSameLanguages(const QList<const LanguageRecord *> &records, const LanguageRecord &standard)
{
    QList<TranslatedTexts> read;
    read.reserve(records.size());
    // A null record gets an empty entry to keep the indexes aligned, and a null pointer below,
    // which leaves it unmatched.
    for (const LanguageRecord *record : records)
        read.append(record ? TranslatedTexts(*record, standard) : TranslatedTexts());
    QList<const TranslatedTexts *> texts;
    for (int i = 0; i < records.size(); ++i)
        texts.append(records[i] ? &read[i] : nullptr);
    return findSameLanguages(texts);
}

QList<int> sameLanguageIndexes(const QList<SameLanguage> &found)
{
    QList<int> indexes;
    indexes.reserve(found.size());
    for (const SameLanguage &one : found)
        indexes.append(one.as);
    return indexes;
}

} // namespace orva
