/*
 * Holds a second language file in memory and answers for its texts by section and index, as plain
 * text or as tooltip HTML; the loaded flag gates both lookups.
 */
#include "referencelanguage.h"

#include "language/languagefile.h"

#include <QFileInfo>

namespace orva {

void ReferenceLanguage::load(const QString &path, const CodePage &codePage)
{
    // The file is read into a local, so an exception leaves before any member has changed.
    LanguageRecord record = readLanguageRecord(readLanguageFileBytes(path), codePage);
    m_record = std::move(record);
    m_path = path;
    m_loaded = true;
}

void ReferenceLanguage::clear()
{
    m_loaded = false;
    m_path.clear();
    m_record = {};
}

QString ReferenceLanguage::name() const
{
    return QFileInfo(m_path).fileName();
}

std::optional<QString> ReferenceLanguage::text(Section section, int index) const
{
    if (!m_loaded || index < 0 || index >= m_record.entryCount(section))
        return std::nullopt;
    return m_record.entry(section, index);
}

QString ReferenceLanguage::toolTip(Section section, int index) const
{
    if (!m_loaded)
        return {};
    const std::optional<QString> reference = text(section, index);
    QString shown = reference ? reference->toHtmlEscaped() : QStringLiteral("<i>(no such entry)</i>");
    // Line breaks turn into tags only after the escaping, which would otherwise show the tags as
    // text.
    shown.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    return QStringLiteral("<b>%1</b><br>%2").arg(name().toHtmlEscaped(), shown);
}

} // namespace orva
