#pragma once

#include <QObject>
#include <QString>

namespace orva {

class ORVATEXT;

// Notices another program writing the open language file (an import, a
// second editor, a checkout): when the editor comes back to the front, and
// before every save over the file. A document with nothing unsaved reads the
// file again by itself; one with edits is told, and its save asks first, so
// that neither side's texts are written over without a word.
class DiskWatch : public QObject {
    Q_OBJECT

public:
    explicit DiskWatch(ORVATEXT &window);

    // Before the texts are written to path: whether the save may go on.
    // Over the document's own file changed on disk since, the translator
    // chooses: Reload (the file read again, the edits kept on top of it, then
    // saved), Overwrite, or Cancel (nothing written).
    bool maySaveOver(const QString &path);
    // Looks at the file as on coming back to the front.
    void look();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads the file again keeping the edits; false (and told) when it
    // cannot be read.
    bool reread(bool quiet);
    // The file's size, time and identity as seen now, so that one change is
    // told once.
    QString seenNow() const;

    ORVATEXT &m_window;
    QString m_told;
    bool m_looking = false;
};

} // namespace orva
