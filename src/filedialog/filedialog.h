#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace orva {

// Flags of the open and save dialogs, with the values the callers pass.
inline constexpr quint32 OFN_READONLY = 0x1;
inline constexpr quint32 OFN_OVERWRITEPROMPT = 0x2;
inline constexpr quint32 OFN_HIDEREADONLY = 0x4;

// Appends one pair to a filter list: the description, a NUL, the pattern(s)
// separated by ";", a NUL.
QString BuildFilter(const QString &Filter, const QString &Description, const QString &Pattern = QStringLiteral("*.*"));

// The characters before the first NUL, or the whole text when it holds none.
QString TrimAtNull(QString Text);

// Shows the open dialog (ShowOpen true) or the save dialog, modal to
// OwnerWindow (the active window when null), and returns the chosen full path
// or an empty string when nothing was chosen. Filter is a list built by
// BuildFilter, FilterIndex counts from 1, an empty InitialDir means the
// current directory. OFN_OVERWRITEPROMPT makes the save dialog ask before an
// existing file is replaced; with a DefaultExt, the file it asks about is
// the one the name stands for once the extension is appended (writtenName). After a successful dialog *Flags, when
// given, receives the flags as the dialog left them; on cancel it is untouched.
QString ShowFileDialog(quint32 *Flags = nullptr, const QString &InitialDir = {}, const QString &Filter = {},
    int FilterIndex = 1, const QString &DefaultExt = {}, const QString &FileName = {}, const QString &DialogTitle = {},
    QWidget *OwnerWindow = nullptr, bool ShowOpen = true);

// The file a save writes for the chosen name: the name itself when it ends
// with "." and the extension in any letter case, else the name with them
// appended.
QString writtenName(const QString &chosen, const QString &extension);

// The pairs of a filter list as Qt's name filters, "Description (pattern pattern)".
QStringList nameFiltersFromList(const QString &Filter);

} // namespace orva
