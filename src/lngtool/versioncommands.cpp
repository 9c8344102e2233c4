#include "versioncommands.h"

#include "lngtool.h"
#include "toolfiles.h"

#include "language/atomicfile.h"
#include "language/codepagedetector.h"
#include "language/entrynotes.h"
#include "language/languagefile.h"
#include "language/merge.h"
#include "language/nativepath.h"
#include "language/versions.h"
#include "language/worddiff.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTextStream>

#include <array>

namespace orva {

namespace {

const QString kMerge = QStringLiteral("merge");
const QString kDiff = QStringLiteral("diff");
const QString kGitSetup = QStringLiteral("git-setup");

// One version as read: its bytes, its record, and what followed the record.
struct Version {
    QString path;
    QByteArray bytes;
    LanguageRecord record;
};

// The code page the versions are read in: the one given, else the one their
// texts look like. Versions whose texts look like different code pages are
// of different languages, and a merge of them is refused.
CodePage commonCodePage(std::array<Version, 3> &versions, const std::optional<CodePage> &given)
{
    const CodePage first = given.value_or(CodePage::forSystemLocale());
    for (Version &version : versions)
        version.record = recordFromBytes(version.path, version.bytes, first);
    CodePage chosen = first;
    if (!given) {
        const Version *suggesting = nullptr;
        for (const Version &version : versions) {
            const std::optional<CodePage> suggested = suggestCodePage(version.record, first);
            if (!suggested)
                continue;
            if (suggesting && suggested->number() != chosen.number())
                fail(QStringLiteral("%1 reads as code page %2 and %3 as code page %4: versions of different "
                                    "languages do not merge")
                         .arg(shownPath(suggesting->path))
                         .arg(chosen.number())
                         .arg(shownPath(version.path))
                         .arg(suggested->number()));
            suggesting = &version;
            chosen = *suggested;
        }
        if (chosen.number() != first.number())
            for (Version &version : versions)
                version.record = recordFromBytes(version.path, version.bytes, chosen);
    }
    // A version that reads plainly wrong in the page chosen is of another language.
    for (const Version &version : versions)
        if (const std::optional<CodePage> other = suggestCodePage(version.record, chosen))
            fail(QStringLiteral("%1 reads as code page %2, the other versions as code page %3: versions of "
                                "different languages do not merge")
                     .arg(shownPath(version.path))
                     .arg(other->number())
                     .arg(chosen.number()));
    return chosen;
}

void refuseOptions(const QCommandLineParser &parser, const QString &command, const QStringList &taken)
{
    static const QStringList all = { QStringLiteral("o"), QStringLiteral("into"), QStringLiteral("language"),
        QStringLiteral("all"), QStringLiteral("fuzzy"), QStringLiteral("force"), QStringLiteral("no-backup"),
        QStringLiteral("format"), QStringLiteral("codepage"), QStringLiteral("notes-of") };
    for (const QString &name : all) {
        if (!parser.isSet(name))
            continue;
        const QString shown = name.size() == 1 ? QStringLiteral("-") + name : QStringLiteral("--") + name;
        if (!taken.contains(name))
            fail(QStringLiteral("%1 does not go with %2").arg(shown, command));
        if (parser.values(name).size() > 1)
            fail(QStringLiteral("%1 is given more than once").arg(shown));
    }
}

int merge(const QStringList &files, const QCommandLineParser &parser, const std::optional<CodePage> &codePage,
    QTextStream &err)
{
    std::array<Version, 3> versions;
    for (int i = 0; i < 3; ++i) {
        versions[i].path = files[i];
        versions[i].bytes = readRecordBytes(files[i]);
    }
    const CodePage chosen = commonCodePage(versions, codePage);
    for (Version &version : versions) {
        // Load leaves them out, and so does the merge: said, so that
        // nothing is lost unseen.
        const EntriesBeyondEditor beyond = entriesBeyondEditor(version.record);
        if (!beyond.isEmpty())
            err << QStringLiteral("lngtool: warning: %1: %2\n").arg(shownPath(version.path), beyond.message());
        upgradeAsLoadDoes(version.record, version.path);
    }
    const Version &mine = versions[1];
    const QByteArray after = bytesAfterRecord(mine.bytes).toByteArray();

    MergedVersions merged;
    try {
        merged = mergeVersions(versions[0].record, mine.record, versions[2].record);
    } catch (const LanguageError &error) {
        fail(QStringLiteral("cannot merge %1, %2 and %3: %4").arg(shownPath(files[0]), shownPath(files[1]), shownPath(files[2]), error.message()));
    }
    const QString out = parser.isSet(QStringLiteral("o")) ? parser.value(QStringLiteral("o")) : mine.path;

    // The notes files beside the versions merge too, and keep the conflicts
    // with both texts for the editor. git hands the driver temporary files
    // with none beside them: --notes-of names the file whose notes stand
    // for mine's and take the result. One that does not read stops the
    // merge before anything is written, so that no notes are lost.
    const QString notesOf
        = parser.isSet(QStringLiteral("notes-of")) ? parser.value(QStringLiteral("notes-of")) : QString();
    std::array<NotesFileRead, 3> notes;
    bool anyNotes = !notesOf.isEmpty();
    for (int i = 0; i < 3; ++i) {
        const QString path = i == 1 && !notesOf.isEmpty() ? notesOf : versions[i].path;
        notes[i] = readNotesFile(path, &mine.record);
        if (!notes[i].problem.isEmpty())
            fail(QStringLiteral("cannot merge the notes: %1: %2").arg(shownPath(notes[i].path), notes[i].problem));
        anyNotes = anyNotes || notes[i].exists;
    }
    const QString notesBeside = notesOf.isEmpty() ? out : notesOf;

    const int otherNames = otherNamesOf(out);
    const LossyEntries lossy = writeLanguageFile(out, merged.record, chosen, nullptr, backupFor(parser), after);
    warnOfSplitLinks(err, out, otherNames);
    warnAboutLossyEntries(err, out, lossy, chosen);
    // After the language file, by the same safe write, as Save does.
    if (anyNotes) {
        const LanguageNotes mergedNotes = mergeNotes(notes[0].notes, notes[1].notes, notes[2].notes, merged.conflicts);
        if (mergedNotes != notes[1].notes || notesPathFor(notesBeside) != notes[1].path) {
            try {
                writeNotesFile(notesBeside, mergedNotes, backupFor(parser));
            } catch (const LanguageError &error) {
                err << QStringLiteral("lngtool: %1 is written, its notes are not: %2\n")
                           .arg(shownPath(out), error.message());
                return kLngtoolError;
            }
        }
    }
    for (const MergeConflict &conflict : merged.conflicts)
        err << QStringLiteral("%1: both changed it: mine \"%2\", theirs \"%3\"\n")
                   .arg(entryDisplayName(conflict.entry), oneLineText(conflict.mine, true),
                       oneLineText(conflict.theirs, true));
    return merged.conflicts.isEmpty() ? kLngtoolOk : kLngtoolFindings;
}

// One version for diff, read as status reads a file: in the code page
// given, else in the one its texts look like.
LanguageRecord diffVersion(const QString &path, const std::optional<CodePage> &codePage)
{
    const QByteArray bytes = readRecordBytes(path);
    const CodePage fallback = codePage.value_or(CodePage::forSystemLocale());
    LanguageRecord record = recordFromBytes(path, bytes, fallback);
    if (!codePage)
        if (const std::optional<CodePage> suggested = suggestCodePage(record, fallback))
            record = recordFromBytes(path, bytes, *suggested);
    upgradeAsLoadDoes(record, path);
    return record;
}

int diff(const QStringList &files, const QCommandLineParser &parser, const std::optional<CodePage> &codePage,
    QTextStream &out)
{
    const QString format
        = parser.isSet(QStringLiteral("format")) ? parser.value(QStringLiteral("format")) : QStringLiteral("text");
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        fail(QStringLiteral("unknown format \"%1\" (use text or json)").arg(format));
    const LanguageRecord a = diffVersion(files[0], codePage);
    const LanguageRecord b = diffVersion(files[1], codePage);
    const QList<VersionDifference> differences = versionDifferences(a, b);
    if (format == QLatin1String("text")) {
        for (const VersionDifference &difference : differences)
            out << entryDisplayName(difference.entry) << QStringLiteral(": ")
                << oneLineText(wordDiffText(wordDiff(difference.a, difference.b))) << '\n';
    } else {
        QJsonArray list;
        for (const VersionDifference &difference : differences)
            list.append(QJsonObject { { QStringLiteral("section"), sectionName(difference.entry.section) },
                { QStringLiteral("index"), difference.entry.index }, { QStringLiteral("a"), difference.a },
                { QStringLiteral("b"), difference.b } });
        const QJsonObject top { { QStringLiteral("a"), files[0] }, { QStringLiteral("b"), files[1] },
            { QStringLiteral("differences"), list } };
        out << QString::fromUtf8(QJsonDocument(top).toJson(QJsonDocument::Compact)) << '\n';
    }
    return differences.isEmpty() ? kLngtoolOk : kLngtoolFindings;
}

// git run with its arguments as a list, never through a shell; a git that
// does not start or that fails is a failure with what git said.
QString git(const QStringList &arguments, const QString &folder, const QString &whenFailed)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"), arguments);
    if (!process.waitForStarted(-1))
        fail(QStringLiteral("cannot run git: %1 (the Debian package git installs it)").arg(process.errorString()));
    process.closeWriteChannel();
    if (!process.waitForFinished(-1))
        fail(QStringLiteral("git did not finish: %1").arg(process.errorString()));
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        fail(said.isEmpty() ? whenFailed : QStringLiteral("%1 (git: %2)").arg(whenFailed, said.section(u'\n', 0, 0)));
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

int gitSetup(QTextStream &out)
{
    const QString here = QDir::currentPath();
    const QString top = git({ QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel") }, here,
        QStringLiteral("%1 is not inside a git repository; run git-setup in the repository whose language files "
                       "git should merge")
            .arg(here));
    if (top.isEmpty())
        fail(QStringLiteral("%1 is inside a git repository without a working tree; run git-setup in one that has "
                            "its files")
                 .arg(here));

    const QString attributesPath = QDir(top).filePath(QStringLiteral(".gitattributes"));
    QByteArray attributes;
    if (QFileInfo::exists(attributesPath))
        attributes = readToolInput(attributesPath);
    const QByteArray line = gitAttributesLine().toUtf8();
    bool present = false;
    for (const QByteArray &existing : attributes.split('\n'))
        present = present || existing.trimmed() == line;
    if (!present) {
        if (!attributes.isEmpty() && !attributes.endsWith('\n'))
            attributes += '\n';
        writeFileAtomically(attributesPath, attributes + line + '\n');
    }
    for (const auto &[name, value] : gitConfigEntries())
        git({ QStringLiteral("config"), name, value }, top, QStringLiteral("cannot set git config %1").arg(name));

    out << (present ? QStringLiteral("%1 has \"%2\" already\n") : QStringLiteral("%1: added \"%2\"\n"))
               .arg(attributesPath, gitAttributesLine());
    for (const auto &[name, value] : gitConfigEntries())
        out << QStringLiteral("git config %1 \"%2\"\n").arg(name, value);
    return kLngtoolOk;
}

} // namespace

bool isVersionCommand(const QString &name)
{
    return name == kMerge || name == kDiff || name == kGitSetup;
}

QString gitAttributesLine()
{
    return QStringLiteral("*.lng merge=orva diff=orva");
}

QList<std::pair<QString, QString>> gitConfigEntries()
{
    // git keeps every side of a merge itself: a backup beside the temporary
    // file it hands the driver would only be litter in the working tree.
    return {
        { QStringLiteral("merge.orva.name"), QStringLiteral("ORVA language files, entry by entry (lngtool merge)") },
        { QStringLiteral("merge.orva.driver"), QStringLiteral("lngtool merge --no-backup --notes-of %P %O %A %B") },
        { QStringLiteral("diff.orva.textconv"), QStringLiteral("lngtool dump") },
    };
}

int runVersionCommand(const QString &command, const QStringList &files, const QCommandLineParser &parser,
    const std::optional<CodePage> &codePage, QTextStream &out, QTextStream &err)
{
    if (command == kMerge) {
        refuseOptions(parser, command,
            { QStringLiteral("o"), QStringLiteral("codepage"), QStringLiteral("no-backup"),
                QStringLiteral("notes-of") });
        return merge(files, parser, codePage, err);
    }
    if (command == kDiff) {
        refuseOptions(parser, command, { QStringLiteral("format"), QStringLiteral("codepage") });
        return diff(files, parser, codePage, out);
    }
    refuseOptions(parser, command, {});
    return gitSetup(out);
}

} // namespace orva
