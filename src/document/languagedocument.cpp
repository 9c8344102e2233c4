#include "languagedocument.h"

#include "language/languageerror.h"
#include "language/languagefile.h"

#include <algorithm>

namespace orva {

LanguageDocument::LanguageDocument(QObject *parent)
    : QObject(parent)
{
}

UpgradeResult LanguageDocument::load(const QString &path, const CodePage &codePage, Progress *progress)
{
    // Everything that can fail happens on a record of its own.
    QByteArray bytes = readLanguageFileBytes(path, progress);
    LanguageRecord record = readLanguageRecord(bytes, codePage);
    const UpgradeResult result = upgradeAsLoaded(record);
    setLoaded(std::move(record), path, codePage, std::move(bytes));
    return result;
}

void LanguageDocument::setLoaded(
    LanguageRecord record, const QString &path, const CodePage &codePage, QByteArray originalBytes)
{
    m_texts = std::move(record);
    // Texts are shared until one is edited, so the copy costs little.
    m_loadedTexts = m_texts;
    m_path = path;
    m_codePage = codePage;
    m_originalBytes = std::move(originalBytes);
    m_loaded = true;
    ++m_generation;
    Q_EMIT loaded();
    setModified(false);
}

bool LanguageDocument::reread(const CodePage &codePage, int *changedTexts)
{
    if (changedTexts)
        *changedTexts = 0;
    if (!m_loaded || m_originalBytes.isEmpty()) {
        m_codePage = codePage;
        return false;
    }
    // The bytes were read once already, so the reading cannot fail for want
    // of structure; a LanguageError still leaves the document as it was.
    LanguageRecord record = readLanguageRecord(m_originalBytes, codePage);
    upgradeAsLoaded(record);
    LanguageRecord texts = record;
    int changed = 0;
    for (Section section : recordOrder()) {
        const int count = std::min(texts.entryCount(section), m_texts.entryCount(section));
        for (int i = 0; i < count; ++i) {
            if (isChangedSinceLoad(section, i))
                texts.setEntry(section, i, m_texts.entry(section, i));
            else if (texts.entry(section, i) != m_texts.entry(section, i))
                ++changed;
        }
    }
    m_texts = std::move(texts);
    m_loadedTexts = std::move(record);
    m_codePage = codePage;
    if (changedTexts)
        *changedTexts = changed;
    Q_EMIT textsReread();
    return true;
}

bool LanguageDocument::hasEntry(Section section, int index) const
{
    return index >= 0 && index < m_texts.entryCount(section);
}

bool LanguageDocument::setText(Section section, int index, const QString &text)
{
    if (m_texts.entry(section, index) == text)
        return false;
    const QString before = m_texts.entry(section, index);
    m_texts.setEntry(section, index, text);
    Q_EMIT entryChanged(section, index);
    Q_EMIT textReplaced(section, index, before, text);
    setModified(true);
    return true;
}

bool LanguageDocument::isChangedSinceLoad(Section section, int index) const
{
    return !m_texts.sameEntry(m_loadedTexts, section, index);
}

bool LanguageDocument::isCurrent(const DocumentEntry &entry) const
{
    return entry.generation == m_generation && hasEntry(entry.section, entry.index);
}

void LanguageDocument::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
}

} // namespace orva
