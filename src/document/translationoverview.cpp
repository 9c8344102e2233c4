#include "translationoverview.h"

#include "gridorder/gridorder.h"
#include "language/translated.h"
#include "languagedocument.h"

#include <algorithm>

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
    // A mark of the same as the English makes the entry translated.
    connect(&document, &LanguageDocument::notesChanged, this, &TranslationOverview::checkOne);
    // The entries to review are counted too.
    connect(&document, &LanguageDocument::notesChanged, this, [this] {
        if (m_checked)
            Q_EMIT countsChanged();
    });
    connect(&document, &LanguageDocument::saved, this, &TranslationOverview::changesSaved);
    if (document.isLoaded())
        checkAll();
}

void TranslationOverview::setCodePage(const CodePage &codePage)
{
    if (codePage.number() == m_checker.codePage().number())
        return;
    m_checker = TextChecker(codePage, m_glossary ? defaultChecks() + glossaryChecks(m_glossary) : defaultChecks());
    if (m_checked)
        checkAll();
}

void TranslationOverview::setGlossary(std::shared_ptr<const GlossaryCheck> glossary)
{
    if (!glossary && !m_glossary)
        return;
    m_glossary = std::move(glossary);
    m_checker = TextChecker(
        m_checker.codePage(), m_glossary ? defaultChecks() + glossaryChecks(m_glossary) : defaultChecks());
    if (m_checked)
        checkAll();
}

void TranslationOverview::setAcrossSource(AcrossSource source)
{
    if (!source.all && !m_acrossSource.all)
        return;
    m_acrossSource = std::move(source);
    // With an empty source this takes the old findings back out of the counts and announces their
    // entries.
    recheckAcross();
}

void TranslationOverview::recheckAcross()
{
    if (m_checked)
        takeAcross(acrossOfAll(), true);
}

QHash<int, QList<TextFinding>> TranslationOverview::acrossOfAll() const
{
    QHash<int, QList<TextFinding>> found;
    if (!m_acrossSource.all || !m_document || !m_document->isLoaded())
        return found;
    for (const Finding &finding : m_acrossSource.all())
        found[key(finding.entry.section, finding.entry.index)].append(
            { finding.check, finding.message, finding.warning });
    for (auto entry = found.begin(); entry != found.end();) {
        dropDismissed(*entry, { Section(entry.key() >> 16), entry.key() & 0xffff });
        entry = entry->isEmpty() ? found.erase(entry) : std::next(entry);
    }
    return found;
}

QList<TextFinding> TranslationOverview::acrossOf(Section section, int index) const
{
    QList<TextFinding> found;
    if (!m_acrossSource.entry || !m_document || !m_document->isLoaded())
        return found;
    for (const Finding &finding : m_acrossSource.entry({ section, index }))
        found.append({ finding.check, finding.message, finding.warning });
    dropDismissed(found, { section, index });
    return found;
}

// The findings the translator dismissed for the entry's text and English as
// they stand leave every count, whichever check made them.
void TranslationOverview::dropDismissed(QList<TextFinding> &findings, EntryRef entry) const
{
    if (findings.isEmpty())
        return;
    const EntryNotes notes = m_document->entryNotes(entry.section, entry.index);
    if (notes.dismissed.isEmpty())
        return;
    if (const std::optional<QString> english = standardTextOf(m_standard, entry))
        leaveOutDismissed(findings, notes, m_document->text(entry.section, entry.index), *english);
}

void TranslationOverview::takeAcross(QHash<int, QList<TextFinding>> found, bool announce)
{
    QList<int> changed;
    // Old lists leave the counts here and new ones enter below. An entry is noted once: in this
    // loop if its findings differ or are gone, in the next if it had none before.
    for (auto before = m_across.cbegin(); before != m_across.cend(); ++before) {
        add(*before, -1);
        if (found.value(before.key()) != *before)
            changed.append(before.key());
    }
    for (auto after = found.cbegin(); after != found.cend(); ++after) {
        add(*after, 1);
        if (!m_across.contains(after.key()))
            changed.append(after.key());
    }
    m_across = std::move(found);
    if (!announce || changed.isEmpty())
        return;
    std::sort(changed.begin(), changed.end());
    // Undoes key(): section 2, index 5 is stored as 131077, whose upper part gives 2 and whose low
    // 16 bits give 5. Sorted keys run by section number, then index, and the index must fit in 16
    // bits.
    for (int k : std::as_const(changed))
        Q_EMIT entryFindingsChanged(Section(k >> 16), k & 0xFFFF);
    Q_EMIT countsChanged();
}

QList<TextFinding> TranslationOverview::findings(Section section, int index) const
{
    const int k = key(section, index);
    const auto consistency = m_consistency.constFind(k);
    const auto across = m_across.constFind(k);
    if (consistency == m_consistency.constEnd() && across == m_across.constEnd())
        return m_findings.value(k);
    QList<TextFinding> all = m_findings.value(k);
    if (consistency != m_consistency.constEnd())
        all += *consistency;
    if (across != m_across.constEnd())
        all += *across;
    return all;
}

std::optional<TextFinding> TranslationOverview::typedConsistency(EntryRef entry, QStringView text) const
{
    if (!m_document || !m_document->isLoaded())
        return std::nullopt;
    return consistency().checkTyped(m_document->texts(), entry, text);
}

const ConsistencyCheck &TranslationOverview::consistency() const
{
    if (!m_consistencyCheck)
        m_consistencyCheck.emplace(m_standard);
    return *m_consistencyCheck;
}

bool TranslationOverview::isUntranslated(Section section, int index) const
{
    // Findings across languages have no part in this, only the file's own.
    const auto found = m_findings.constFind(key(section, index));
    return found != m_findings.constEnd() && orva::isUntranslated(*found);
}

bool TranslationOverview::hasWarning(Section section, int index) const
{
    const int k = key(section, index);
    const auto found = m_findings.constFind(k);
    if (found != m_findings.constEnd() && orva::hasWarning(*found))
        return true;
    if (m_consistency.contains(k))
        return true;
    const auto across = m_across.constFind(k);
    return across != m_across.constEnd() && orva::hasWarning(*across);
}

bool TranslationOverview::isChanged(Section section, int index) const
{
    // Asked of the document, as the stored findings say nothing about saves. hasEntry comes first
    // so that an entry the document lacks simply counts as unchanged.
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
            for (const QHash<int, QList<TextFinding>> *kept : { &m_findings, &m_consistency, &m_across }) {
                const auto found = kept->constFind(key(section, i));
                if (found == kept->constEnd())
                    continue;
                for (const TextFinding &finding : *found)
                    all.append({ { section, i }, finding.check, finding.message, finding.warning });
            }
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
        // A second search without a starting entry covers the grid from the other end. When
        // nothing matches at all, wrapped stays false.
        found = findInGridOrder(m_document->texts(), std::nullopt, direction, matches);
        if (found && wrapped)
            *wrapped = true;
    }
    return found;
}

int TranslationOverview::toReview() const
{
    return m_document ? needsReviewCount(m_document->notes()) : 0;
}

QString TranslationOverview::progressText() const
{
    if (!m_checked)
        return {};
    const int review = toReview();
    const QString reviewText = review > 0 ? QStringLiteral(" \u00b7 %1 to review").arg(review) : QString();
    return QStringLiteral("%1 of %2 translated%3 \u00b7 %4 %5")
        .arg(translated())
        .arg(entries())
        .arg(reviewText)
        .arg(warnings())
        .arg(warnings() == 1 ? QStringLiteral("warning") : QStringLiteral("warnings"));
}

void TranslationOverview::leaveOutDismissed(
    QList<TextFinding> &findings, const EntryNotes &notes, const QString &text, const QString &english)
{
    if (notes.dismissed.isEmpty())
        return;
    findings.removeIf([&](const TextFinding &finding) { return isDismissed(notes, finding.check, text, english); });
}

void TranslationOverview::add(const QList<TextFinding> &findings, int sign)
{
    // A list adds at most one to the untranslated count but one for each warning: a list with two
    // warnings and sign -1 lowers m_warnings by 2.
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
    m_consistency.clear();
    m_across.clear();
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
                const EntryNotes notes = m_document->entryNotes(section, i);
                QList<TextFinding> found = m_checker.checkText(text, *standardText, notes.state);
                found.append(notesFindings(notes, standardText));
                leaveOutDismissed(found, notes, text, *standardText);
                if (found.isEmpty())
                    continue;
                add(found, 1);
                m_findings.insert(key(section, i), std::move(found));
            }
        }
        for (const Finding &finding : consistency().checkRecord(texts)) {
            QList<TextFinding> found { { finding.check, finding.message, finding.warning } };
            dropDismissed(found, finding.entry);
            if (found.isEmpty())
                continue;
            add(found, 1);
            m_consistency[key(finding.entry.section, finding.entry.index)].append(found);
        }
        takeAcross(acrossOfAll(), false);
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
    const EntryNotes notes = m_document->entryNotes(section, index);
    const QString text = m_document->text(section, index);
    QList<TextFinding> after = m_checker.checkEntry(m_standard, { section, index }, text, notes.state);
    if (const std::optional<QString> standardText = standardTextOf(m_standard, { section, index })) {
        // In the order a check of all gives them, and left out as those.
        after.append(notesFindings(notes, standardText));
        leaveOutDismissed(after, notes, text, *standardText);
    }
    // Only this entry's findings across languages can follow its text, and
    // those of the entries the source relates to it.
    const QList<TextFinding> acrossBefore = m_across.value(k);
    QList<TextFinding> acrossAfter = acrossOf(section, index);
    QList<EntryRef> related;
    if (m_acrossSource.related && m_document->isLoaded()) {
        for (const EntryRef &other : m_acrossSource.related({ section, index })) {
            if (other != EntryRef { section, index } && recheckAcrossOf(other.section, other.index))
                related.append(other);
        }
    }
    // Its English's other entries may come to agree or differ with it.
    const QList<int> consistencyChanged = recheckConsistency(section, index);
    if (after == before && acrossAfter == acrossBefore) {
        for (int changed : consistencyChanged)
            Q_EMIT entryFindingsChanged(Section(changed >> 16), changed & 0xFFFF);
        if (!consistencyChanged.isEmpty() || !related.isEmpty())
            Q_EMIT countsChanged();
        return;
    }
    add(before, -1);
    add(after, 1);
    add(acrossBefore, -1);
    add(acrossAfter, 1);
    if (after.isEmpty())
        m_findings.remove(k);
    else
        m_findings.insert(k, std::move(after));
    if (acrossAfter.isEmpty())
        m_across.remove(k);
    else
        m_across.insert(k, std::move(acrossAfter));
    Q_EMIT entryFindingsChanged(section, index);
    for (int changed : consistencyChanged) {
        if (changed != k)
            Q_EMIT entryFindingsChanged(Section(changed >> 16), changed & 0xFFFF);
    }
    Q_EMIT countsChanged();
}

bool TranslationOverview::recheckAcrossOf(Section section, int index)
{
    if (index < 0 || index >= m_document->texts().entryCount(section))
        return false;
    const int k = key(section, index);
    const QList<TextFinding> before = m_across.value(k);
    QList<TextFinding> after = acrossOf(section, index);
    if (after == before)
        return false;
    add(before, -1);
    add(after, 1);
    if (after.isEmpty())
        m_across.remove(k);
    else
        m_across.insert(k, std::move(after));
    Q_EMIT entryFindingsChanged(section, index);
    return true;
}

QList<int> TranslationOverview::recheckConsistency(Section section, int index)
{
    QList<int> changed;
    const QList<EntryRef> sharing = consistency().sharing({ section, index });
    if (sharing.isEmpty())
        return changed;
    QHash<int, QList<TextFinding>> after;
    for (const Finding &finding : consistency().checkSharing(m_document->texts(), { section, index }))
        after[key(finding.entry.section, finding.entry.index)].append(
            { finding.check, finding.message, finding.warning });
    for (const EntryRef &entry : sharing) {
        const int k = key(entry.section, entry.index);
        QList<TextFinding> now = after.value(k);
        dropDismissed(now, entry);
        const auto before = m_consistency.constFind(k);
        if (before == m_consistency.constEnd() ? now.isEmpty() : *before == now)
            continue;
        if (before != m_consistency.constEnd())
            add(*before, -1);
        add(now, 1);
        if (now.isEmpty())
            m_consistency.remove(k);
        else
            m_consistency.insert(k, now);
        changed.append(k);
    }
    return changed;
}

} // namespace orva
