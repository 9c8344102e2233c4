#pragma once

#include "search/textmatch.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace orva {

// Tools > Replace: what to find, what to put in its place and how to match,
// with Find Next, Replace (the match found, then on to the next) and Replace
// All. The dialog only asks; the window does the finding and replacing.
class ReplaceDialog : public QDialog {
    Q_OBJECT

public:
    explicit ReplaceDialog(QWidget *parent = nullptr);

    QString findText() const;
    QString replaceText() const;
    MatchOptions options() const;

    QLineEdit &findBox() const { return *m_find; }
    QLineEdit &replaceBox() const { return *m_replace; }
    QCheckBox &matchCaseBox() const { return *m_matchCase; }
    QCheckBox &ignoreAmpersandBox() const { return *m_ignoreAmpersand; }
    QCheckBox &wholeWordsBox() const { return *m_wholeWords; }

Q_SIGNALS:
    void findNextClicked();
    void replaceClicked();
    void replaceAllClicked();

private:
    QLineEdit *m_find;
    QLineEdit *m_replace;
    QCheckBox *m_matchCase;
    QCheckBox *m_ignoreAmpersand;
    QCheckBox *m_wholeWords;
};

} // namespace orva
