// The recovery file reader under the fuzzer: what an editor that crashed in
// the middle of a write, or anyone who can write to the user's data folder,
// leaves for the next start. See fuzztarget.h.

#include "fuzztarget.h"
#include "lngcheck.h"

#include "document/languagedocument.h"
#include "document/recoveryfile.h"
#include "language/codepage.h"
#include "language/languageerror.h"
#include "language/nativepath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace orva::fuzz {

namespace {

// The largest file within the bound that the check makes: see fileShape.
constexpr qint64 kLargestReadWhole = qint64(1) << 20;

constexpr int kWestern = 1252;

QString scratchFile()
{
    return QDir(scratchFolder()).filePath(QStringLiteral("recovery.json"));
}

RecoveryData sampleData()
{
    RecoveryData data;
    data.languagePath = QStringLiteral("/home/translator/lng/de.lng");
    data.size = 15749;
    data.sha256 = QByteArray(64, 'a');
    data.codePage = kWestern;
    data.time = QDateTime(QDate(2026, 12, 17), QTime(3, 8, 51, 123), Qt::UTC);
    data.processId = 4242;
    data.edits = { { Section::Messages, 29, QStringLiteral("Fehler !*! beim Drucken\r\n") },
        { Section::Main, 0, QStringLiteral("&Datei") }, { Section::Spare, 0, QString() },
        { Section::Common, 3, QStringLiteral("\"quoted\" \\ \x01 \u00e9 \U0001F600") } };
    return data;
}

QByteArray written(const RecoveryData &data)
{
    writeRecoveryFile(scratchFile(), data);
    QFile file(scratchFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<SeedInput> recoverySeeds()
{
    RecoveryData data = sampleData();
    QList<SeedInput> seeds { { QStringLiteral("kept-edits"), written(data) } };
    data.edits.clear();
    seeds.append({ QStringLiteral("no-edits"), written(data) });
    data = sampleData();
    data.languagePath = QStringLiteral("C:\\Users\\Übersetzer\\de.lng");
    data.codePage = 932;
    data.edits = { { Section::Reports, 1 << 30, QStringLiteral("beyond the section") },
        { Section::Main, -1, QStringLiteral("before it") } };
    seeds.append({ QStringLiteral("entries-out-of-range"), written(data) });
    data = sampleData();
    data.typed = RecoveryData::Edit { Section::Messages, 30, QStringLiteral("typed, not closed !*!") };
    seeds.append({ QStringLiteral("typed-text"), written(data) });
    // The notes kept beside the texts.
    data = sampleData();
    LanguageNotes notes;
    EntryNotes entry;
    entry.state = ReviewState::NeedsReview;
    entry.note = QStringLiteral("Ask \"who\"\r\nagain \u00e9");
    entry.translatedAgainst = QStringLiteral("&File:");
    entry.dismissed = { { QStringLiteral("ending"), QStringLiteral("no colon"), QStringLiteral("&Datei"),
        QStringLiteral("&File:") } };
    notes.setEntry({ Section::Messages, 29 }, entry);
    entry = {};
    entry.state = ReviewState::SameAsEnglish;
    notes.setEntry({ Section::Main, 7 }, entry);
    data.notes = notes;
    seeds.append({ QStringLiteral("notes"), written(data) });
    // Cut in the middle of a write, as a crash leaves it.
    const QByteArray whole = written(sampleData());
    seeds.append({ QStringLiteral("cut-short"), whole.first(whole.size() / 2) });
    // Files the reader must not read whole, or at all: see fileShape.
    seeds.append({ QStringLiteral("over-the-size-bound"),
        QByteArray("#size ") + QByteArray::number(kLargestRecoveryFile + 1) + '\n' + whole });
    seeds.append({ QStringLiteral("sparse-within-the-bound"),
        QByteArray("#size ") + QByteArray::number(kLargestReadWhole) + '\n' + whole });
    seeds.append({ QStringLiteral("a-pipe"), QByteArray("#fifo\n") + whole });
    return seeds;
}

// An input that begins "#size N\n" stands for a file of N bytes (sparse,
// taking no room) that begins with the rest; one that begins "#fifo\n" for a
// pipe nobody writes to. Any other input is the file's bytes. A file within
// the bound is read whole, by the reader and by the check: it is made no
// larger than kLargestReadWhole, which the fuzzer's limit on one allocation
// allows (the bound itself is the unit tests' to cross).
struct FileShape {
    enum class Kind { Bytes, Sized, Fifo } kind = Kind::Bytes;
    qint64 size = 0;
    QByteArray bytes;
};

FileShape fileShape(QByteArrayView input)
{
    FileShape shape { FileShape::Kind::Bytes, 0, input.toByteArray() };
    const qsizetype end = input.indexOf('\n');
    if (end < 0)
        return shape;
    const QByteArrayView head = input.first(end);
    if (head == "#fifo") {
        shape.kind = FileShape::Kind::Fifo;
        shape.bytes.clear();
    } else if (head.startsWith("#size ")) {
        bool ok = false;
        const qint64 size = head.sliced(6).toLongLong(&ok);
        // Up to twice the bound: enough to cross it, and no more room.
        if (!ok || size < 0 || size > 2 * kLargestRecoveryFile)
            return shape;
        shape.kind = FileShape::Kind::Sized;
        shape.bytes = input.sliced(end + 1).toByteArray();
        shape.size = std::max<qint64>(size <= kLargestRecoveryFile ? std::min(size, kLargestReadWhole) : size,
            shape.bytes.size());
    }
    return shape;
}

// The reader, given the input as a file of its shape, refuses what is no
// regular file or is larger than the bound without reading it, and reads
// anything else as the same bytes parse.
QString checkRecoveryFileShape(QByteArrayView input)
{
    const FileShape shape = fileShape(input);
    const QString path = QDir(scratchFolder()).filePath(QStringLiteral("shaped.json"));
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    QByteArray content = shape.bytes;
    if (shape.kind == FileShape::Kind::Fifo) {
        if (::mkfifo(name.constData(), 0600) != 0)
            return {};
    } else {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return {};
        const bool made = ::write(fd, content.constData(), size_t(content.size())) == content.size()
            && (shape.kind != FileShape::Kind::Sized || ::ftruncate(fd, off_t(shape.size)) == 0);
        ::close(fd);
        if (!made)
            return {};
        if (shape.kind == FileShape::Kind::Sized && shape.size <= kLargestRecoveryFile)
            content.append(QByteArray(qsizetype(shape.size - content.size()), '\0'));
    }
    QString problem;
    const std::optional<RecoveryData> read = readRecoveryFile(path, &problem);
    ::unlink(name.constData());
    if (shape.kind == FileShape::Kind::Fifo
        || (shape.kind == FileShape::Kind::Sized && shape.size > kLargestRecoveryFile)) {
        if (read || problem.isEmpty())
            return QStringLiteral("a pipe or a file over the size bound was not refused as damaged");
        return {};
    }
    QString parsedProblem;
    const std::optional<RecoveryData> parsed = parseRecoveryData(content, &parsedProblem);
    if (read.has_value() != parsed.has_value() || problem != parsedProblem)
        return QStringLiteral("the file reads otherwise than its bytes parse");
    return {};
}

bool sameEdit(const RecoveryData::Edit &x, const RecoveryData::Edit &y)
{
    return x.section == y.section && x.index == y.index && x.text == y.text;
}

bool sameData(const RecoveryData &a, const RecoveryData &b)
{
    if (a.languagePath != b.languagePath || a.size != b.size || a.sha256 != b.sha256 || a.codePage != b.codePage
        || a.processId != b.processId || a.edits.size() != b.edits.size() || a.typed.has_value() != b.typed.has_value())
        return false;
    for (qsizetype i = 0; i < a.edits.size(); ++i) {
        if (!sameEdit(a.edits[i], b.edits[i]))
            return false;
    }
    return (!a.typed || sameEdit(*a.typed, *b.typed)) && a.notes == b.notes;
}

bool wellFormed(const RecoveryData &data)
{
    if (!data.languagePath.isValidUtf16())
        return false;
    for (const RecoveryData::Edit &edit : data.edits)
        if (!edit.text.isValidUtf16())
            return false;
    return !data.typed || data.typed->text.isValidUtf16();
}

// A file that is not recovery data is refused as a whole. Recovery data read
// names a file; the offer that shows it can be made and names it (on one
// line, as shownPath shows a name); restored into a
// document, every edit of an entry the document has is taken, the last
// edit of an entry is its text and the entries they change are counted,
// while edits of other entries and the text being typed are passed over;
// and data read writes as a recovery file that reads back the same, the
// text being typed included.
QString checkRecovery(QByteArrayView input)
{
    if (const QString failure = checkRecoveryFileShape(input); !failure.isEmpty())
        return failure;
    const std::optional<RecoveryData> data = parseRecoveryData(input.toByteArray());
    if (!data)
        return {};
    if (data->languagePath.isEmpty())
        return QStringLiteral("recovery data without a file was read");
    for (bool fits : { true, false })
        if (!recoveryOfferText(*data, fits).contains(shownPath(QDir::toNativeSeparators(data->languagePath))))
            return QStringLiteral("the offer does not name the file");

    LanguageDocument document;
    document.setLoaded(builtInRecord(), QStringLiteral("/nonexistent/de.lng"), *CodePage::fromNumber(kWestern));
    // An entry counts as restored when its text ends otherwise than the
    // document had it: edits that leave it as it is, or change it and change
    // it back, are no change.
    QHash<QPair<int, int>, QString> last;
    for (const RecoveryData::Edit &edit : data->edits) {
        if (document.hasEntry(edit.section, edit.index))
            last.insert({ int(edit.section), edit.index }, edit.text);
    }
    int applicable = 0;
    for (auto it = last.cbegin(); it != last.cend(); ++it)
        applicable += it.value() != document.text(Section(it.key().first), it.key().second) ? 1 : 0;
    int restored = 0;
    try {
        restored = applyRecovery(document, *data);
    } catch (const LanguageError &error) {
        return QStringLiteral("restoring the edits failed: %1").arg(error.message());
    }
    if (restored != applicable)
        return QStringLiteral("%1 of %2 entries that the edits change were counted as restored")
            .arg(restored)
            .arg(applicable);
    for (auto it = last.cbegin(); it != last.cend(); ++it)
        if (document.text(Section(it.key().first), it.key().second) != it.value())
            return QStringLiteral("a restored entry does not hold its last kept text");

    // Texts that are not well-formed UTF-16 (a lone surrogate written as
    // "\ud800") cannot be written as UTF-8, so they do not come back as they
    // were; the rest must.
    if (!wellFormed(*data))
        return {};
    std::optional<RecoveryData> back;
    try {
        writeRecoveryFile(scratchFile(), *data);
        back = readRecoveryFile(scratchFile());
    } catch (const LanguageError &error) {
        return QStringLiteral("recovery data read could not be written: %1").arg(error.message());
    }
    if (!back || !sameData(*data, *back))
        return QStringLiteral("recovery data written reads back otherwise");
    return {};
}

void prepareRecovery()
{
    prepareCodePages();
    builtInRecord();
    scratchFolder();
}

} // namespace

const FuzzTarget &recoveryTarget()
{
    static const FuzzTarget target { "recovery", recoverySeeds, prepareRecovery, checkRecovery };
    return target;
}

} // namespace orva::fuzz
