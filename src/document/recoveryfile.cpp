#include "recoveryfile.h"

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
#include <QStandardPaths>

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

} // namespace

QString recoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

QString recoveryPathFor(const QString &languagePath)
{
    const QByteArray key = QFileInfo(languagePath).absoluteFilePath().toUtf8();
    return recoveryFolder() + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex())
        + QStringLiteral(".json");
}

RecoveryData recoveryDataOf(const LanguageDocument &document)
{
    RecoveryData data;
    data.languagePath = QFileInfo(document.path()).absoluteFilePath();
    data.size = document.originalBytes().size();
    data.sha256 = hashOf(document.originalBytes());
    data.codePage = document.codePage() ? document.codePage()->number() : 0;
    data.time = QDateTime::currentDateTimeUtc();
    data.processId = QCoreApplication::applicationPid();
    for (Section section : recordOrder()) {
        for (int i = 0; i < document.texts().entryCount(section); ++i) {
            if (document.isChangedSinceLoad(section, i))
                data.edits.append({ section, i, document.text(section, i) });
        }
    }
    return data;
}

void writeRecoveryFile(const QString &path, const RecoveryData &data)
{
    QJsonArray edits;
    for (const RecoveryData::Edit &edit : data.edits) {
        edits.append(QJsonObject { { QStringLiteral("section"), sectionName(edit.section) },
            { QStringLiteral("index"), edit.index }, { QStringLiteral("text"), edit.text } });
    }
    const QJsonObject root { { QStringLiteral("kind"), kKind }, { QStringLiteral("format"), kFormat },
        { QStringLiteral("file"), data.languagePath }, { QStringLiteral("size"), data.size },
        { QStringLiteral("sha256"), QString::fromLatin1(data.sha256) }, { QStringLiteral("codePage"), data.codePage },
        { QStringLiteral("time"), data.time.toString(Qt::ISODateWithMs) },
        { QStringLiteral("processId"), data.processId }, { QStringLiteral("edits"), edits } };
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

std::optional<RecoveryData> readRecoveryFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll());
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
    for (const QJsonValue &value : root.value(QStringLiteral("edits")).toArray()) {
        const QJsonObject edit = value.toObject();
        const auto section = sectionNamed(edit.value(QStringLiteral("section")).toString());
        const QJsonValue index = edit.value(QStringLiteral("index"));
        const QJsonValue text = edit.value(QStringLiteral("text"));
        if (!section || !index.isDouble() || !text.isString())
            return std::nullopt;
        data.edits.append({ *section, index.toInt(), text.toString() });
    }
    return data;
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
    int restored = 0;
    for (const RecoveryData::Edit &edit : data.edits) {
        if (!document.hasEntry(edit.section, edit.index))
            continue;
        document.setText(edit.section, edit.index, edit.text);
        ++restored;
    }
    return restored;
}

} // namespace orva
