#pragma once

#include "checks/checks.h"
#include "language/languagerecord.h"

#include <QFont>
#include <QFontMetrics>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace orva {

// The name of the check that finds a text wider than the room the other
// languages show it has, as its findings carry it.
inline constexpr QLatin1StringView kCheckWidth("width");
// How much wider than its room a text may be before it is a finding.
inline constexpr int kWidthTolerancePercent = 10;

// The font the grid shows the texts in, by name and size (the window gives
// its grid this font; where the face is missing, font matching picks the
// nearest one, for lngtool as for the grid). Measuring needs a
// QGuiApplication.
QFont gridFont();

// How wide a text is as shown: its access-key mark out, "&&" as one "&",
// each line on its own, the widest line counting.
int shownTextWidth(const QFontMetrics &metrics, QStringView text);

// The room a text of an entry has on screen, judged from the languages: the
// widest of its texts among the standard English and the folder's other
// files, measured in one font.
struct WidthRoom {
    int width = 0;
    // The file whose text sets the room; empty for the standard English.
    QString from;
};

class WidthRooms {
public:
    // others[i] may be null: a file that takes no part; names[i] names it.
    WidthRooms(const QFont &font, const LanguageRecord &standard, const QList<const LanguageRecord *> &others,
        const QStringList &names);

    const QFontMetrics &metrics() const { return m_metrics; }
    // None for an entry without a standard text to translate.
    std::optional<WidthRoom> roomOf(const EntryRef &entry) const;
    int widthOf(QStringView text) const { return shownTextWidth(m_metrics, text); }

private:
    QFontMetrics m_metrics;
    // Per section, each entry's room; a negative width for none.
    std::array<std::vector<WidthRoom>, kSectionCount> m_rooms;
};

// A text against its room, as the edit dialog's fit bar shows it.
struct TextFit {
    int width = 0;
    WidthRoom room;
    // Wider than the room at all.
    bool pastRoom() const { return width > room.width; }
};
std::optional<TextFit> fitOf(const WidthRooms &rooms, const EntryRef &entry, QStringView text);

// "Messages 12 is 23 % wider than the widest other language, fr.lng: 182 px
// here 224 px" when the text is wider than its room by more than the
// tolerance; a null string otherwise.
QString widthMessage(const EntryRef &entry, const WidthRoom &room, int width, int tolerancePercent);

// A finding "width" for every text of the record wider than its room by
// more than the tolerance, in record order.
QList<Finding> findWidths(const WidthRooms &rooms, const LanguageRecord &texts, int tolerancePercent);

} // namespace orva
