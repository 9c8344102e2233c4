#pragma once

#include "language/backup.h"

#include <QDialog>

class QRadioButton;
class QSpinBox;

namespace orva {

// Where saves keep the earlier version of a file: the choice made in
// Tools > Options..., kept across runs; one backup beside the file until
// another is chosen.
BackupPolicy chosenBackupPolicy();
void chooseBackupPolicy(const BackupPolicy &policy);
// The folder dated versions go to, under the editor's data folder.
QString backupFolder();

// Tools > Options...: how saves keep the earlier version of a file.
class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit OptionsDialog(QWidget *parent = nullptr);

    // The policy as shown; accept() stores it.
    BackupPolicy policy() const;
    void accept() override;

private:
    QRadioButton *m_beside = nullptr;
    QRadioButton *m_dated = nullptr;
    QSpinBox *m_keep = nullptr;
};

} // namespace orva
