#include "orvatext.h"

#include "document/documenthistory.h"
#include "document/editsession.h"
#include "document/languagedocument.h"
#include "filelocations.h"
#include "language/translated.h"
#include "memory/segmentindex.h"
#include "memory/memorysources.h"
#include "memory/translationmemory.h"
#include "memorydialog.h"
#include "spellingchoice.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QStandardPaths>
#include <QStatusBar>

#include <algorithm>

namespace orva {

namespace {

const QString kMemoryLanguagesKey = QStringLiteral("Memories/Languages");
const QString kSuggestionsShownKey = QStringLiteral("Suggestions/Shown");
constexpr int kSuggestionCount = 5;

} // namespace

void ORVATEXT::createMemoryItems(QMenu *mnuTools)
{
    QAction *memories = mnuTools->addAction(QStringLiteral("Translation &Memories..."));
    memories->setObjectName(QStringLiteral("mnuTranslationMemories"));
    connect(memories, &QAction::triggered, this, &ORVATEXT::mnuTranslationMemories_Click);
    m_showSuggestions = mnuTools->addAction(QStringLiteral("Show Sugges&tions"));
    m_showSuggestions->setObjectName(QStringLiteral("mnuShowSuggestions"));
    m_showSuggestions->setCheckable(true);
    m_showSuggestions->setChecked(suggestionsShown());
    connect(m_showSuggestions, &QAction::toggled, this, &ORVATEXT::setSuggestionsShown);
    QAction *fill = mnuTools->addAction(QStringLiteral("Fill E&xact Matches"));
    fill->setObjectName(QStringLiteral("mnuFillExactMatches"));
    connect(fill, &QAction::triggered, this, &ORVATEXT::mnuFillExactMatches_Click);
}

TranslationMemories &ORVATEXT::memories()
{
    if (!m_memories) {
        QDir().mkpath(QFileInfo(memoryDatabase()).absolutePath());
        m_memories = std::make_unique<TranslationMemories>(memoryDatabase());
        // Files changed or gone since an earlier run are read again, or
        // reported, before their texts are suggested.
        m_memories->refresh();
    }
    return *m_memories;
}

QString ORVATEXT::memoryDatabase()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/memories.sqlite");
}

QString ORVATEXT::memoryLanguage()
{
    const QString path = m_document->isLoaded() ? QFileInfo(m_document->path()).absoluteFilePath() : QString();
    const QString chosen = editorSettings().value(kMemoryLanguagesKey).toMap().value(path).toString();
    if (!chosen.isEmpty())
        return chosen;
    // The dictionary's name starts with the language: "de_DE", "pt_BR".
    QString language = m_spelling->language();
    if (language.isEmpty())
        language = QLocale().name();
    return language.replace(u'_', u'-');
}

void ORVATEXT::setMemoryLanguage(const QString &language)
{
    const QString path = m_document->isLoaded() ? QFileInfo(m_document->path()).absoluteFilePath() : QString();
    QSettings settings = editorSettings();
    QVariantMap chosen = settings.value(kMemoryLanguagesKey).toMap();
    if (language.isEmpty())
        chosen.remove(path);
    else
        chosen.insert(path, language);
    settings.setValue(kMemoryLanguagesKey, chosen);
    memoriesChanged();
}

bool ORVATEXT::suggestionsShown()
{
    return editorSettings().value(kSuggestionsShownKey, false).toBool();
}

void ORVATEXT::setSuggestionsShown(bool shown)
{
    editorSettings().setValue(kSuggestionsShownKey, shown);
    if (m_showSuggestions && m_showSuggestions->isChecked() != shown) {
        const QSignalBlocker quiet(m_showSuggestions);
        m_showSuggestions->setChecked(shown);
    }
    if (!m_textChange)
        return;
    m_textChange->setSuggestionsShown(shown);
    if (m_textChange->isVisible() && m_document->isCurrent(m_textChange->target()))
        showSuggestionsIn(*m_textChange, m_textChange->target());
}

void ORVATEXT::memoriesChanged()
{
    m_memoryIndex.reset();
    if (m_textChange && m_textChange->isVisible() && m_document->isCurrent(m_textChange->target()))
        showSuggestionsIn(*m_textChange, m_textChange->target());
}

void ORVATEXT::mnuTranslationMemories_Click()
{
    makeMemoryDialog()->exec();
}

std::unique_ptr<MemoryDialog> ORVATEXT::makeMemoryDialog()
{
    auto dialog = std::make_unique<MemoryDialog>(memories(), memoryLanguage(), this);
    connect(dialog.get(), &MemoryDialog::memoriesChanged, this, [this] {
        // Memories are added to be used: their suggestions show from now on.
        if (!memories().files().isEmpty())
            setSuggestionsShown(true);
        memoriesChanged();
    });
    connect(dialog.get(), &MemoryDialog::languageChanged, this, &ORVATEXT::setMemoryLanguage);
    return dialog;
}

QList<Suggestion> ORVATEXT::suggestionsFor(const EntryRef &entry)
{
    const std::optional<QString> english = standardTextOf(m_standardText, entry);
    if (!isToTranslate(english) || !m_document->isLoaded())
        return {};
    SegmentIndex own;
    own.add(suggestionsFromRecord(m_document->texts(), m_standardText, QStringLiteral("this file")));
    return lookUpSuggestions(own, *english, entry, 50);
}

const SegmentIndex *ORVATEXT::memoryIndex()
{
    // The memories only once any were added: a run without them opens no
    // database.
    if (!m_memories && !QFileInfo::exists(memoryDatabase()))
        return nullptr;
    const QString language = memoryLanguage();
    if (!m_memoryIndex || m_memoryIndex->language != language)
        m_memoryIndex = MemoryIndex { language, std::make_shared<const SegmentIndex>(memories().indexFor(language)) };
    return m_memoryIndex->index.get();
}

QList<Suggestion> ORVATEXT::lookUpSuggestions(
    const SegmentIndex &own, const QString &english, const EntryRef &entry, int minPercent)
{
    // The file's own translations as they stand now, but the entry's own.
    QList<Suggestion> found = own.lookup(english, kSuggestionCount, minPercent, entry);
    if (const SegmentIndex *memory = memoryIndex())
        found += memory->lookup(english, kSuggestionCount, minPercent);
    // Best first, the more exact first among equal percentages (the very
    // English before the same words with another access key); among equals
    // the file's own, then the memories in order.
    std::stable_sort(found.begin(), found.end(), [](const Suggestion &a, const Suggestion &b) {
        return a.percent != b.percent ? a.percent > b.percent : a.exactness < b.exactness;
    });
    QList<Suggestion> suggestions;
    for (const Suggestion &suggestion : std::as_const(found)) {
        const bool repeated = std::any_of(suggestions.cbegin(), suggestions.cend(),
            [&](const Suggestion &kept) { return kept.translation == suggestion.translation; });
        if (!repeated)
            suggestions.append(suggestion);
        if (suggestions.size() == kSuggestionCount)
            break;
    }
    return suggestions;
}

void ORVATEXT::showSuggestionsIn(TextChange &dialog, const DocumentEntry &entry)
{
    // Looked up only while they are shown.
    dialog.setSuggestions(dialog.hasSuggestionsBox() ? suggestionsFor(entry.ref()) : QList<Suggestion>());
}

void ORVATEXT::mnuFillExactMatches_Click()
{
    if (!m_document->isLoaded()) {
        statusBar()->showMessage(QStringLiteral("Load a language file first."), 5000);
        return;
    }
    const int filled = fillExactMatches();
    statusBar()->showMessage(filled == 0 ? QStringLiteral("No untranslated text has an exact match.")
            : filled == 1              ? QStringLiteral("1 text was filled from an exact match.")
                                       : QStringLiteral("%1 texts were filled from exact matches.").arg(filled));
}

int ORVATEXT::fillExactMatches()
{
    if (!m_document->isLoaded())
        return 0;
    // Matched against the translations as they stand before the fill: a
    // text filled here is no source for another.
    SegmentIndex own;
    own.add(suggestionsFromRecord(m_document->texts(), m_standardText, QStringLiteral("this file")));
    const SegmentIndex *memory = memoryIndex();
    QList<TextEdit> fills;
    for (Section section : recordOrder()) {
        for (int index = 0; index < m_standardText.entryCount(section); ++index) {
            const EntryRef entry { section, index };
            const std::optional<QString> english = standardTextOf(m_standardText, entry);
            if (!isToTranslate(english) || !m_document->hasEntry(section, index)
                || isTranslated(m_document->text(section, index), *english))
                continue;
            // Only the same English, where the access key goes aside: a
            // 100 % match of another case, spacing or line breaks is for the
            // translator to judge in the edit dialog.
            QList<Suggestion> exact = own.exactMatches(*english, entry);
            if (memory)
                exact += memory->exactMatches(*english);
            std::stable_sort(exact.begin(), exact.end(),
                [](const Suggestion &a, const Suggestion &b) { return a.exactness < b.exactness; });
            if (!exact.isEmpty())
                fills.append({ entry, exact.first().translation });
        }
    }
    return int(m_document->applyBatch(QStringLiteral("Fill Exact Matches"), fills).size());
}

} // namespace orva
