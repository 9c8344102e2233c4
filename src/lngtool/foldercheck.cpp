#include "foldercheck.h"

#include "checkreport.h"

#include "language/standardtext.h"
#include "languageset/accesskeyconflict.h"
#include "languageset/samelanguage.h"
#include "languageset/textwidths.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTextStream>

#include "toolfiles.h"

#include <algorithm>

namespace orva {

ToolFolder readToolFolder(const QString &folder, const QString &file, const LanguageRecord &record, QTextStream &err)
{
    ToolFolder found;
    found.folder = QDir(folder.isEmpty() ? QFileInfo(file).absolutePath() : folder).absolutePath();
    const QFileInfo place(found.folder);
    if (!place.isDir())
        fail(QStringLiteral("%1: no such folder").arg(found.folder));
    // The files the editor's Languages panel lists for the same folder.
    const QString own = QFileInfo(file).absoluteFilePath();
    const QFileInfoList files
        = QDir(found.folder)
              .entryInfoList({ QStringLiteral("*.lng"), QStringLiteral("*.LNG") },
                  QDir::Files | QDir::Readable | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    QStringList seen;
    for (const QFileInfo &info : files) {
        const QString path = info.absoluteFilePath();
        if (path == own || seen.contains(path))
            continue;
        seen.append(path);
        found.members.append(readSetMember(path, std::nullopt));
    }
    // FILE stands for its language; a file of a language counted already
    // (an older release of FILE's, say) counts once with it.
    QList<const LanguageRecord *> records { &record };
    for (const SetMember &member : std::as_const(found.members))
        records.append(member.record ? &*member.record : nullptr);
    const QList<SameLanguage> same = findSameLanguages(records, standardRecord());
    for (qsizetype i = 0; i < found.members.size(); ++i) {
        const SetMember &member = found.members[i];
        if (!member.record) {
            err << QStringLiteral("lngtool: note: %1 does not read (%2); it takes no part\n")
                       .arg(member.path, member.error);
            continue;
        }
        const int as = same[i + 1].as;
        if (as >= 0) {
            err << QStringLiteral("lngtool: note: %1 is the same language as %2; it counts once with it\n")
                       .arg(member.path, as == 0 ? file : found.members[as - 1].path);
            continue;
        }
        found.compared.append(&*member.record);
        found.comparedNames.append(QFileInfo(member.path).fileName());
    }
    return found;
}

void addFindings(CheckReport &report, const QList<Finding> &findings)
{
    mergeFindings(report, findings);
    for (const Finding &finding : findings)
        report.checks.warnings += finding.warning ? 1 : 0;
}

void addAccessKeyFindings(CheckReport &report, const LanguageRecord &record, const LanguageRecord &standard,
    const ToolFolder &folder, QTextStream &err)
{
    AccessKeyGroups groups = readAccessKeyGroups(folder.folder);
    for (const QString &problem : std::as_const(groups.problems))
        err << QStringLiteral("lngtool: warning: %1: %2\n").arg(folder.folder, problem);
    const int named = int(groups.groups.size());
    const bool read = groups.read;
    const AccessKeyEvidence evidence(standard, folder.compared, std::move(groups));
    // What the judgement rests on, so that no conflict found or none is a
    // surprise.
    err << QStringLiteral("lngtool: note: access keys judged from %1 other %2 in %3%4\n")
               .arg(evidence.languages())
               .arg(evidence.languages() == 1 ? QStringLiteral("language") : QStringLiteral("languages"))
               .arg(folder.folder)
               .arg(read ? QStringLiteral(" and %1 %2 of %3")
                               .arg(named)
                               .arg(named == 1 ? QStringLiteral("group") : QStringLiteral("groups"))
                               .arg(kAccessKeyGroupsFile)
                         : QString());
    addFindings(report, conflictFindings(findAccessKeyConflicts(evidence, record)));
}

void addWidthFindings(CheckReport &report, const LanguageRecord &record, const LanguageRecord &standard,
    const ToolFolder &folder, int tolerancePercent, QTextStream &err)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        fail(QStringLiteral("--widths needs Qt's GUI library to measure texts, and it did not start"));
    const QFont font = gridFont();
    const QFontInfo face(font);
    err << QStringLiteral("lngtool: note: widths measured in %1 %2 pt (the grid's %3) against %4 other %5 in %6\n")
               .arg(face.family())
               .arg(font.pointSizeF())
               .arg(font.family())
               .arg(folder.compared.size())
               .arg(folder.compared.size() == 1 ? QStringLiteral("language") : QStringLiteral("languages"))
               .arg(folder.folder);
    const WidthRooms rooms(font, standard, folder.compared, folder.comparedNames);
    addFindings(report, findWidths(rooms, record, tolerancePercent));
}

} // namespace orva
