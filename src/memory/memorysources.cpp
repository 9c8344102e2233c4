#include "memorysources.h"

#include "interchange/poexchange.h"
#include "interchange/pofile.h"
#include "interchange/tmx.h"
#include "language/codepage.h"
#include "language/codepagedetector.h"
#include "language/fileinput.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/languagetag.h"
#include "language/standardtext.h"
#include "language/translated.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStringList>

namespace orva {

namespace {

QByteArray fileBytes(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const auto failed = [&](const InputFailure &failure) {
        switch (failure.reason) {
        case InputFailure::Reason::NotAFile:
        case InputFailure::Reason::OverLimit: // pipes are refused
        case InputFailure::Reason::NoWriter:
        case InputFailure::Reason::Stalled:
            throw LanguageError(QStringLiteral("%1: %2, not a file").arg(path, inputKindName(failure.kind)))
                .withCause(QStringLiteral("%1 is %2, not a file; memories are read from files only.")
                               .arg(shown, inputKindName(failure.kind)));
        case InputFailure::Reason::Folder:
        case InputFailure::Reason::CannotOpen:
            // A folder of the name is no file of it.
            if (failure.kind == InputKind::Missing || failure.kind == InputKind::Folder)
                throw LanguageError(QStringLiteral("%1: not a file").arg(path))
                    .withCause(QStringLiteral("The file %1 is missing.").arg(shown));
            [[fallthrough]];
        case InputFailure::Reason::ReadFailed:
            break;
        }
        throw LanguageError(QStringLiteral("%1: %2").arg(path, failure.systemText))
            .withCause(QStringLiteral("The file %1 cannot be read: %2.").arg(shown, failure.systemText));
    };
    // The size is known before anything is read: a file past the bound is
    // refused at once.
    return readWholeFile(path, Pipes::Refused, failed, [&](QByteArrayView, qint64 size) {
        if (size > kMemoryFileLimit)
            throw LanguageError(
                QStringLiteral("%1: %2 bytes, more than %3 MB")
                    .arg(path, QString::number(size), QString::number(kMemoryFileLimit >> 20)))
                .withCause(QStringLiteral("%1 holds %2 bytes; a memory file of more than %3 MB is not read.")
                               .arg(shown, QLocale(QLocale::English, QLocale::UnitedStates).toString(size),
                                   QString::number(kMemoryFileLimit >> 20)));
    });
}

// Reads the file with the reader; a malformed file is told with its name.
template <typename Read> MemoryContent readNamed(const QString &path, Read read)
{
    // Loaded outside the try on purpose: the errors of fileBytes already name the path, and
    // catching them here would put it in front a second time.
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

// The standard record supplies the English and the other record the translation, matched by
// section and number alone. Segments come out in recordOrder, which matters later: the index
// numbers its keys as they arrive and settles equal matches by the lower number.
QList<Segment> suggestionsFromRecord(
    const LanguageRecord &record, const LanguageRecord &standard, const QString &origin)
{
    QList<Segment> segments;
    QString text;
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i) {
            const EntryRef entry { section, i };
            const std::optional<QString> english = standardTextOf(standard, entry);
            // This test must come before the English is dereferenced below: that is sound only
            // while isToTranslate refuses an entry without a standard text.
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
    const QString english = QStringLiteral("en");
    // A memory names a handful of tags over and over: each is judged once.
    QHash<QString, bool> taken;
    // The cache is keyed by the tag as spelled and serves one language only, so it must not
    // outlive this call.
    const auto takes = [&](const QString &tag) {
        auto found = taken.constFind(tag);
        if (found == taken.cend())
            found = taken.insert(tag, languageTakes(language, tag));
        return *found;
    };
    QList<Segment> segments;
    // Each unit goes once its segment is taken: the memory's other
    // languages are never held all at once.
    readTmxUnits(bytes, [&](TmxUnit &&unit) {
        const bool sourceIsEnglish = sameLanguage(unit.sourceLanguage, english);
        // Both pointers reach into this unit's variants and are good only within the callback; the
        // segment made below copies the texts out.
        const TmxVariant *source = nullptr;
        const TmxVariant *target = nullptr;
        for (const TmxVariant &variant : unit.variants) {
            // A variant with the unit's own English tag replaces a source found earlier, while any
            // other English one counts only if none was found. With source language en-US and the
            // variants en-GB, de, en-US, the en-GB text is taken first and then gives way to
            // en-US.
            if (sourceIsEnglish && variant.language.compare(unit.sourceLanguage, Qt::CaseInsensitive) == 0)
                source = &variant;
            else if (!source && sameLanguage(variant.language, english))
                source = &variant;
            if (!target && takes(variant.language))
                target = &variant;
        }
        if (source && target && isMemoryTranslation(target->text, source->text))
            segments.append(Segment { source->text, target->text, origin, std::nullopt });
    });
    return segments;
}

MemoryContent readPoMemory(QByteArrayView bytes, const QString &origin)
{
    const PoFile po = readPo(bytes);
    MemoryContent content;
    const QString language = po.headerField(u"Language").value_or(QString()).trimmed();
    // A header that is absent or blank leaves the language nullopt. What languageFromName does not
    // recognize is kept as written, so that a tag such as pt-BR still reaches the comparison in
    // readMemoryFile.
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
    // Only the part after the last dot counts, in any case: German.LNG is a language file, while
    // old.tmx.bak has the ending bak and is Unknown.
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
    // A relative path is resolved against the current directory first, so a bare file name still
    // gets its folder. Directly under the root the folder's name is empty, and the file name
    // stands alone.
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
        // Variants of other languages are dropped while reading, so the language asked for stands
        // as the content's own. Leaving it nullopt would make the file look like one that names no
        // language.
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
            // The bytes are first read in the locale's code page because the detector judges a
            // record, not raw bytes; only when it suggests a page are they read a second time.
            const CodePage locale = CodePage::forSystemLocale();
            LanguageRecord record = readLanguageRecord(bytes, locale);
            if (const std::optional<CodePage> suggested = suggestCodePage(record, locale))
                record = readLanguageRecord(bytes, *suggested);
            QList<Segment> fromRecord = suggestionsFromRecord(record, standardRecord(), origin);
            // The entry is a place in the memory file, not in the file being translated. If kept,
            // a look-up that excludes Messages 12 of the translated file would also hide Messages
            // 12 of this memory. The origin goes back to the file alone for the same reason:
            // "old/German.lng, Messages 12" becomes "old/German.lng".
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
    // Checked after the language, so that a file in the wrong language is told as that rather than
    // as empty. A caller that gets content back can count on at least one segment.
    if (content.segments.isEmpty())
        throw LanguageError(QStringLiteral("%1: no translations into %2").arg(path, language))
            .withCause(QStringLiteral("%1 holds no translations into %2.")
                           .arg(QDir::toNativeSeparators(path),
                               language.isEmpty() ? QStringLiteral("any language") : language));
    return content;
}

} // namespace orva
