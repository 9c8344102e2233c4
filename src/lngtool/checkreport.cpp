#include "checkreport.h"

namespace orva {

namespace {

QString indexRange(int first, int last)
{
    return first == last ? QStringLiteral("entry %1").arg(first)
                         : QStringLiteral("entries %1 to %2").arg(first).arg(last);
}

// What loading the file would do to the section's size.
QString sizeFinding(Section section, int count, int builtIn)
{
    const QString name = sectionName(section);
    if (count == 0)
        return QStringLiteral("%1: no entries; the editor cannot load a file with an empty section").arg(name);
    if (count < builtIn)
        return QStringLiteral("%1: %2 entries where the editor has %3; an upgrade adds %4")
            .arg(name)
            .arg(count)
            .arg(builtIn)
            .arg(indexRange(count, builtIn - 1));
    return QStringLiteral("%1: %2 entries where the editor has %3; an upgrade drops %4")
        .arg(name)
        .arg(count)
        .arg(builtIn)
        .arg(indexRange(builtIn, count - 1));
}

} // namespace

CheckReport checkRecord(const LanguageRecord &record, const LanguageRecord &standard)
{
    CheckReport report;
    QStringList unchanged;
    for (Section section : recordOrder()) {
        const QStringList &texts = record.entries(section);
        const QStringList &standardTexts = standard.entries(section);
        const int count = int(texts.size());
        const int builtIn = int(standardTexts.size());
        if (count != builtIn)
            report.findings.append(sizeFinding(section, count, builtIn));

        int same = 0;
        for (int i = 0; i < std::min(count, builtIn); ++i) {
            if (texts[i] == standardTexts[i])
                ++same;
            else if (standardTexts[i].contains(kPlaceholder) && !texts[i].contains(kPlaceholder))
                report.findings.append(
                    QStringLiteral("%1 %2: the standard text holds the placeholder \"!*!\" but this text does not")
                        .arg(sectionName(section))
                        .arg(i));
        }
        unchanged.append(QStringLiteral("%1 %2/%3").arg(sectionName(section)).arg(same).arg(count));
    }
    report.summary = QStringLiteral("Same as the standard English: ") + unchanged.join(QStringLiteral(", "));
    return report;
}

} // namespace orva
