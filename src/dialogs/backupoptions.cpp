/*
 * Ties the stored backup choice to the widgets that show it. The constructor fills the radio
 * buttons and the spin box from chosenBackupPolicy(), policy() turns the widgets back into a
 * BackupPolicy, and accept() hands that to chooseBackupPolicy(). Until OK is pressed nothing is
 * written, so Cancel leaves the stored choice as it was.
 */
#include "backupoptions.h"

#include "settings/editorsettings.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace orva {

// Only puts the path together; the folder is not created here. Qt derives AppDataLocation from the
// application's and organization's names, so both must be set before the first call.
QString backupFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backups");
}

BackupPolicy chosenBackupPolicy()
{
    // ownFolder is worked out from the mode on every read, so callers should get the policy here
    // rather than from EditorSettings directly.
    BackupPolicy policy = EditorSettings().backupPolicy(backupFolder());
    // The editor's own folder, kept for the translator alone.
    policy.ownFolder = policy.mode == BackupPolicy::Mode::Dated;
    return policy;
}

void chooseBackupPolicy(const BackupPolicy &policy)
{
    EditorSettings().setBackupPolicy(policy);
}

OptionsDialog::OptionsDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("optionsDialog"));
    setWindowTitle(QStringLiteral("Options"));
    auto *group = new QGroupBox(QStringLiteral("Before a save replaces a file, keep its earlier version"), this);
    m_beside = new QRadioButton(QStringLiteral("&Beside the file, its name followed by ~ (de.lng~)"), group);
    m_beside->setObjectName(QStringLiteral("backupBeside"));
    // Both radio buttons have the group box as parent, which is what makes them exclude each
    // other.
    m_dated = new QRadioButton(QStringLiteral("As &dated versions in the backup folder"), group);
    m_dated->setObjectName(QStringLiteral("backupDated"));
    m_keep = new QSpinBox(group);
    m_keep->setObjectName(QStringLiteral("backupKeep"));
    // Set before the value below, since a spin box clamps values to its range. At least one
    // version is kept.
    m_keep->setRange(1, EditorSettings::kMostBackupsKept);
    // A long path breaks after a separator, never inside a folder's name:
    // each separator is followed by a zero-width space, which is shown but
    // must not be copied, so Copy copies the path itself.
    const QString path = QDir::toNativeSeparators(backupFolder());
    QString shown = path;
    shown.replace(QDir::separator(), QString(QDir::separator()) + QChar(0x200B));
    auto *folder = new QLabel(shown, group);
    folder->setObjectName(QStringLiteral("lblBackupFolder"));
    folder->setTextFormat(Qt::PlainText);
    folder->setWordWrap(true);
    folder->setToolTip(path);
    auto *copy = new QAction(QStringLiteral("&Copy"), folder);
    copy->setObjectName(QStringLiteral("actCopyBackupFolder"));
    // The path is captured by value because the action outlives this constructor.
    connect(copy, &QAction::triggered, this, [path] { QGuiApplication::clipboard()->setText(path); });
    folder->addAction(copy);
    folder->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *dated = new QFormLayout;
    dated->setContentsMargins(24, 0, 0, 0);
    dated->addRow(QStringLiteral("&Versions kept of each file:"), m_keep);
    dated->addRow(QStringLiteral("Backup folder:"), folder);
    auto *choices = new QVBoxLayout(group);
    choices->addWidget(m_beside);
    choices->addWidget(m_dated);
    choices->addLayout(dated);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    const BackupPolicy now = chosenBackupPolicy();
    const bool isDated = now.mode == BackupPolicy::Mode::Dated;
    (isDated ? m_dated : m_beside)->setChecked(true);
    // Beside the file there is no count to show, so the box offers the default for a switch to
    // dated versions.
    m_keep->setValue(isDated ? now.keep : EditorSettings::kDefaultBackupsKept);
    // Set by hand: the connection below reports later changes only, not the state the dialog opens
    // with.
    m_keep->setEnabled(isDated);
    connect(m_dated, &QRadioButton::toggled, m_keep, &QWidget::setEnabled);
}

BackupPolicy OptionsDialog::policy() const
{
    return m_dated->isChecked() ? BackupPolicy::dated(backupFolder(), m_keep->value()) : BackupPolicy::beside();
}

void OptionsDialog::accept()
{
    // Stored before the dialog closes, so that whoever waits for its result already reads the new
    // policy.
    chooseBackupPolicy(policy());
    QDialog::accept();
}

} // namespace orva
