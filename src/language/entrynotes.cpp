#include "entrynotes.h"

#include "atomicfile.h"
#include "backup.h"
#include "languageerror.h"
#include "nativepath.h"
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <algorithm>

namespace orva {

namespace {

// Members are added to format 1 without changing those there: a reader
// passes over a member it does not know (an earlier release reads a merge's
// "conflict" as no conflict, and the text kept is mine's, as in the file).
constexpr int kFormat = 1;
const QString kKind = QStringLiteral("orvatext-notes");

std::optional<Section> sectionNamed(const QString &name)
{
    for (Section section : recordOrder()) {
        if (sectionName(section) == name)
            return section;
    }
    return std::nullopt;
}

// A whole number in range, refusing what toInt() would quietly make one of.
std::optional<int> wholeNumber(const QJsonValue &value, double least, double most)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::trunc(number) || number < least || number > most)
        return std::nullopt;
    return int(number);
}

std::optional<LanguageNotes> refused(QString *problem, const QString &why)
{
    if (problem)
        *problem = why;
    return std::nullopt;
}

QJsonObject dismissedObject(const DismissedFinding &finding)
{
    return QJsonObject { { QStringLiteral("check"), finding.check }, { QStringLiteral("reason"), finding.reason },
        { QStringLiteral("text"), finding.text }, { QStringLiteral("english"), finding.english } };
}

QJsonObject entryObject(EntryRef entry, const EntryNotes &notes)
{
    QJsonObject object { { QStringLiteral("section"), sectionName(entry.section) },
        { QStringLiteral("index"), entry.index } };
    if (notes.state != ReviewState::None)
        object.insert(QStringLiteral("state"), reviewStateName(notes.state));
    if (!notes.note.isEmpty())
        object.insert(QStringLiteral("note"), notes.note);
    if (notes.translatedAgainst)
        object.insert(QStringLiteral("translatedAgainst"), *notes.translatedAgainst);
    if (!notes.dismissed.isEmpty()) {
        QJsonArray dismissed;
        for (const DismissedFinding &finding : notes.dismissed)
            dismissed.append(dismissedObject(finding));
        object.insert(QStringLiteral("dismissed"), dismissed);
    }
    if (notes.reviewedText)
        object.insert(QStringLiteral("reviewedText"), *notes.reviewedText);
    if (notes.conflict)
        object.insert(QStringLiteral("conflict"),
            QJsonObject { { QStringLiteral("mine"), notes.conflict->mine },
                { QStringLiteral("theirs"), notes.conflict->theirs } });
    if (notes.adaptedFrom)
        object.insert(QStringLiteral("adaptedFrom"),
            QJsonObject { { QStringLiteral("english"), notes.adaptedFrom->english },
                { QStringLiteral("text"), notes.adaptedFrom->text } });
    return object;
}

// An optional member that, when there, is a string.
bool optionalString(const QJsonObject &object, const QString &name, std::optional<QString> &value)
{
    const QJsonValue member = object.value(name);
    if (member.isUndefined())
        return true;
    if (!member.isString())
        return false;
    value = member.toString();
    return true;
}

std::optional<DismissedFinding> dismissedFrom(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    DismissedFinding finding;
    const std::array<std::pair<QString, QString *>, 4> members { { { QStringLiteral("check"), &finding.check },
        { QStringLiteral("reason"), &finding.reason }, { QStringLiteral("text"), &finding.text },
        { QStringLiteral("english"), &finding.english } } };
    for (const auto &[name, field] : members) {
        const QJsonValue member = object.value(name);
        if (!member.isString())
            return std::nullopt;
        *field = member.toString();
    }
    if (finding.check.isEmpty())
        return std::nullopt;
    return finding;
}

// Nothing, with the reason in problem, when the value is no entry's notes.
std::optional<std::pair<EntryRef, EntryNotes>> entryFrom(const QJsonValue &value, QString &problem)
{
    if (!value.isObject()) {
        problem = QStringLiteral("it is not an entry");
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const QJsonValue name = object.value(QStringLiteral("section"));
    const auto section = name.isString() ? sectionNamed(name.toString()) : std::nullopt;
    const auto index = wholeNumber(object.value(QStringLiteral("index")), 0, double(LanguageRecord::kNotStored) / 2);
    if (!section) {
        problem = QStringLiteral("its section is not one of a language file");
        return std::nullopt;
    }
    if (!index) {
        problem = QStringLiteral("its index is not the number of an entry");
        return std::nullopt;
    }
    EntryNotes notes;
    std::optional<QString> state;
    std::optional<QString> note;
    if (!optionalString(object, QStringLiteral("state"), state) || (state && !reviewStateNamed(*state))) {
        problem = QStringLiteral("its state is not one of %1")
                      .arg(QStringLiteral("needs-review, reviewed, same-as-english"));
        return std::nullopt;
    }
    if (state)
        notes.state = *reviewStateNamed(*state);
    if (!optionalString(object, QStringLiteral("note"), note)) {
        problem = QStringLiteral("its note is not a text");
        return std::nullopt;
    }
    notes.note = note.value_or(QString());
    if (!optionalString(object, QStringLiteral("translatedAgainst"), notes.translatedAgainst)) {
        problem = QStringLiteral("the English it was translated against is not a text");
        return std::nullopt;
    }
    if (!optionalString(object, QStringLiteral("reviewedText"), notes.reviewedText)) {
        problem = QStringLiteral("the text it was reviewed with is not a text");
        return std::nullopt;
    }
    const QJsonValue dismissed = object.value(QStringLiteral("dismissed"));
    if (!dismissed.isUndefined()) {
        if (!dismissed.isArray()) {
            problem = QStringLiteral("its dismissed findings are not a list");
            return std::nullopt;
        }
        const QJsonArray list = dismissed.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const auto finding = dismissedFrom(list.at(i));
            if (!finding) {
                problem = QStringLiteral("dismissed finding %1 does not name its check, reason, text and English")
                              .arg(i + 1);
                return std::nullopt;
            }
            notes.dismissed.append(*finding);
        }
    }
    const QJsonValue conflict = object.value(QStringLiteral("conflict"));
    if (!conflict.isUndefined()) {
        const QJsonObject texts = conflict.toObject();
        const QJsonValue mine = texts.value(QStringLiteral("mine"));
        const QJsonValue theirs = texts.value(QStringLiteral("theirs"));
        if (!conflict.isObject() || !mine.isString() || !theirs.isString()) {
            problem = QStringLiteral("its conflict does not give both texts, mine and theirs");
            return std::nullopt;
        }
        notes.conflict = ConflictTexts { mine.toString(), theirs.toString() };
    }
    const QJsonValue adapted = object.value(QStringLiteral("adaptedFrom"));
    if (!adapted.isUndefined()) {
        const QJsonObject texts = adapted.toObject();
        const QJsonValue english = texts.value(QStringLiteral("english"));
        const QJsonValue text = texts.value(QStringLiteral("text"));
        if (!adapted.isObject() || !english.isString() || !text.isString()) {
            problem = QStringLiteral("what it was adapted from does not give both the English and the text");
            return std::nullopt;
        }
        notes.adaptedFrom = AdaptedText { english.toString(), text.toString() };
    }
    return std::pair { EntryRef { *section, *index }, notes };
}

} // namespace

EntryNotes LanguageNotes::entry(EntryRef entry) const
{
    return m_entries.value(keyOf(entry));
}

void LanguageNotes::setEntry(EntryRef entry, const EntryNotes &notes)
{
    if (notes.isEmpty())
        m_entries.remove(keyOf(entry));
    else
        m_entries.insert(keyOf(entry), notes);
}

QList<EntryRef> LanguageNotes::entries() const
{
    // The key orders by section (record order) first, then by index.
    QList<EntryRef> entries;
    entries.reserve(m_entries.size());
    for (auto it = m_entries.keyBegin(); it != m_entries.keyEnd(); ++it)
        entries.append({ Section(*it >> 32), int(quint32(*it)) });
    return entries;
}

int conflictCount(const LanguageNotes &notes)
{
    int count = 0;
    for (const EntryRef &entry : notes.entries())
        count += notes.entry(entry).conflict ? 1 : 0;
    return count;
}

int needsReviewCount(const LanguageNotes &notes)
{
    int count = 0;
    for (const EntryRef &entry : notes.entries())
        count += notes.entry(entry).state == ReviewState::NeedsReview ? 1 : 0;
    return count;
}

QString notesPathFor(const QString &languagePath)
{
    return languagePath + QStringLiteral(".notes");
}

QString reviewStateName(ReviewState state)
{
    switch (state) {
    case ReviewState::None:
        break;
    case ReviewState::NeedsReview:
        return QStringLiteral("needs-review");
    case ReviewState::Reviewed:
        return QStringLiteral("reviewed");
    case ReviewState::SameAsEnglish:
        return QStringLiteral("same-as-english");
    }
    return {};
}

std::optional<ReviewState> reviewStateNamed(const QString &name)
{
    for (ReviewState state : { ReviewState::NeedsReview, ReviewState::Reviewed, ReviewState::SameAsEnglish }) {
        if (reviewStateName(state) == name)
            return state;
    }
    return std::nullopt;
}

QJsonObject notesObject(const LanguageNotes &notes)
{
    QJsonArray entries;
    for (const EntryRef &entry : notes.entries())
        entries.append(entryObject(entry, notes.entry(entry)));
    return QJsonObject { { QStringLiteral("kind"), kKind }, { QStringLiteral("format"), kFormat },
        { QStringLiteral("entries"), entries } };
}

QByteArray notesFileBytes(const LanguageNotes &notes)
{
    return QJsonDocument(notesObject(notes)).toJson(QJsonDocument::Indented);
}

std::optional<LanguageNotes> notesFromObject(const QJsonObject &root, QString *problem)
{
    if (root.value(QStringLiteral("kind")).toString() != kKind)
        return refused(problem, QStringLiteral("it holds no notes"));
    const auto format = wholeNumber(root.value(QStringLiteral("format")), 1, 1 << 30);
    if (!format)
        return refused(problem, QStringLiteral("it has no format number"));
    if (*format > kFormat)
        return refused(problem, QStringLiteral("it was written by a later release (format %1)").arg(*format));
    const QJsonValue entries = root.value(QStringLiteral("entries"));
    if (!entries.isArray())
        return refused(problem, QStringLiteral("its entries are not a list"));
    LanguageNotes notes;
    const QJsonArray list = entries.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        QString why;
        const auto entry = entryFrom(list.at(i), why);
        if (!entry)
            return refused(problem, QStringLiteral("entry %1 is wrong: %2").arg(i + 1).arg(why));
        if (!notes.entry(entry->first).isEmpty())
            return refused(problem,
                QStringLiteral("entry %1 is wrong: %2 is named twice").arg(i + 1).arg(entryDisplayName(entry->first)));
        notes.setEntry(entry->first, entry->second);
    }
    return notes;
}

std::optional<LanguageNotes> parseNotes(const QByteArray &bytes, QString *problem)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (json.isNull())
        return refused(problem, QStringLiteral("it is not JSON (%1)").arg(error.errorString()));
    if (!json.isObject())
        return refused(problem, QStringLiteral("it holds no notes"));
    return notesFromObject(json.object(), problem);
}

NotesFileRead readNotesFile(const QString &languagePath, const LanguageRecord *record)
{
    return readNotesFileAt(notesPathFor(languagePath), record);
}

NotesFileRead readNotesFileAt(const QString &notesPath, const LanguageRecord *record)
{
    NotesFileRead read;
    read.path = notesPath;
    struct stat link { };
    if (!lstatPath(read.path, link))
        return read;
    read.exists = true;
    // Opened without waiting (a pipe has no writer to wait for), and looked
    // at once open: the name may lead elsewhere meanwhile.
    OpenFile file;
    switch (openRegularFile(read.path, kLargestNotesFile, file)) {
    case Opened::Yes:
        break;
    case Opened::Missing:
        read.problem
            = QStringLiteral("it cannot be opened (%1)").arg(QString::fromLocal8Bit(std::strerror(file.error)));
        return read;
    case Opened::NotAFile:
        read.problem = QStringLiteral("it is not a file");
        return read;
    case Opened::TooLarge:
        read.problem = QStringLiteral("it is larger than %1 MB, more than any notes take").arg(kLargestNotesFile >> 20);
        return read;
    }
    QByteArray bytes;
    switch (readOpenFile(file, kLargestNotesFile, bytes)) {
    case PieceReadEnd::Complete:
        break;
    case PieceReadEnd::OverLimit:
        read.problem = QStringLiteral("it grew while it was read");
        return read;
    default:
        read.problem = QStringLiteral("it cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return read;
    }
    auto notes = parseNotes(bytes, &read.problem);
    if (!notes)
        return read;
    if (record) {
        for (const EntryRef &entry : notes->entries()) {
            if (entry.index >= record->entryCount(entry.section)) {
                read.problem = QStringLiteral("it has notes for %1, which the language file does not have")
                                   .arg(entryDisplayName(entry));
                return read;
            }
        }
    }
    read.notes = std::move(*notes);
    return read;
}

void writeNotesFile(const QString &languagePath, const LanguageNotes &notes, const BackupPolicy *backup)
{
    const QString path = notesPathFor(languagePath);
    if (!notes.isEmpty()) {
        writeFileAtomically(path, notesFileBytes(notes), nullptr, FileSystemOps::system(), backup);
        return;
    }
    // Nothing to keep: no file, its last version kept as a backup.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    if (backup) {
        try {
            makeBackup(path, *backup);
        } catch (const LanguageError &error) {
            throw BackupFailed(error);
        }
    }
    if (!QFile::remove(path))
        throw LanguageError(QStringLiteral("%1 could not be removed.").arg(QDir::toNativeSeparators(path)));
}

bool isDismissed(const EntryNotes &notes, QStringView check, const QString &text, const QString &english)
{
    return std::any_of(notes.dismissed.cbegin(), notes.dismissed.cend(), [&](const DismissedFinding &finding) {
        return finding.check == check && finding.text == text && finding.english == english;
    });
}

EntryNotes notesAfterTextChange(EntryNotes notes, const QString &text, const std::optional<QString> &english,
    bool fileKeepsNotes, const std::optional<QString> &before)
{
    if (notes.state == ReviewState::SameAsEnglish)
        notes.state = ReviewState::None;
    notes.conflict.reset();
    notes.dismissed.removeIf([&text](const DismissedFinding &finding) { return finding.text != text; });
    // The English changed under the text: how it was adapted stays for the
    // other languages to see.
    if (english && before && *before != text && notes.translatedAgainst && *notes.translatedAgainst != *english)
        notes.adaptedFrom = AdaptedText { *notes.translatedAgainst, *before };
    // Kept for entries that have notes already, and for every text of a
    // file that keeps notes: a text of a file with nothing else to keep
    // makes no notes file.
    if (english && (fileKeepsNotes || !notes.isEmpty()))
        notes.translatedAgainst = *english;
    return notes;
}

} // namespace orva
