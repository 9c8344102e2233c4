#pragma once

#include "language/codepage.h"
#include "samelanguage.h"
#include "setmember.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace orva {

// The other language files of a folder, as the editor shows them beside the
// open file: every *.lng there but the open one, each read once in the code
// page its bytes suggest and read again only when it changes on disk. A file
// that does not read stays listed with its reason.
//
// Not every file takes part in the comparison with the open file: the
// translator may leave one out, and a file of a language already there (an
// older release of the open file's, say) counts once with it.
//
// Each file's notes file beside it (FILE.notes) is read with it, and a change
// of it alone reads both again.
//
// The files are read beside the window's thread, one at a time in the order
// of their names: membersSoFar() lists them as they come, members() waits
// for the last. A reading for a folder or a file that was replaced meanwhile
// is never taken, and the folder's end waits only for the file being read.
class LanguageFolder : public QObject {
    Q_OBJECT

public:
    explicit LanguageFolder(QObject *parent = nullptr);
    ~LanguageFolder() override;

    // The folder and the file of it that is open, which is not listed, and
    // the files of it the translator leaves out (setLeftOut). An empty
    // folder lists nothing.
    void setFolder(const QString &folder, const QString &openFile = {}, const QStringList &leftOut = {});
    const QString &folder() const { return m_folder; }
    // The page a file is read in when its bytes suggest none.
    void setFallbackCodePage(const CodePage &codePage);

    // The files by name, each read if it is new or changed since it was read;
    // waits until every file is.
    const QList<SetMember> &members();
    // The same without waiting for more than patience when the folder is
    // listed anew: a file not read yet is there by name, isPending(), with
    // neither record nor error, and memberRead() follows its reading.
    const QList<SetMember> &membersSoFar(QDeadlineTimer patience = QDeadlineTimer(0));
    bool isPending(int member) const;
    // Whether files of the folder are being read.
    bool isReading() const { return bool(m_batch); }

    // How a file is read beside the window's thread (a test may hold it up
    // to look at the window meanwhile): readSetMember in the code page its
    // bytes suggest, by default. It must be safe to call from another thread.
    using Reader = std::function<SetMember(const QString &path, const CodePage &fallback)>;
    void setReader(Reader reader);
    // How many files were read from disk so far: a file read once and not
    // changed since is not read again.
    int readings() const { return m_readings; }

    // The files the translator leaves out of the comparison, by name. They
    // stay listed.
    void setLeftOut(const QStringList &names);
    const QStringList &leftOut() const { return m_leftOut; }

    // The open file's texts and the standard record, which tell whether a
    // file of the folder holds the open file's language. Not owned: they
    // must outlive the folder, and openTextsChanged() follows every change.
    void setOpenTexts(const LanguageRecord *texts, const LanguageRecord *standard);
    void openTextsChanged();

    // How a file of members() takes part in the comparison with the open file.
    static constexpr int kOpenFile = -1;
    struct Part {
        bool leftOut = false;
        // The file holds the language of the open file (kOpenFile) or of an
        // earlier file of members() (its index), which counts for the
        // language in its place; none when it counts for its own.
        std::optional<int> sameLanguageAs;
        Likeness likeness; // with that file
    };
    // One for each of members(), in their order.
    const QList<Part> &parts();
    // Whether the file's texts count in the comparison: it reads, is not
    // left out and is not another file of a language already counted.
    bool isCompared(int member);

Q_SIGNALS:
    // A file of the folder came, went or changed: members() reads it anew.
    void changed();
    // Files read beside the window's thread are in membersSoFar() now; the
    // last time when isReading() is false.
    void memberRead();

public:
    // What a file's notes file beside it was when looked at: a change of it
    // alone reads the file anew, with its notes.
    struct NotesStamp {
        qint64 size = -1; // none
        qint64 modifiedMs = 0;
        bool operator==(const NotesStamp &) const = default;
    };
    static NotesStamp notesStampOf(const QString &path);

private:
    struct Reading {
        SetMember member;
        qint64 size;
        QDateTime modified;
        int fallback;
        NotesStamp notes;
    };
    struct Batch;
    void listFolder();
    void takeArrived();
    void announceArrived();
    void dropBatch();
    void watchFolder();
    void folderChanged();

    QString m_folder;
    QString m_openFile;
    CodePage m_fallback;
    std::map<QString, Reading> m_byPath;
    QList<SetMember> m_members;
    QList<bool> m_pending; // for each of m_members
    bool m_stale = true;
    // The files being read, and whether some were taken that memberRead()
    // has not told of yet.
    std::shared_ptr<Batch> m_batch;
    bool m_unannounced = false;
    Reader m_reader;
    QThreadPool m_pool;
    QStringList m_leftOut;
    const LanguageRecord *m_openTexts = nullptr;
    const LanguageRecord *m_standard = nullptr;
    QList<Part> m_parts;
    bool m_partsStale = true;
    int m_readings = 0;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};

} // namespace orva
