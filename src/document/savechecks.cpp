#include "savechecks.h"
#include "gridorder/gridorder.h"

#include <QStringList>

namespace orva {

LossyEntries lossyEntries(const LanguageRecord &record, const CodePage &codePage)
{
    LossyEntries lossy;
    lossy.version = !codePage.canEncode(record.version());
    QString text; // one buffer for every text read
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i) {
            // A text still as read in this code page writes back whole.
            if (!record.storedText(section, i, codePage).isEmpty())
                continue;
            record.readEntry(section, i, text);
            if (!codePage.canEncode(text))
                lossy.entries.append({ section, i });
        }
    }
    return lossy;
}

// A line per section in the grid's order: "Messages 3, Messages 7".
QString lossyQuestion(const LossyEntries &lossy, int codePageNumber)
{
    QStringList lines;
    lines.append(
        QStringLiteral("Code page %1 cannot hold some of the characters of these entries:").arg(codePageNumber));
    if (lossy.version)
        lines.append(QStringLiteral("the version text"));
    for (Section section : columnOrder()) {
        QStringList names;
        for (const EntryRef &entry : lossy.entries) {
            if (entry.section == section)
                names.append(entryDisplayName(entry));
        }
        if (!names.isEmpty())
            lines.append(names.join(QStringLiteral(", ")));
    }
    lines.append(QStringLiteral("Save them with \"?\" in place of those characters?"));
    return lines.join(QStringLiteral("\r\n"));
}


} // namespace orva
