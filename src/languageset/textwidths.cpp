#include "textwidths.h"

#include "language/accesskey.h"
#include "language/translated.h"

#include <algorithm>
#include <cmath>

namespace orva {

namespace {

constexpr char kGridFontFamily[] = "MS Sans Serif";
constexpr double kGridFontPoints = 10;

} // namespace

QFont gridFont()
{
    QFont font(QString::fromLatin1(kGridFontFamily));
    font.setPointSizeF(kGridFontPoints);
    return font;
}

int shownTextWidth(const QFontMetrics &metrics, QStringView text)
{
    const QString shown = shownText(text);
    int widest = 0;
    for (QStringView line : QStringView(shown).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
    }
    return widest;
}

WidthRooms::WidthRooms(const QFont &font, const LanguageRecord &standard, const QList<const LanguageRecord *> &others,
    const QStringList &names)
    : m_metrics(font)
{
    QString text; // one buffer for every text read
    for (Section section : recordOrder()) {
        std::vector<WidthRoom> &rooms = m_rooms[int(section)];
        rooms.assign(standard.entryCount(section), WidthRoom { -1, {} });
        for (int i = 0; i < standard.entryCount(section); ++i) {
            const std::optional<QString> english = standardTextOf(standard, { section, i });
            if (!isToTranslate(english))
                continue;
            rooms[i] = { widthOf(*english), {} };
            for (qsizetype member = 0; member < others.size(); ++member) {
                const LanguageRecord *other = others[member];
                if (!other || i >= other->entryCount(section))
                    continue;
                other->readEntry(section, i, text);
                const int width = widthOf(text);
                if (width > rooms[i].width)
                    rooms[i] = { width, names.value(member) };
            }
        }
    }
}

std::optional<WidthRoom> WidthRooms::roomOf(const EntryRef &entry) const
{
    const std::vector<WidthRoom> &rooms = m_rooms[int(entry.section)];
    if (entry.index < 0 || entry.index >= int(rooms.size()) || rooms[entry.index].width < 0)
        return std::nullopt;
    return rooms[entry.index];
}

std::optional<TextFit> fitOf(const WidthRooms &rooms, const EntryRef &entry, QStringView text)
{
    const std::optional<WidthRoom> room = rooms.roomOf(entry);
    if (!room)
        return std::nullopt;
    return TextFit { rooms.widthOf(text), *room };
}

QString widthMessage(const EntryRef &entry, const WidthRoom &room, int width, int tolerancePercent)
{
    // Wider by more than the tolerance; a room of nothing holds nothing.
    if (qint64(width) * 100 <= qint64(room.width) * (100 + tolerancePercent))
        return {};
    const QString wider = room.width > 0
        ? QStringLiteral("%1 %").arg(std::lround(double(width - room.width) * 100 / room.width))
        : QStringLiteral("much");
    const QString widest = room.from.isEmpty() ? QStringLiteral("the standard English")
                                               : QStringLiteral("the widest other language, %1").arg(room.from);
    return QStringLiteral("%1 is %2 wider than %3: %4 px here %5 px")
        .arg(entryDisplayName(entry), wider, widest)
        .arg(room.width)
        .arg(width);
}

QList<Finding> findWidths(const WidthRooms &rooms, const LanguageRecord &texts, int tolerancePercent)
{
    QList<Finding> findings;
    QString text;
    for (Section section : recordOrder()) {
        for (int i = 0; i < texts.entryCount(section); ++i) {
            const EntryRef entry { section, i };
            const std::optional<WidthRoom> room = rooms.roomOf(entry);
            if (!room)
                continue;
            texts.readEntry(section, i, text);
            QString message = widthMessage(entry, *room, rooms.widthOf(text), tolerancePercent);
            if (!message.isNull())
                findings.append({ entry, QString(kCheckWidth), std::move(message), true });
        }
    }
    return findings;
}

} // namespace orva
