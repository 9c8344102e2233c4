#pragma once

#include "languageerror.h"
#include "progress.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

#include <sys/statvfs.h>
#include <sys/types.h>

class QSaveFile;

namespace orva {

struct BackupPolicy;

// The system calls that decide whether a save is safe on disk and keeps its
// owner. Tests hand the writer their own to make them fail.
class FileSystemOps {
public:
    virtual ~FileSystemOps() = default;
    virtual int fsync(int fd) const;
    virtual int fchown(int fd, uid_t owner, gid_t group) const;
    // A backup's copy goes out through this: a full disk shows here first.
    virtual ssize_t write(int fd, const void *data, size_t size) const;
    // What is left on the disk, asked when a write elsewhere failed without
    // saying why (a lock file that could not be made).
    virtual int statvfs(const char *path, struct statvfs *info) const;

    static const FileSystemOps &system();
};

// A write that failed because the disk (or the user's share of it) is full.
class DiskFull : public LanguageError {
public:
    explicit DiskFull(const LanguageError &error)
        : LanguageError(error)
    {
    }
};

// Whether the disk that holds the path has no room left for the user.
bool isDiskFull(const QString &path, const FileSystemOps &ops = FileSystemOps::system());

// How many names other than this one the file has (its hard links), as
// stat() counts them through the name's links; 0 for no file. A save
// replaces the file with a new one, which the other names do not lead to:
// they keep the earlier texts, and the one saving should hear of it.
int otherNamesOf(const QString &path);

// Writes the bytes to the named file, replacing it only once they are all
// written and flushed; on failure the earlier file is untouched and the
// LanguageError names the file and the reason. The same rules as the
// language file writer: no NUL in the name, no folder, no read-only file.
// A progress that stops the write (OperationCancelled) leaves the earlier
// file untouched too.
//
// The new file takes the earlier one's owner and group as far as the user
// may give them (root always; others only a group they belong to), and its
// permissions. It is synced to disk before it takes the earlier file's
// place, and the folder after: a failed sync of the file is a failed save
// with the earlier file in place; a failed sync of the folder comes after
// the new file is in place, and its LanguageError says so. A name that is a
// link keeps it: the file it leads to is replaced, and its folder synced.
//
// With a backup policy, the earlier file is kept as it says once the new one
// is whole on disk, just before it takes the earlier one's place; a backup
// that cannot be made fails the write with the earlier file in place.
void writeFileAtomically(const QString &path, QByteArrayView bytes, Progress *progress = nullptr,
    const FileSystemOps &ops = FileSystemOps::system(), const BackupPolicy *backup = nullptr);

// The same for a file written piece by piece: the named file is replaced at
// commit(), once every piece is written and flushed. A writer destroyed
// without a commit (a failure, a cancel) leaves the earlier file untouched.
class AtomicFileWriter {
public:
    // Refuses what writeFileAtomically refuses, with the same errors.
    explicit AtomicFileWriter(const QString &path, const FileSystemOps &ops = FileSystemOps::system());
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    // Keeps the earlier file, if there is one, as the policy says at commit().
    void setBackup(const BackupPolicy *policy) { m_backup = policy; }
    // The new file gets this mode, not the earlier file's nor the umask's;
    // for the editor's own data (kPrivateFileMode). Set before any write.
    void setMode(mode_t mode);
    void write(QByteArrayView bytes);
    void commit();

private:
    [[noreturn]] void fail();
    [[noreturn]] void failWith(int systemError);
    void keepOwnerAndMode();
    void syncFolder();
    int handle() const;
    void openTemporary(const QString &target);
    void nameTemporary();
    void cancel();

    QString m_path;
    // Where the rename goes: the file the name's links lead to.
    QString m_target;
    const FileSystemOps &m_ops;
    const BackupPolicy *m_backup = nullptr;
    // The earlier file's owner, group and mode, when there is one.
    bool m_replaces = false;
    uid_t m_owner = 0;
    gid_t m_group = 0;
    mode_t m_mode = 0;
    bool m_modeSet = false;
    // QSaveFile writes every name Qt's file classes can hold; a name with
    // bytes that are not UTF-8 (nativepath.h) gets a temporary of its own,
    // written through m_fd and renamed from m_temporary at commit(); it has
    // no name before, where the file system allows.
    std::unique_ptr<QSaveFile> m_file;
    int m_fd = -1;
    QByteArray m_temporary;
};

} // namespace orva
