#pragma once

#include "checks/checks.h"
#include "checks/consistency.h"
#include "checks/glossary.h"
#include "language/codepage.h"
#include "language/entrynotes.h"
#include "language/languagerecord.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orva {

class LanguageDocument;

// The checks of every text of the open document, kept up to date as texts
// change, so that the grid, the status bar and the warnings panel read them
// without checking anything themselves. Nothing is checked before a load.
//
// Beside the file's own checks it may hold its differences from the other
// languages of a folder (the checks across languages): warnings like the
// others, counted, marked and stepped through with them.
class TranslationOverview : public QObject {
    Q_OBJECT

public:
    // Where the findings across languages come from: every one of them, and
    // those of one entry, asked again whenever its text changes. A finding
    // may rest on the texts of other entries too (two entries shown together
    // that take one access key): related names the entries whose findings
    // are asked again with it.
    struct AcrossSource {
        std::function<QList<Finding>()> all;
        std::function<QList<Finding>(const EntryRef &)> entry;
        std::function<QList<EntryRef>(const EntryRef &)> related;
    };

    TranslationOverview(LanguageDocument &document, const LanguageRecord &standard, const CodePage &codePage,
        QObject *parent = nullptr);

    // Checks every text again for the code page.
    void setCodePage(const CodePage &codePage);
    // The glossary the texts are held to from now on (the checks term and
    // forbidden-term, after the default checks); null for none. Every text
    // is checked again.
    void setGlossary(std::shared_ptr<const GlossaryCheck> glossary);
    const std::shared_ptr<const GlossaryCheck> &glossary() const { return m_glossary; }
    const CodePage &codePage() const { return m_checker.codePage(); }

    const LanguageRecord &standard() const { return m_standard; }
    const LanguageDocument *document() const { return m_document; }

    // Findings across languages from now on, all of them found at once; an
    // empty source drops them.
    void setAcrossSource(AcrossSource source);
    bool isCheckingAcross() const { return bool(m_acrossSource.all); }
    // What the source finds may have changed for every entry (a file of the
    // folder came, went or changed): all of it is asked again.
    void recheckAcross();

    bool isChecked() const { return m_checked; }
    // The findings of one entry, in the order of the checks, then whether
    // the entry says its English otherwise than the others that have it
    // (inconsistent), those from across languages last; none for an entry
    // without a standard text.
    QList<TextFinding> findings(Section section, int index) const;
    bool isUntranslated(Section section, int index) const;
    bool hasWarning(Section section, int index) const;
    // Whether the entry's text is not what the file holds: changed since the
    // file was last saved, or since the load before any save. A save would
    // write it.
    bool isChanged(Section section, int index) const;

    // What the consistency check finds of a text typed into the entry,
    // against the other entries' texts as the document holds them.
    std::optional<TextFinding> typedConsistency(EntryRef entry, QStringView text) const;

    // Every finding of the document in the grid's order (column by column,
    // each from the top), the order Ctrl+K steps through them.
    QList<Finding> allFindings() const;

    // The next (previous) entry from the given one, in the order the search
    // walks the grid, that is untranslated or has a warning; past the end it
    // starts again at the other end and says so in wrapped. nullopt when no
    // entry is one, or before the checks ran.
    std::optional<EntryRef> step(std::optional<EntryRef> from, bool warnings, bool forward, bool *wrapped) const;
    // "412 of 576 translated · 7 warnings", as the status bar shows it;
    // with entries marked as needing review "412 of 576 translated · 3 to
    // review · 7 warnings"; empty before the checks ran.
    QString progressText() const;

    int entries() const { return m_entries; }
    int untranslated() const { return m_untranslated; }
    int translated() const { return m_entries - m_untranslated; }
    int warnings() const { return m_warnings; }
    // The entries marked as needing review.
    int toReview() const;

Q_SIGNALS:
    // The findings of one entry changed.
    void entryFindingsChanged(orva::Section section, int index);
    // Every finding may have changed: a load, a reread or another code page.
    void reset();
    // The figures changed.
    void countsChanged();
    // A save made the texts as they stand the file's: none is changed now.
    void changesSaved();

private:
    static int key(Section section, int index) { return int(section) << 16 | index; }
    void checkAll();
    void checkOne(Section section, int index);
    // Asks the source again for one entry's findings across languages;
    // whether they changed.
    bool recheckAcrossOf(Section section, int index);
    void add(const QList<TextFinding> &findings, int sign);
    // The file's own findings of a text are without those the translator
    // dismissed for it and its English (entrynotes.h).
    static void leaveOutDismissed(
        QList<TextFinding> &findings, const EntryNotes &notes, const QString &text, const QString &english);
    // The findings across languages by entry; none without a source or a load.
    QHash<int, QList<TextFinding>> acrossOfAll() const;
    QList<TextFinding> acrossOf(Section section, int index) const;
    void dropDismissed(QList<TextFinding> &findings, EntryRef entry) const;
    // Takes the findings across languages in, counted; says which entries
    // changed unless a reset follows.
    void takeAcross(QHash<int, QList<TextFinding>> found, bool announce);
    // Checks the texts again that share the entry's English; the keys of
    // those whose finding changed.
    QList<int> recheckConsistency(Section section, int index);
    const ConsistencyCheck &consistency() const;

    QPointer<LanguageDocument> m_document;
    const LanguageRecord &m_standard;
    TextChecker m_checker;
    std::shared_ptr<const GlossaryCheck> m_glossary;
    bool m_checked = false;
    // Only entries with findings are kept: the file's own, and apart from
    // them those across languages.
    QHash<int, QList<TextFinding>> m_findings;
    QHash<int, QList<TextFinding>> m_across;
    // The consistency check's finding of each entry that has one.
    QHash<int, QList<TextFinding>> m_consistency;
    // The entries that share an English text, found at the first check
    // rather than at start-up.
    mutable std::optional<ConsistencyCheck> m_consistencyCheck;
    AcrossSource m_acrossSource;
    int m_entries = 0;
    int m_untranslated = 0;
    int m_warnings = 0;
};

} // namespace orva
