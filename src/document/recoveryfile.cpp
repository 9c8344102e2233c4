#include "recoveryfile.h"

#include "diskchange.h"

#include "language/atomicfile.h"
#include "language/languagefile.h"
#include "language/languagerecord.h"
#include "language/nativepath.h"
#include "language/privatefiles.h"
#include "language/regularfile.h"
#include "languagedocument.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace orva {

namespace {

constexpr int kFormat = 1;
const QString kKind = QStringLiteral("orvatext-recovery");
// Where a text is stored in a language file is kept in 32 bits, and each
// entry takes at least its two length bytes: no section of a file has more
// entries than this.
constexpr double kMostEntries = double(LanguageRecord::kNotStored) / 2;

// Reads a whole number, refusing what toInt() would quietly make one of:
// "abc", 1.5, 1e300, a number out of range.
std::optional<qint64> wholeNumber(const QJsonValue &value, double least, double most)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::trunc(number) || number < least || number > most)
        return std::nullopt;
    return qint64(number);
}

// Edits are read until the first that is wrong; where is said for a person.
std::optional<RecoveryData> refused(QString *problem, const QString &why)
{
    if (problem)
        *problem = why;
    return std::nullopt;
}

std::optional<Section> sectionNamed(const QString &name)
{
    for (Section section : recordOrder()) {
        if (sectionName(section) == name)
            return section;
    }
    return std::nullopt;
}

QJsonObject editObject(const RecoveryData::Edit &edit)
{
    return QJsonObject { { QStringLiteral("section"), sectionName(edit.section) },
        { QStringLiteral("index"), edit.index }, { QStringLiteral("text"), edit.text } };
}

// Nothing with a reason in problem when the value is no edit.
std::optional<RecoveryData::Edit> editFrom(const QJsonValue &value, QString &problem)
{
    if (!value.isObject()) {
        problem = QStringLiteral("it is not an entry");
        return std::nullopt;
    }
    const QJsonObject edit = value.toObject();
    const QJsonValue name = edit.value(QStringLiteral("section"));
    const auto section = name.isString() ? sectionNamed(name.toString()) : std::nullopt;
    const auto index = wholeNumber(edit.value(QStringLiteral("index")), 0, kMostEntries - 1);
    const QJsonValue text = edit.value(QStringLiteral("text"));
    if (!section)
        problem = QStringLiteral("its section is not one of a language file");
    else if (!index)
        problem = QStringLiteral("its index is not the number of an entry");
    else if (!text.isString())
        problem = QStringLiteral("its text is not a text");
    else
        return RecoveryData::Edit { *section, int(*index), text.toString() };
    return std::nullopt;
}

} // namespace

QString recoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

QString recoveryPathFor(const QString &languagePath, int slot)
{
    const QByteArray key = nativePath(languageFileKey(languagePath));
    const QString name = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex());
    return recoveryFolder() + QLatin1Char('/') + name
        + (slot > 1 ? QStringLiteral("-%1").arg(slot) : QString()) + QStringLiteral(".json");
}

QString recoveryLockPathFor(const QString &recoveryPath)
{
    // Kept in a folder of their own, so that the recovery folder lists only
    // the kept edits.
    const QFileInfo info(recoveryPath);
    return info.absolutePath() + QStringLiteral("/locks/") + info.fileName() + QStringLiteral(".lock");
}

std::unique_ptr<QLockFile> lockRecoveryFile(const QString &recoveryPath)
{
    const QString lockPath = recoveryLockPathFor(recoveryPath);
    makePrivateFolder(QFileInfo(recoveryPath).absolutePath());
    makePrivateFolder(QFileInfo(lockPath).absolutePath());
    auto lock = std::make_unique<QLockFile>(lockPath);
    // A lock file whose owner is not running (killed, not yet reaped, or
    // from before a reboot) is taken over at once; one that a running
    // editor holds never is, however old.
    lock->setStaleLockTime(1);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

QByteArray diskFileHash(const LanguageDocument &document)
{
    // A file saved is what the save left only while its size and time are.
    const LanguageDocument::DiskFile &disk = document.diskFile();
    if (disk.saved) {
        struct stat info { };
        if (!statPath(disk.path, info) || qint64(info.st_size) != disk.size || modifiedMsOf(info) != disk.modifiedMs)
            return {};
    }
    return knownFileHash(document).toHex();
}

RecoveryData recoveryDataOf(const LanguageDocument &document, const QByteArray &fileHash)
{
    const LanguageDocument::DiskFile &disk = document.diskFile();
    RecoveryData data;
    data.languagePath = disk.path.isEmpty() ? QFileInfo(document.path()).absoluteFilePath() : disk.path;
    data.size = disk.size;
    data.sha256 = fileHash.isEmpty() ? diskFileHash(document) : fileHash;
    data.codePage = document.codePage() ? document.codePage()->number() : 0;
    data.time = QDateTime::currentDateTimeUtc();
    data.processId = QCoreApplication::applicationPid();
    // The file on disk is read again in the document's code page when the
    // edits are restored. Texts saved in another page than that read
    // differently from it, so they are kept too.
    const bool samePage = document.codePage() && disk.codePage == document.codePage()->number();
    for (Section section : recordOrder()) {
        for (int i = 0; i < document.texts().entryCount(section); ++i) {
            if (samePage ? document.isChangedSinceSave(section, i) : document.isChangedSinceLoad(section, i))
                data.edits.append({ section, i, document.text(section, i) });
        }
    }
    if (document.notes() != document.savedNotes())
        data.notes = document.notes();
    return data;
}

void writeRecoveryFile(const QString &path, const RecoveryData &data, const FileSystemOps &ops)
{
    QJsonArray edits;
    for (const RecoveryData::Edit &edit : data.edits)
        edits.append(editObject(edit));
    QJsonObject root { { QStringLiteral("kind"), kKind }, { QStringLiteral("format"), kFormat },
        { QStringLiteral("file"), data.languagePath }, { QStringLiteral("size"), data.size },
        { QStringLiteral("sha256"), QString::fromLatin1(data.sha256) }, { QStringLiteral("codePage"), data.codePage },
        { QStringLiteral("time"), data.time.toString(Qt::ISODateWithMs) },
        { QStringLiteral("processId"), data.processId }, { QStringLiteral("edits"), edits } };
    // A member of its own, which readers of the edits alone pass over.
    if (data.typed)
        root.insert(QStringLiteral("typed"), editObject(*data.typed));
    // JSON text cannot hold the bytes of a name that is not UTF-8: they go
    // beside it, so that the recovery names the very file (nativepath.h).
    if (holdsForeignBytes(data.languagePath))
        root.insert(QStringLiteral("fileBytes"), QString::fromLatin1(nativePath(data.languagePath).toBase64()));
    if (data.notes)
        root.insert(QStringLiteral("notes"), notesObject(*data.notes));
    makePrivateFolder(QFileInfo(path).absolutePath());
    AtomicFileWriter file(path, ops);
    file.setMode(kPrivateFileMode);
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    file.commit();
}

std::optional<RecoveryData> readRecoveryFile(const QString &path, QString *problem)
{
    OpenFile file;
    switch (openRegularFile(path, kLargestRecoveryFile, file)) {
    case Opened::Yes:
        break;
    case Opened::Missing:
        // Removed by the editor that kept it, or not this user's: not damaged.
        return std::nullopt;
    case Opened::NotAFile:
        return refused(problem, QStringLiteral("it is not a file"));
    case Opened::TooLarge:
        return refused(problem,
            QStringLiteral("it is larger than %1 MB, more than any kept edits take").arg(kLargestRecoveryFile >> 20));
    }
    // Read to its size, and a byte more to see a file that grew meanwhile.
    QByteArray bytes(qsizetype(file.size) + 1, Qt::Uninitialized);
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t got = ::read(file.fd, bytes.data() + at, size_t(bytes.size() - at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        at += got;
    }
    if (at > file.size)
        return refused(problem, QStringLiteral("it grew while it was read"));
    bytes.truncate(at);
    return parseRecoveryData(bytes, problem);
}

std::optional<RecoveryData> parseRecoveryData(const QByteArray &bytes, QString *problem)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (json.isNull())
        return refused(problem, QStringLiteral("it is not JSON (%1)").arg(error.errorString()));
    const QJsonObject root = json.object();
    if (root.value(QStringLiteral("kind")).toString() != kKind)
        return refused(problem, QStringLiteral("it holds no kept edits"));
    const auto format = wholeNumber(root.value(QStringLiteral("format")), 1, kMostEntries);
    if (!format)
        return refused(problem, QStringLiteral("it has no format number"));
    // Kept by a later release, which reads it: not damaged, only not ours.
    if (*format > kFormat)
        return std::nullopt;
    const QJsonValue file = root.value(QStringLiteral("file"));
    const auto size = wholeNumber(root.value(QStringLiteral("size")), 0, double(LanguageRecord::kNotStored));
    const QJsonValue sha256 = root.value(QStringLiteral("sha256"));
    const auto codePage = wholeNumber(root.value(QStringLiteral("codePage")), 0, 0xFFFF);
    const QJsonValue time = root.value(QStringLiteral("time"));
    const auto processId = wholeNumber(root.value(QStringLiteral("processId")), 0, double(1LL << 53));
    const QJsonValue edits = root.value(QStringLiteral("edits"));
    if (!file.isString() || file.toString().isEmpty())
        return refused(problem, QStringLiteral("it names no language file"));
    // Members that earlier releases always wrote; a file without them
    // was written by something else.
    if (!size || !sha256.isString() || !codePage || !time.isString() || !processId)
        return refused(problem, QStringLiteral("it does not say which version of the file its edits were made on"));
    if (!edits.isArray())
        return refused(problem, QStringLiteral("its edits are not a list"));
    RecoveryData data;
    data.languagePath = file.toString();
    if (const QJsonValue bytes = root.value(QStringLiteral("fileBytes")); bytes.isString())
        data.languagePath = pathFromNative(QByteArray::fromBase64(bytes.toString().toLatin1()));
    data.size = *size;
    data.sha256 = sha256.toString().toLatin1();
    data.codePage = int(*codePage);
    data.time = QDateTime::fromString(time.toString(), Qt::ISODateWithMs);
    data.processId = *processId;
    const QJsonArray list = edits.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        QString why;
        const auto edit = editFrom(list.at(i), why);
        if (!edit)
            return refused(problem, QStringLiteral("edit %1 is wrong: %2").arg(i + 1).arg(why));
        data.edits.append(*edit);
    }
    if (const QJsonValue typed = root.value(QStringLiteral("typed")); !typed.isUndefined()) {
        QString why;
        data.typed = editFrom(typed, why);
        if (!data.typed)
            return refused(problem, QStringLiteral("the text being typed is wrong: %1").arg(why));
    }
    if (const QJsonValue notes = root.value(QStringLiteral("notes")); !notes.isUndefined()) {
        QString why = QStringLiteral("they are not an object");
        if (notes.isObject())
            data.notes = notesFromObject(notes.toObject(), &why);
        if (!data.notes)
            return refused(problem, QStringLiteral("the notes are wrong: %1").arg(why));
    }
    return data;
}

namespace {

// The recovery files in the folder, whatever they are: a link, a pipe or a
// device named *.json is looked at too, so that it can be set aside.
QFileInfoList recoveryFiles()
{
    return QDir(recoveryFolder())
        .entryInfoList({ QStringLiteral("*.json") }, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

} // namespace

QList<DamagedRecovery> setAsideDamagedRecoveries()
{
    QList<DamagedRecovery> damaged;
    for (const QFileInfo &file : recoveryFiles()) {
        const QString path = file.absoluteFilePath();
        QString problem;
        if (readRecoveryFile(path, &problem) || problem.isEmpty())
            continue;
        // A running editor keeps whole files only; one it holds is left to it.
        const std::unique_ptr<QLockFile> lock = lockRecoveryFile(path);
        if (!lock)
            continue;
        const QString aside = path + QStringLiteral(".damaged");
        // Not over an earlier one: that one is still to be looked at.
        QString name = aside;
        for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
            name = aside + QStringLiteral("-%1").arg(n);
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(name).constData()) != 0)
            continue;
        damaged.append({ path, name, problem });
    }
    return damaged;
}

QList<KeptRecovery> findKeptRecoveries(const QString &languagePath)
{
    const QString wanted = languageFileKey(languagePath);
    QList<KeptRecovery> kept;
    for (const QFileInfo &file : recoveryFiles()) {
        auto data = readRecoveryFile(file.absoluteFilePath());
        if (!data || (!wanted.isEmpty() && data->languagePath != wanted))
            continue;
        // Held by a running editor (this one included): its own to keep.
        std::shared_ptr<QLockFile> lock = lockRecoveryFile(file.absoluteFilePath());
        if (!lock)
            continue;
        kept.append({ file.absoluteFilePath(), std::move(*data), std::move(lock) });
    }
    std::sort(kept.begin(), kept.end(), [](const KeptRecovery &a, const KeptRecovery &b) { return a.data.time > b.data.time; });
    return kept;
}

void removeKeptRecovery(KeptRecovery &kept)
{
    QFile::remove(kept.path);
    kept.lock.reset();
}

QString recoveryOfferText(const RecoveryData &data, bool fits)
{
    const QString when = QLocale().toString(data.time.toLocalTime(), QLocale::LongFormat);
    const qsizetype texts = data.edits.size() + (data.typed ? 1 : 0);
    // Changed notes are named beside the texts. One arg() for all: a "%2"
    // in the file's name stays as it is.
    QString text = QStringLiteral("The editor ended without saving the changes to %1 (%2 %3%4, last kept %5).")
                       .arg(shownPath(QDir::toNativeSeparators(data.languagePath)), QString::number(texts),
                           texts == 1 ? QStringLiteral("text") : QStringLiteral("texts"),
                           data.notes ? QStringLiteral(" and notes") : QString(), when);
    if (!fits) {
        text += QStringLiteral("\r\n\r\nWARNING: the file has been changed on disk since then. The kept texts were "
                               "made for the file as it was and may not fit the file as it is now: check every "
                               "restored text before saving.");
    }
    return text + QStringLiteral("\r\n\r\nRestore the changes? No deletes them.");
}

bool fitsLanguageFile(const RecoveryData &data)
{
    // Only a file that can be a language file, of the size kept, is read:
    // a device or a pipe never ends, and a file of another size is
    // another file.
    OpenFile file;
    if (openRegularFile(data.languagePath, qint64(LanguageRecord::kNotStored) - 1, file) != Opened::Yes
        || file.size != data.size)
        return false;
    // A piece at a time: the hash needs no copy of the whole file.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(file.fd, piece.data(), size_t(piece.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        total += got;
        // Grown meanwhile: not the file kept either.
        if (total > data.size)
            return false;
        hash.addData(QByteArrayView(piece.constData(), got));
    }
    return total == data.size && hash.result().toHex() == data.sha256;
}

int applyRecovery(LanguageDocument &document, const RecoveryData &data)
{
    QList<TextEdit> edits;
    for (const RecoveryData::Edit &edit : data.edits)
        edits.append({ { edit.section, edit.index }, edit.text });
    QList<NotesEdit> notesEdits;
    if (data.notes) {
        // Every entry that has notes now or had them then takes those kept.
        QList<EntryRef> entries = data.notes->entries();
        for (const EntryRef &entry : document.notes().entries()) {
            if (!entries.contains(entry))
                entries.append(entry);
        }
        for (const EntryRef &entry : std::as_const(entries))
            notesEdits.append({ entry, data.notes->entry(entry) });
    }
    // Kept texts equal to the file's are no change and are not counted, and
    // nor are notes: the count is of texts.
    const LanguageRecord before = document.texts();
    int restored = 0;
    for (const EntryRef &entry : document.applyBatch(QStringLiteral("Restore Unsaved Changes"), edits, notesEdits))
        restored += before.sameEntry(document.texts(), entry.section, entry.index) ? 0 : 1;
    return restored;
}

} // namespace orva
