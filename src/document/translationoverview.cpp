#include "translationoverview.h"

#include "gridorder/gridorder.h"
#include "languagedocument.h"

namespace orva {

TranslationOverview::TranslationOverview(
    LanguageDocument &document, const LanguageRecord &standard, const CodePage &codePage, QObject *parent)
    : QObject(parent)
    , m_document(&document)
    , m_standard(standard)
    , m_checker(codePage)
{
    connect(&document, &LanguageDocument::loaded, this, &TranslationOverview::checkAll);
    connect(&document, &LanguageDocument::textsReread, this, &TranslationOverview::checkAll);
    connect(&document, &LanguageDocument::entryChanged, this, &TranslationOverview::checkOne);
    connect(&document, &LanguageDocument::saved, this, &TranslationOverview::changesSaved);
    if (document.isLoaded())
        checkAll();
}

void TranslationOverview::setCodePage(const CodePage &codePage)
{
    if (codePage.number() == m_checker.codePage().number())
        return;
    m_checker = TextChecker(codePage);
    if (m_checked)
        checkAll();
}

QList<TextFinding> TranslationOverview::findings(Section section, int index) const
{
    return m_findings.value(key(section, index));
}

bool TranslationOverview::isUntranslated(Section section, int index) const
{
    const auto found = m_findings.constFind(key(section, index));
    return found != m_findings.constEnd() && orva::isUntranslated(*found);
}

bool TranslationOverview::hasWarning(Section section, int index) const
{
    const auto found = m_findings.constFind(key(section, index));
    return found != m_findings.constEnd() && orva::hasWarning(*found);
}

bool TranslationOverview::isChanged(Section section, int index) const
{
    return m_document && m_document->isLoaded() && m_document->hasEntry(section, index)
        && m_document->isChangedSinceSave(section, index);
}

QList<Finding> TranslationOverview::allFindings() const
{
    QList<Finding> all;
    if (!m_document || !m_checked)
        return all;
    const LanguageRecord &texts = m_document->texts();
    for (Section section : columnOrder()) {
        for (int i = 0; i < texts.entryCount(section); ++i) {
            const auto found = m_findings.constFind(key(section, i));
            if (found == m_findings.constEnd())
                continue;
            for (const TextFinding &finding : *found)
                all.append({ { section, i }, finding.check, finding.message, finding.warning });
        }
    }
    return all;
}

std::optional<EntryRef> TranslationOverview::step(
    std::optional<EntryRef> from, bool warnings, bool forward, bool *wrapped) const
{
    if (wrapped)
        *wrapped = false;
    if (!m_document || !m_checked)
        return std::nullopt;
    const auto matches = [this, warnings](const EntryRef &entry) {
        return warnings ? hasWarning(entry.section, entry.index) : isUntranslated(entry.section, entry.index);
    };
    const StepDirection direction = forward ? StepDirection::Forward : StepDirection::Backward;
    std::optional<EntryRef> found = findInGridOrder(m_document->texts(), from, direction, matches);
    if (!found) {
        found = findInGridOrder(m_document->texts(), std::nullopt, direction, matches);
        if (found && wrapped)
            *wrapped = true;
    }
    return found;
}

QString TranslationOverview::progressText() const
{
    if (!m_checked)
        return {};
    return QStringLiteral("%1 of %2 translated \u00b7 %3 %4")
        .arg(translated())
        .arg(entries())
        .arg(warnings())
        .arg(warnings() == 1 ? QStringLiteral("warning") : QStringLiteral("warnings"));
}

void TranslationOverview::add(const QList<TextFinding> &findings, int sign)
{
    if (orva::isUntranslated(findings))
        m_untranslated += sign;
    for (const TextFinding &finding : findings) {
        if (finding.warning)
            m_warnings += sign;
    }
}

void TranslationOverview::checkAll()
{
    m_findings.clear();
    m_entries = m_untranslated = m_warnings = 0;
    if (m_document && m_document->isLoaded()) {
        const LanguageRecord &texts = m_document->texts();
        QString text; // one buffer for every text read
        for (Section section : recordOrder()) {
            const int count = texts.entryCount(section);
            for (int i = 0; i < count; ++i) {
                const std::optional<QString> standardText = standardTextOf(m_standard, { section, i });
                if (!standardText)
                    continue;
                m_entries += isToTranslate(standardText) ? 1 : 0;
                texts.readEntry(section, i, text);
                QList<TextFinding> found = m_checker.checkText(text, *standardText);
                if (found.isEmpty())
                    continue;
                add(found, 1);
                m_findings.insert(key(section, i), std::move(found));
            }
        }
        m_checked = true;
    }
    Q_EMIT reset();
    Q_EMIT countsChanged();
}

void TranslationOverview::checkOne(Section section, int index)
{
    if (!m_checked || !m_document)
        return;
    const int k = key(section, index);
    const QList<TextFinding> before = m_findings.value(k);
    QList<TextFinding> after = m_checker.checkEntry(m_standard, { section, index }, m_document->text(section, index));
    if (after == before)
        return;
    add(before, -1);
    add(after, 1);
    if (after.isEmpty())
        m_findings.remove(k);
    else
        m_findings.insert(k, std::move(after));
    Q_EMIT entryFindingsChanged(section, index);
    Q_EMIT countsChanged();
}

} // namespace orva
