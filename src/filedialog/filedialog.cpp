#include "filedialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace orva {

QString BuildFilter(const QString &Filter, const QString &Description, const QString &Pattern)
{
    return Filter + Description + QChar(u'\0') + Pattern + QChar(u'\0');
}

QString TrimAtNull(QString Text)
{
    const qsizetype nul = Text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        Text.truncate(nul);
    return Text;
}

QStringList nameFiltersFromList(const QString &Filter)
{
    // The list ends at its first empty description, as the platform reads it.
    const QStringList parts = Filter.split(QChar(u'\0'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns.isEmpty() ? QStringLiteral("*") : patterns));
    }
    return filters;
}

QString ShowFileDialog(quint32 *Flags, const QString &InitialDir, const QString &Filter, int FilterIndex,
                       const QString &DefaultExt, const QString &FileName, const QString &DialogTitle,
                       QWidget *OwnerWindow, bool ShowOpen)
{
    const quint32 flags = Flags ? *Flags : 0;
    QWidget *owner = OwnerWindow ? OwnerWindow : QApplication::activeWindow();

    QFileDialog dialog(owner);
    dialog.setObjectName(ShowOpen ? QStringLiteral("openFileDialog") : QStringLiteral("saveFileDialog"));
    // Qt's own dialog looks and behaves the same on every desktop, and the
    // full path typed into its name box is taken as it stands.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(ShowOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(flags & OFN_OVERWRITEPROMPT));
    if (!DialogTitle.isEmpty())
        dialog.setWindowTitle(DialogTitle);
    dialog.setDirectory(InitialDir.isEmpty() ? QDir::currentPath() : InitialDir);

    const QStringList filters = nameFiltersFromList(Filter);
    if (!filters.isEmpty()) {
        // The description already says which files it means; the patterns
        // after it are for the dialog, not for the reader.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(qBound(1, FilterIndex, int(filters.size())) - 1));
    }
    if (!DefaultExt.isEmpty())
        dialog.setDefaultSuffix(DefaultExt);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);

    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return {};
    if (Flags)
        *Flags = flags;
    return TrimAtNull(QDir::toNativeSeparators(chosen.first()));
}

} // namespace orva
