#pragma once

#include "checks/checks.h"
#include "language/codepage.h"
#include "language/languagerecord.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace orva {

class LanguageDocument;

// The checks of every text of the open document, kept up to date as texts
// change, so that the grid, the status bar and the warnings panel read them
// without checking anything themselves. Nothing is checked before a load.
class TranslationOverview : public QObject {
    Q_OBJECT

public:
    TranslationOverview(LanguageDocument &document, const LanguageRecord &standard, const CodePage &codePage,
        QObject *parent = nullptr);

    // Checks every text again for the code page.
    void setCodePage(const CodePage &codePage);
    const CodePage &codePage() const { return m_checker.codePage(); }

    const LanguageRecord &standard() const { return m_standard; }
    const LanguageDocument *document() const { return m_document; }

    bool isChecked() const { return m_checked; }
    // The findings of one entry, in the order of the checks; none for an
    // entry without a standard text.
    QList<TextFinding> findings(Section section, int index) const;
    bool isUntranslated(Section section, int index) const;
    bool hasWarning(Section section, int index) const;
    // Whether the entry's text is not what the file holds: changed since the
    // file was last saved, or since the load before any save. A save would
    // write it.
    bool isChanged(Section section, int index) const;

    // Every finding of the document in the grid's order (column by column,
    // each from the top), the order Ctrl+K steps through them.
    QList<Finding> allFindings() const;

    // The next (previous) entry from the given one, in the order the search
    // walks the grid, that is untranslated or has a warning; past the end it
    // starts again at the other end and says so in wrapped. nullopt when no
    // entry is one, or before the checks ran.
    std::optional<EntryRef> step(std::optional<EntryRef> from, bool warnings, bool forward, bool *wrapped) const;
    // "412 of 576 translated · 7 warnings", as the status bar shows it;
    // empty before the checks ran.
    QString progressText() const;

    int entries() const { return m_entries; }
    int untranslated() const { return m_untranslated; }
    int translated() const { return m_entries - m_untranslated; }
    int warnings() const { return m_warnings; }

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
    void add(const QList<TextFinding> &findings, int sign);

    QPointer<LanguageDocument> m_document;
    const LanguageRecord &m_standard;
    TextChecker m_checker;
    bool m_checked = false;
    // Only entries with findings are kept.
    QHash<int, QList<TextFinding>> m_findings;
    int m_entries = 0;
    int m_untranslated = 0;
    int m_warnings = 0;
};

} // namespace orva
