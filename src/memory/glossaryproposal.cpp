#include "glossaryproposal.h"

#include "checks/glossary.h"
#include "language/accesskey.h"
#include "language/translated.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace orva {

namespace {

bool isSmallWord(const QString &folded)
{
    static const QSet<QString> words = { "a", "an", "the", "of", "to", "and", "or", "in", "on", "for", "is", "it",
        "this", "that", "with", "be", "are", "you", "your", "not", "as", "at", "by", "from", "if", "no", "will", "can",
        "do", "has", "have", "all", "any" };
    return words.contains(folded);
}

// The words of a text as shown, each as written and folded.
struct Words {
    QStringList written;
    QStringList folded;
};

Words wordsOf(QStringView text)
{
    Words words;
    const QString shown = shownText(text);
    QString word;
    const auto end = [&] {
        if (!word.isEmpty()) {
            words.written.append(word);
            words.folded.append(word.toCaseFolded());
            word.clear();
        }
    };
    for (QChar c : shown) {
        if (c.isLetterOrNumber())
            word.append(c);
        else
            end();
    }
    end();
    return words;
}

struct Candidate {
    QString english;
    QList<int> entries; // indexes into the entries to translate
};

} // namespace

QList<ProposedTerm> proposeTerms(const LanguageRecord &texts, const LanguageRecord &standard, int least)
{
    // The entries to translate: their English's words and, where translated,
    // their text.
    struct Entry {
        Words english;
        QString text;
        bool translated = false;
    };
    QList<Entry> entries;
    for (Section section : recordOrder()) {
        for (int i = 0; i < standard.entryCount(section); ++i) {
            const std::optional<QString> english = standardTextOf(standard, { section, i });
            if (!isToTranslate(english))
                continue;
            Entry entry;
            entry.english = wordsOf(*english);
            if (i < texts.entryCount(section)) {
                entry.text = texts.entry(section, i);
                entry.translated = !entry.text.isEmpty() && isTranslated(entry.text, *english);
            }
            entries.append(std::move(entry));
        }
    }

    QHash<QString, Candidate> candidates;
    QStringList order; // the folded terms in the order first met
    for (qsizetype e = 0; e < entries.size(); ++e) {
        const Words &words = entries[e].english;
        QSet<QString> here;
        for (qsizetype w = 0; w < words.folded.size(); ++w) {
            QList<std::pair<QString, QString>> terms; // folded, written
            if (!isSmallWord(words.folded[w]) && words.folded[w].size() > 1)
                terms.append({ words.folded[w], words.written[w] });
            if (w + 1 < words.folded.size() && !isSmallWord(words.folded[w]) && !isSmallWord(words.folded[w + 1]))
                terms.append(
                    { words.folded[w] + u' ' + words.folded[w + 1], words.written[w] + u' ' + words.written[w + 1] });
            for (const auto &[folded, written] : terms) {
                if (here.contains(folded))
                    continue;
                here.insert(folded);
                auto found = candidates.find(folded);
                if (found == candidates.end()) {
                    found = candidates.insert(folded, { written, {} });
                    order.append(folded);
                }
                found->entries.append(int(e));
            }
        }
    }

    QList<ProposedTerm> proposed;
    for (const QString &folded : std::as_const(order)) {
        const Candidate &candidate = candidates[folded];
        if (candidate.entries.size() < least)
            continue;
        ProposedTerm term { candidate.english, QString(), int(candidate.entries.size()), 0 };
        const int termWords = int(folded.count(u' ')) + 1;
        // An entry whose whole English is the term says how the file renders it.
        QHash<QString, int> whole;
        QHash<QString, int> inTexts;
        QHash<QString, QString> writtenOf;
        for (int e : candidate.entries) {
            const Entry &entry = entries[e];
            if (!entry.translated)
                continue;
            if (entry.english.folded.join(u' ') == folded)
                ++whole[wordsOf(entry.text).written.join(u' ')]; // "Fax:" renders "Fax" as "Telefax"
            const Words words = wordsOf(entry.text);
            QSet<QString> seen;
            for (qsizetype w = 0; w + termWords <= words.folded.size(); ++w) {
                const QString key = words.folded.mid(w, termWords).join(u' ');
                if (seen.contains(key) || (termWords == 1 && isSmallWord(key)))
                    continue;
                seen.insert(key);
                ++inTexts[key];
                if (!writtenOf.contains(key))
                    writtenOf.insert(key, words.written.mid(w, termWords).join(u' '));
            }
        }
        const auto best = [](const QHash<QString, int> &counts) {
            QString chosen;
            int most = 0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
                if (it.value() > most || (it.value() == most && it.key() < chosen)) {
                    chosen = it.key();
                    most = it.value();
                }
            }
            return chosen;
        };
        if (!whole.isEmpty()) {
            term.translation = best(whole);
        } else if (!inTexts.isEmpty()) {
            term.translation = writtenOf.value(best(inTexts));
        }
        if (term.translation.isEmpty())
            continue;
        // As the glossary's checks would find it: a word that begins with it.
        for (int e : candidate.entries) {
            if (entries[e].translated && containsTerm(entries[e].text, term.translation))
                ++term.rendered;
        }
        proposed.append(std::move(term));
    }
    std::stable_sort(proposed.begin(), proposed.end(),
        [](const ProposedTerm &a, const ProposedTerm &b) { return a.entries > b.entries; });
    return proposed;
}

} // namespace orva
