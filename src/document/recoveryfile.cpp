#include "recoveryfile.h"

#include "language/languagefile.h"
#include "language/atomicfile.h"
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

#include <algorithm>

namespace orva {

namespace {

constexpr int kFormat = 1;
const QString kKind = QStringLiteral("orvatext-recovery");

std::optional<Section> sectionNamed(const QString &name)
{
    for (Section section : recordOrder()) {
        if (sectionName(section) == name)
            return section;
    }
    return std::nullopt;
}

QByteArray hashOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QJsonObject editObject(const RecoveryData::Edit &edit)
{
    return QJsonObject { { QStringLiteral("section"), sectionName(edit.section) },
        { QStringLiteral("index"), edit.index }, { QStringLiteral("text"), edit.text } };
}

std::optional<RecoveryData::Edit> editFrom(const QJsonValue &value)
{
    const QJsonObject edit = value.toObject();
    const auto section = sectionNamed(edit.value(QStringLiteral("section")).toString());
    const QJsonValue index = edit.value(QStringLiteral("index"));
    const QJsonValue text = edit.value(QStringLiteral("text"));
    if (!section || !index.isDouble() || !text.isString())
        return std::nullopt;
    return RecoveryData::Edit { *section, index.toInt(), text.toString() };
}

} // namespace

QString recoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

QString recoveryPathFor(const QString &languagePath, int slot)
{
    const QByteArray key = languageFileKey(languagePath).toUtf8();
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
    QDir().mkpath(QFileInfo(lockPath).absolutePath());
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
    const LanguageDocument::DiskFile &disk = document.diskFile();
    if (!disk.saved)
        return hashOf(document.originalBytes());
    const QFileInfo info(disk.path);
    if (!info.exists() || info.size() != disk.size || info.lastModified().toMSecsSinceEpoch() != disk.modifiedMs)
        return {};
    QFile file(disk.path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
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
    return data;
}

void writeRecoveryFile(const QString &path, const RecoveryData &data)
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

std::optional<RecoveryData> readRecoveryFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseRecoveryData(file.readAll());
}

std::optional<RecoveryData> parseRecoveryData(const QByteArray &bytes)
{
    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    const QJsonObject root = json.object();
    if (root.value(QStringLiteral("kind")).toString() != kKind
        || root.value(QStringLiteral("format")).toInt() != kFormat)
        return std::nullopt;
    RecoveryData data;
    data.languagePath = root.value(QStringLiteral("file")).toString();
    data.size = root.value(QStringLiteral("size")).toInteger();
    data.sha256 = root.value(QStringLiteral("sha256")).toString().toLatin1();
    data.codePage = root.value(QStringLiteral("codePage")).toInt();
    data.time = QDateTime::fromString(root.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    data.processId = root.value(QStringLiteral("processId")).toInteger();
    if (data.languagePath.isEmpty())
        return std::nullopt;
    const QJsonValue edits = root.value(QStringLiteral("edits"));
    if (!edits.isArray())
        return std::nullopt;
    for (const QJsonValue &value : edits.toArray()) {
        const auto edit = editFrom(value);
        if (!edit)
            return std::nullopt;
        data.edits.append(*edit);
    }
    if (const QJsonValue typed = root.value(QStringLiteral("typed")); !typed.isUndefined()) {
        data.typed = editFrom(typed);
        if (!data.typed)
            return std::nullopt;
    }
    return data;
}

QList<KeptRecovery> findKeptRecoveries(const QString &languagePath)
{
    const QString wanted = languageFileKey(languagePath);
    QList<KeptRecovery> kept;
    const QDir folder(recoveryFolder());
    for (const QFileInfo &file : folder.entryInfoList({ QStringLiteral("*.json") }, QDir::Files)) {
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
    QString text = QStringLiteral("The editor ended without saving the changes to %1 (%2 %3, last kept %4).")
                       .arg(QDir::toNativeSeparators(data.languagePath))
                       .arg(texts)
                       .arg(texts == 1 ? QStringLiteral("text") : QStringLiteral("texts"), when);
    if (!fits) {
        text += QStringLiteral("\r\n\r\nWARNING: the file has been changed on disk since then. The kept texts were "
                               "made for the file as it was and may not fit the file as it is now: check every "
                               "restored text before saving.");
    }
    return text + QStringLiteral("\r\n\r\nRestore the changes? No deletes them.");
}

bool fitsLanguageFile(const RecoveryData &data)
{
    QFile file(data.languagePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    return bytes.size() == data.size && hashOf(bytes) == data.sha256;
}

int applyRecovery(LanguageDocument &document, const RecoveryData &data)
{
    QList<TextEdit> edits;
    for (const RecoveryData::Edit &edit : data.edits)
        edits.append({ { edit.section, edit.index }, edit.text });
    // Kept texts equal to the file's are no change and are not counted.
    return int(document.applyBatch(QStringLiteral("Restore Unsaved Changes"), edits).size());
}

} // namespace orva
