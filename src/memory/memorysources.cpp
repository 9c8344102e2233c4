#include "memorysources.h"

#include "interchange/poexchange.h"
#include "interchange/pofile.h"
#include "interchange/tmx.h"
#include "language/codepage.h"
#include "language/codepagedetector.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/languagetag.h"
#include "language/standardtext.h"
#include "language/translated.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace orva {

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw LanguageError(QStringLiteral("%1: not a file").arg(path))
            .withCause(QStringLiteral("The file %1 is missing.").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw LanguageError(QStringLiteral("%1: %2").arg(path, file.errorString()))
            .withCause(QStringLiteral("The file %1 cannot be read: %2.")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

// Reads the file with the reader; a malformed file is told with its name.
template <typename Read> MemoryContent readNamed(const QString &path, Read read)
{
    const QByteArray bytes = fileBytes(path);
    try {
        return read(bytes);
    } catch (const LanguageError &error) {
        throw LanguageError(QStringLiteral("%1: %2").arg(path, error.message()))
            .withCause(QStringLiteral("%1 does not read: %2.").arg(QDir::toNativeSeparators(path), error.cause()));
    }
}

// A text emptied on purpose is translated, yet nothing to suggest.
bool isMemoryTranslation(const QString &text, const QString &english)
{
    return !text.isEmpty() && isTranslated(text, english);
}

} // namespace

QList<Segment> suggestionsFromRecord(
    const LanguageRecord &record, const LanguageRecord &standard, const QString &origin)
{
    QList<Segment> segments;
    QString text;
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i) {
            const EntryRef entry { section, i };
            const std::optional<QString> english = standardTextOf(standard, entry);
            if (!isToTranslate(english))
                continue;
            record.readEntry(section, i, text);
            if (isMemoryTranslation(text, *english))
                segments.append(
                    Segment { *english, text, origin + QStringLiteral(", ") + entryDisplayName(entry), entry });
        }
    }
    return segments;
}

QList<Segment> segmentsFromTmx(QByteArrayView bytes, const QString &language, const QString &origin)
{
    const TmxMemory memory = readTmx(bytes);
    const QString english = QStringLiteral("en");
    QList<Segment> segments;
    for (const TmxUnit &unit : memory.units) {
        const bool sourceIsEnglish = sameLanguage(unit.sourceLanguage, english);
        const TmxVariant *source = nullptr;
        const TmxVariant *target = nullptr;
        for (const TmxVariant &variant : unit.variants) {
            if (sourceIsEnglish && variant.language.compare(unit.sourceLanguage, Qt::CaseInsensitive) == 0)
                source = &variant;
            else if (!source && sameLanguage(variant.language, english))
                source = &variant;
            if (!target && languageTakes(language, variant.language))
                target = &variant;
        }
        if (source && target && isMemoryTranslation(target->text, source->text))
            segments.append(Segment { source->text, target->text, origin, std::nullopt });
    }
    return segments;
}

MemoryContent readPoMemory(QByteArrayView bytes, const QString &origin)
{
    const PoFile po = readPo(bytes);
    MemoryContent content;
    const QString language = po.headerField(u"Language").value_or(QString()).trimmed();
    if (!language.isEmpty())
        content.language = languageFromName(language).value_or(language);
    for (const IncomingTranslation &translation : translationsFromPo(po)) {
        if (translation.fuzzy || translation.plural)
            continue;
        if (isMemoryTranslation(translation.target, translation.source))
            content.segments.append(Segment { translation.source, translation.target, origin, std::nullopt });
    }
    return content;
}

MemoryKind memoryKindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("tmx"))
        return MemoryKind::Tmx;
    if (suffix == QLatin1String("po") || suffix == QLatin1String("pot"))
        return MemoryKind::Po;
    if (suffix == QLatin1String("lng"))
        return MemoryKind::LanguageFile;
    return MemoryKind::Unknown;
}

QString memoryOrigin(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absoluteDir().dirName();
    return folder.isEmpty() ? info.fileName() : folder + QLatin1Char('/') + info.fileName();
}

MemoryContent readMemoryFile(const QString &path, const QString &language)
{
    const QString origin = memoryOrigin(path);
    MemoryContent content;
    // Where the file names its language, for the person.
    QString namedBy;
    switch (memoryKindOf(path)) {
    case MemoryKind::Tmx:
        content = readNamed(path, [&](const QByteArray &bytes) {
            return MemoryContent { segmentsFromTmx(bytes, language, origin), language };
        });
        break;
    case MemoryKind::Po:
        content = readNamed(path, [&](const QByteArray &bytes) { return readPoMemory(bytes, origin); });
        namedBy = QStringLiteral("its Language header");
        break;
    case MemoryKind::LanguageFile:
        content = readNamed(path, [&](const QByteArray &bytes) {
            const CodePage locale = CodePage::forSystemLocale();
            LanguageRecord record = readLanguageRecord(bytes, locale);
            if (const std::optional<CodePage> suggested = suggestCodePage(record, locale))
                record = readLanguageRecord(bytes, *suggested);
            QList<Segment> fromRecord = suggestionsFromRecord(record, standardRecord(), origin);
            for (Segment &segment : fromRecord) {
                segment.origin = origin;
                segment.entry.reset();
            }
            return MemoryContent { fromRecord, languageFromFileName(path) };
        });
        namedBy = QStringLiteral("by its name");
        break;
    case MemoryKind::Unknown:
        throw LanguageError(QStringLiteral("%1: not a memory file").arg(path))
            .withCause(QStringLiteral("%1 is not a TMX, PO or language file (.tmx, .po, .lng).")
                           .arg(QDir::toNativeSeparators(path)));
    }
    // Without a language to compare with, the file serves none anyway.
    if (content.language && !language.isEmpty() && !languageTakes(language, *content.language))
        throw LanguageError(QStringLiteral("%1: translations into %2, not %3").arg(path, *content.language, language))
            .withCause(QStringLiteral("%1 holds translations into %2 (%3), not into %4.")
                           .arg(QDir::toNativeSeparators(path), *content.language, namedBy, language));
    if (content.segments.isEmpty())
        throw LanguageError(QStringLiteral("%1: no translations into %2").arg(path, language))
            .withCause(QStringLiteral("%1 holds no translations into %2.")
                           .arg(QDir::toNativeSeparators(path),
                               language.isEmpty() ? QStringLiteral("any language") : language));
    return content;
}

} // namespace orva
