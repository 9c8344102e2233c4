#pragma once

#include "language/codepage.h"
#include "setmember.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <map>

namespace orva {

// The other language files of a folder, as the editor shows them beside the
// open file: every *.lng there but the open one, each read once in the code
// page its bytes suggest and read again only when it changes on disk. A file
// that does not read stays listed with its reason.
class LanguageFolder : public QObject {
    Q_OBJECT

public:
    explicit LanguageFolder(QObject *parent = nullptr);

    // The folder and the file of it that is open, which is left out. An
    // empty folder lists nothing.
    void setFolder(const QString &folder, const QString &openFile = {});
    const QString &folder() const { return m_folder; }
    // The page a file is read in when its bytes suggest none.
    void setFallbackCodePage(const CodePage &codePage);

    // The files by name, each read if it is new or changed since it was read.
    const QList<SetMember> &members();
    // How many files were read from disk so far: a file read once and not
    // changed since is not read again.
    int readings() const { return m_readings; }

Q_SIGNALS:
    // A file of the folder came, went or changed: members() reads it anew.
    void changed();

private:
    struct Reading {
        SetMember member;
        qint64 size;
        QDateTime modified;
        int fallback;
    };
    void watchFolder();
    void folderChanged();

    QString m_folder;
    QString m_openFile;
    CodePage m_fallback;
    std::map<QString, Reading> m_byPath;
    QList<SetMember> m_members;
    bool m_stale = true;
    int m_readings = 0;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};

} // namespace orva
