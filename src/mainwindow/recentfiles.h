#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;

namespace orva {

// File > Recent Files: the last files loaded, newest first, kept in the
// user's settings across runs.
class RecentFiles : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxFiles = 8;

    // Adds the submenu at the end of the menu.
    explicit RecentFiles(QMenu *fileMenu, QObject *parent = nullptr);

    QStringList files() const;
    // Puts the file first, dropping an older mention of it and the oldest
    // file beyond the eighth.
    void add(const QString &path);
    void clear();

Q_SIGNALS:
    void chosen(const QString &path);

private:
    void rebuild();

    QMenu *m_menu;
};

} // namespace orva
