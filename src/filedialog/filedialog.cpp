#include "filedialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <memory>

namespace orva {

namespace {

// The save dialog of a program that writes every file with its default
// extension, appending it to a name that ends otherwise ("fr.txt" is written
// as "fr.txt.lng"). Its question before replacing a file names the file that
// will really be written, and comes only when that file exists.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget *owner, const QString &extension)
        : QFileDialog(owner)
        , m_extension(extension)
    {
        setOption(DontConfirmOverwrite);
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty()) {
            const QFileInfo written(writtenName(chosen.first(), m_extension));
            if (written.exists() && !written.isDir()) {
                const auto answer = QMessageBox::question(this, windowTitle(),
                    tr("%1 already exists.\nDo you want to replace it?").arg(written.fileName()),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
                if (answer != QMessageBox::Yes)
                    return;
            }
        }
        QFileDialog::accept();
    }

private:
    QString m_extension;
};

} // namespace

QString writtenName(const QString &chosen, const QString &extension)
{
    const QString suffix = u'.' + extension;
    // "DE.LNG", made on Windows, is the file to replace, not "DE.LNG.lng".
    return chosen.endsWith(suffix, Qt::CaseInsensitive) ? chosen : chosen + suffix;
}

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
    const QString &DefaultExt, const QString &FileName, const QString &DialogTitle, QWidget *OwnerWindow, bool ShowOpen)
{
    const quint32 flags = Flags ? *Flags : 0;
    QWidget *owner = OwnerWindow ? OwnerWindow : QApplication::activeWindow();

    // A save that asks before replacing a file and has a default extension
    // asks about the name the caller writes, which always ends with it.
    const bool confirmWritten = !ShowOpen && (flags & OFN_OVERWRITEPROMPT) && !DefaultExt.isEmpty();
    std::unique_ptr<QFileDialog> created
        = confirmWritten ? std::make_unique<SaveDialog>(owner, DefaultExt) : std::make_unique<QFileDialog>(owner);
    QFileDialog &dialog = *created;
    dialog.setObjectName(ShowOpen ? QStringLiteral("openFileDialog") : QStringLiteral("saveFileDialog"));
    // Qt's own dialog looks and behaves the same on every desktop, and the
    // full path typed into its name box is taken as it stands.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(ShowOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, confirmWritten || !(flags & OFN_OVERWRITEPROMPT));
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
