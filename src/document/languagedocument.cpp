#include "languagedocument.h"

#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/nativepath.h"
#include "language/standardtext.h"
#include "language/translated.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <utility>

namespace orva {

LanguageDocument::LanguageDocument(QObject *parent)
    : QObject(parent)
    , m_codePage(CodePage::forSystemLocale())
{
}

void LanguageDocument::setCodePage(const CodePage &codePage)
{
    const bool other = !m_codePage || m_codePage->number() != codePage.number();
    m_codePage = codePage;
    if (other)
        Q_EMIT codePageChanged();
}

UpgradeResult LanguageDocument::load(const QString &path, const CodePage &codePage, Progress *progress)
{
    // Everything that can fail happens on a record of its own.
    QByteArray bytes = readLanguageFileBytes(path, progress);
    LanguageRecord record = readLanguageRecord(bytes, codePage);
    const EntriesBeyondEditor beyond = entriesBeyondEditor(record);
    const UpgradeResult result = upgradeAsLoaded(record);
    // The notes that belong to the file: one that does not read or fit is
    // reported and left as it is, and the file loads all the same.
    NotesFileRead notes = readNotesFile(path, &record);
    setLoaded(std::move(record), path, codePage, std::move(bytes), std::move(notes));
    m_diskFile.beyondEditor = beyond;
    return result;
}

void LanguageDocument::setLoaded(
    LanguageRecord record, const QString &path, const CodePage &codePage, QByteArray originalBytes, NotesFileRead notes)
{
    m_notes = notes.problem.isEmpty() ? std::move(notes.notes) : LanguageNotes();
    m_savedNotes = m_notes;
    m_notesProblem = notes.problem;
    m_heldNotes.reset();
    if (!notes.problem.isEmpty()) {
        const QFileInfo held(notes.path);
        m_heldNotes = HeldNotesFile { held.absoluteFilePath(), held.size(), held.lastModified().toMSecsSinceEpoch() };
    }
    m_texts = std::move(record);
    // Texts are shared until one is edited, so the copies cost little.
    m_loadedTexts = m_texts;
    m_savedTexts = m_texts;
    m_path = path;
    const bool otherPage = !m_codePage || m_codePage->number() != codePage.number();
    m_codePage = codePage;
    m_originalBytes = std::move(originalBytes);
    // By the name's own bytes, which QFileInfo cannot reach for every name.
    struct stat info { };
    const bool exists = statPath(path, info);
    m_diskFile = { QFileInfo(path).absoluteFilePath(), m_originalBytes.size(), false, exists ? modifiedMsOf(info) : 0,
        codePage.number(), {}, fileIdentityOf(path), resolvedPath(path), {} };
    m_loaded = true;
    ++m_generation;
    if (otherPage)
        Q_EMIT codePageChanged();
    Q_EMIT loaded();
    setModified(false);
}

bool LanguageDocument::reread(const CodePage &codePage, int *changedTexts)
{
    if (changedTexts)
        *changedTexts = 0;
    if (!m_loaded || m_originalBytes.isEmpty()) {
        setCodePage(codePage);
        return false;
    }
    // The bytes were read once already, so the reading cannot fail for want
    // of structure; a LanguageError still leaves the document as it was.
    LanguageRecord record = readLanguageRecord(m_originalBytes, codePage);
    upgradeAsLoaded(record);
    LanguageRecord texts = record;
    LanguageRecord saved = record;
    int changed = 0;
    // A text saved since the load is in the file as the old page wrote it;
    // written in the new page it may make other bytes, and then the file
    // on disk no longer holds the texts as they stand.
    bool savedDiffers = false;
    for (Section section : recordOrder()) {
        const int count = std::min(texts.entryCount(section), m_texts.entryCount(section));
        for (int i = 0; i < count; ++i) {
            if (isChangedSinceLoad(section, i))
                texts.setEntry(section, i, m_texts.entry(section, i));
            else if (texts.entry(section, i) != m_texts.entry(section, i))
                ++changed;
            if (!m_savedTexts.sharesEntry(m_loadedTexts, section, i)) {
                const QString text = m_savedTexts.entry(section, i);
                saved.setEntry(section, i, text);
                if (m_codePage && !savedDiffers)
                    savedDiffers = m_codePage->encode(text) != codePage.encode(text);
            }
        }
    }
    m_texts = std::move(texts);
    m_savedTexts = std::move(saved);
    m_loadedTexts = std::move(record);
    const bool otherPage = !m_codePage || m_codePage->number() != codePage.number();
    m_codePage = codePage;
    if (changedTexts)
        *changedTexts = changed;
    if (otherPage)
        Q_EMIT codePageChanged();
    Q_EMIT textsReread();
    if (savedDiffers)
        Q_EMIT savedStateLost();
    return true;
}

LanguageDocument::DiskReread LanguageDocument::rereadFromDisk(Progress *progress)
{
    DiskReread result;
    if (!m_loaded || !m_codePage)
        return result;
    // Everything that can fail happens on a record of its own.
    QByteArray bytes = readLanguageFileBytes(m_path, progress);
    LanguageRecord record = readLanguageRecord(bytes, *m_codePage);
    const EntriesBeyondEditor beyond = entriesBeyondEditor(record);
    upgradeAsLoaded(record);
    QList<TextEdit> kept;
    for (Section section : recordOrder()) {
        const int count = std::min(record.entryCount(section), m_texts.entryCount(section));
        for (int i = 0; i < count; ++i) {
            const QString mine = m_texts.entry(section, i);
            const QString theirs = record.entry(section, i);
            if (mine == theirs)
                continue;
            // An edit the file does not have yet stays on top of it.
            if (isChangedSinceSave(section, i))
                kept.append({ { section, i }, mine });
            else
                ++result.taken;
        }
    }
    // The file as it is now is what the document stands for, as after a
    // load: the history of the texts before it ends here.
    m_texts = record;
    m_loadedTexts = record;
    m_savedTexts = std::move(record);
    m_originalBytes = std::move(bytes);
    struct stat info { };
    const bool exists = statPath(m_path, info);
    m_diskFile = { QFileInfo(m_path).absoluteFilePath(), m_originalBytes.size(), false, exists ? modifiedMsOf(info) : 0,
        m_codePage->number(), beyond, fileIdentityOf(m_path), resolvedPath(m_path), {} };
    Q_EMIT historyEnded();
    Q_EMIT textsReread();
    setModified(false);
    // The edits kept are one step, which Undo takes back to the file's texts.
    // Their notes stay as they were: the text is the translator's still.
    QList<NotesEdit> keptNotes;
    for (const TextEdit &edit : std::as_const(kept))
        keptNotes.append({ edit.entry, m_notes.entry(edit.entry) });
    result.kept = int(applyBatch(QStringLiteral("Keep Edits"), kept, keptNotes).size());
    return result;
}

bool LanguageDocument::hasEntry(Section section, int index) const
{
    return index >= 0 && index < m_texts.entryCount(section);
}

bool LanguageDocument::setText(Section section, int index, const QString &text)
{
    if (m_texts.entry(section, index) == text)
        return false;
    const std::optional<QString> english = standardTextOf(standardRecord(), { section, index });
    replaceEntry(section, index, text,
        notesAfterTextChange(entryNotes(section, index), text, english, keepsNotes(), m_texts.entry(section, index)));
    return true;
}

void LanguageDocument::replaceEntry(Section section, int index, const QString &text, const EntryNotes &notes)
{
    const QString current = m_texts.entry(section, index);
    const EntryState before { current, !isChangedSinceLoad(section, index), entryNotes(section, index) };
    const bool textChanges = current != text;
    // Back to the file's own text: the entry is as if never edited, stored
    // as its bytes again, and reads anew in another code page.
    const bool fileOwn = m_loadedTexts.entry(section, index) == text;
    if (textChanges) {
        if (fileOwn)
            m_texts.copyEntry(m_loadedTexts, section, index);
        else
            m_texts.setEntry(section, index, text);
    }
    m_notes.setEntry({ section, index }, notes);
    if (textChanges)
        Q_EMIT entryChanged(section, index);
    else
        Q_EMIT notesChanged(section, index);
    Q_EMIT textReplaced(section, index, before, EntryState { text, fileOwn, notes });
    setModified(true);
}

bool LanguageDocument::setState(Section section, int index, const EntryState &state)
{
    const QString text = state.fileOwn ? m_loadedTexts.entry(section, index) : state.text;
    if (m_texts.entry(section, index) == text && entryNotes(section, index) == state.notes)
        return false;
    replaceEntry(section, index, text, state.notes);
    return true;
}

bool LanguageDocument::keepsNotes() const
{
    // A notes file made only by a save: notes made since the load and not
    // saved yet leave the other texts' English out.
    return !m_notes.isEmpty() && !m_savedNotes.isEmpty();
}

bool LanguageDocument::setEntryNotes(Section section, int index, const EntryNotes &notes)
{
    if (!hasEntry(section, index) || entryNotes(section, index) == notes)
        return false;
    replaceEntry(section, index, m_texts.entry(section, index), notes);
    return true;
}

bool LanguageDocument::resolveConflict(Section section, int index, bool takeTheirs)
{
    if (!hasEntry(section, index))
        return false;
    EntryNotes notes = entryNotes(section, index);
    if (!notes.conflict)
        return false;
    const QString text = takeTheirs ? notes.conflict->theirs : notes.conflict->mine;
    if (setText(section, index, text))
        return true;
    notes.conflict.reset();
    return setEntryNotes(section, index, notes);
}

QList<EntryRef> LanguageDocument::applyBatch(const QString &name, const QList<TextEdit> &edits)
{
    return applyBatch(name, edits, {});
}

QList<EntryRef> LanguageDocument::applyBatch(
    const QString &name, const QList<TextEdit> &edits, const QList<NotesEdit> &notesEdits)
{
    // Each change against the text its entry holds by then: an entry named
    // twice may change and change back.
    QList<TextEdit> changes;
    QHash<quint64, QString> holding;
    for (const TextEdit &edit : edits) {
        const Section section = edit.entry.section;
        const int index = edit.entry.index;
        if (!hasEntry(section, index))
            continue;
        const quint64 key = quint64(section) << 32 | quint32(index);
        const auto held = holding.constFind(key);
        if ((held != holding.cend() ? *held : m_texts.entry(section, index)) == edit.text)
            continue;
        holding.insert(key, edit.text);
        changes.append(edit);
    }
    // The notes as they will be once the texts changed, which change the
    // notes of their entries too.
    QList<NotesEdit> notesChanges;
    QHash<quint64, EntryNotes> notesHolding;
    QHash<quint64, QString> textHolding;
    for (const TextEdit &change : std::as_const(changes)) {
        const quint64 key = quint64(change.entry.section) << 32 | quint32(change.entry.index);
        const auto held = notesHolding.constFind(key);
        const auto heldText = textHolding.constFind(key);
        notesHolding.insert(key,
            notesAfterTextChange(held != notesHolding.cend() ? *held : m_notes.entry(change.entry), change.text,
                standardTextOf(standardRecord(), change.entry), keepsNotes(),
                heldText != textHolding.cend() ? *heldText : m_texts.entry(change.entry.section, change.entry.index)));
        textHolding.insert(key, change.text);
    }
    for (const NotesEdit &edit : notesEdits) {
        if (!hasEntry(edit.entry.section, edit.entry.index))
            continue;
        const quint64 key = quint64(edit.entry.section) << 32 | quint32(edit.entry.index);
        const auto held = notesHolding.constFind(key);
        if ((held != notesHolding.cend() ? *held : m_notes.entry(edit.entry)) == edit.notes)
            continue;
        notesHolding.insert(key, edit.notes);
        notesChanges.append(edit);
    }
    QList<EntryRef> changed;
    if (changes.isEmpty() && notesChanges.isEmpty())
        return changed;
    Q_EMIT batchStarted(name);
    for (const TextEdit &change : std::as_const(changes)) {
        // An entry named twice changes once more only if the text differs.
        if (setText(change.entry.section, change.entry.index, change.text) && !changed.contains(change.entry))
            changed.append(change.entry);
    }
    for (const NotesEdit &change : std::as_const(notesChanges)) {
        if (setEntryNotes(change.entry.section, change.entry.index, change.notes) && !changed.contains(change.entry))
            changed.append(change.entry);
    }
    Q_EMIT batchFinished();
    return changed;
}

EntryState LanguageDocument::state(Section section, int index) const
{
    return { m_texts.entry(section, index), !isChangedSinceLoad(section, index), entryNotes(section, index) };
}

bool LanguageDocument::isChangedSinceLoad(Section section, int index) const
{
    return !m_texts.sameEntry(m_loadedTexts, section, index);
}

bool LanguageDocument::isChangedSinceSave(Section section, int index) const
{
    return !m_texts.sameEntry(m_savedTexts, section, index);
}

void LanguageDocument::markSaved(const QString &path)
{
    // path may be m_path itself (File > Save): copied before it changes.
    const QString from = m_path;
    m_path = QString(path);
    m_savedTexts = m_texts;
    m_savedNotes = m_notes;
    struct stat info { };
    const bool exists = statPath(path, info);
    m_diskFile = { QFileInfo(path).absoluteFilePath(), exists ? qint64(info.st_size) : 0, true,
        exists ? modifiedMsOf(info) : 0, m_codePage ? m_codePage->number() : 0, {}, fileIdentityOf(path),
        resolvedPath(path), fileHashOf(path) };
    setModified(false);
    if (!from.isEmpty() && languageFileKey(from) != languageFileKey(path))
        Q_EMIT renamed(from, path);
    Q_EMIT saved();
}

void LanguageDocument::save(const QString &path, const BackupPolicy *backup, Progress *progress)
{
    const QString target = path; // path may be m_path itself
    writeLanguageFile(target, m_texts, *m_codePage, progress, backup);
    std::optional<LanguageError> notesFailure;
    const QString notesTarget = notesPathFor(target);
    if (!holdsNotesFile(notesTarget)) {
        try {
            writeNotesFile(target, m_notes, backup);
        } catch (const LanguageError &error) {
            notesFailure = error;
        }
    }
    if (!notesFailure) {
        markSaved(target);
        return;
    }
    // The file holds the texts now; the notes beside it are what they were.
    const LanguageNotes kept = m_notes;
    const bool samePlace = QFileInfo(target).absoluteFilePath() == QFileInfo(m_path).absoluteFilePath();
    const LanguageNotes onDisk = samePlace ? m_savedNotes : readNotesFile(target).notes;
    markSaved(target);
    m_savedNotes = onDisk;
    if (m_savedNotes != kept)
        Q_EMIT savedStateLost();
    throw NotesNotSaved(
        LanguageError(QStringLiteral("The texts were saved, but their notes could not be written to %1: %2")
                          .arg(QDir::toNativeSeparators(notesTarget), notesFailure->message()))
            .withCause(notesFailure->cause()));
}

bool LanguageDocument::holdsNotesFile(const QString &notesPath) const
{
    if (!m_heldNotes)
        return false;
    const QFileInfo file(notesPath);
    return file.absoluteFilePath() == m_heldNotes->path && (file.exists() || file.isSymLink())
        && file.size() == m_heldNotes->size && file.lastModified().toMSecsSinceEpoch() == m_heldNotes->modifiedMs;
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
