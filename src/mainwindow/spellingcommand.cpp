/*
 * Fills a Tools submenu with spelling dictionaries and passes the chosen one to the spelling
 * choice and the text dialog. The document's loaded and saved signals tell m_spelling which file
 * is meant, and its language decides which entry is ticked. A click goes to
 * chooseSpellingLanguage(), while languageChanged separately hands the checker to m_textChange.
 * createSpellingMenu() has to run first, since the other two methods use the objects it makes.
 */
#include "orvatext.h"

#include "document/languagedocument.h"
#include "editdialog/textchange.h"
#include "spelling/spellchecker.h"
#include "spellingchoice.h"

#include <QActionGroup>
#include <QMenu>
#include <QStatusBar>

namespace orva {

namespace {

// "de_DE: German (Germany)"
QString dictionaryCaption(const Dictionary &dictionary)
{
    // A name QLocale can't read gives the C locale, so such a dictionary is listed by its bare
    // name.
    const QLocale locale(dictionary.name);
    if (locale.language() == QLocale::C)
        return dictionary.name;
    QString language = QLocale::languageToString(locale.language());
    // QLocale fills in a likely territory for a bare language, so only a name that states one
    // shows it: "de" becomes "de: German".
    if (dictionary.name.contains(u'_') || dictionary.name.contains(u'-'))
        language += QStringLiteral(" (%1)").arg(QLocale::territoryToString(locale.territory()));
    return QStringLiteral("%1: %2").arg(dictionary.name, language);
}

} // namespace

// Tools > Spelling Language: the dictionaries installed and "None", listed
// each time the menu opens, so that one installed meanwhile is there.
void ORVATEXT::createSpellingMenu(QMenu *mnuTools)
{
    m_spelling = new SpellingChoice(this);
    m_mnuSpelling = mnuTools->addMenu(QStringLiteral("Spelling &Language"));
    m_mnuSpelling->setObjectName(QStringLiteral("mnuSpellingLanguage"));
    connect(m_mnuSpelling, &QMenu::aboutToShow, this, &ORVATEXT::fillSpellingMenu);
    connect(m_document, &LanguageDocument::loaded, this, [this] { m_spelling->setFile(m_document->path()); });
    connect(m_document, &LanguageDocument::saved, this, [this] { m_spelling->fileSavedAs(m_document->path()); });
    // The checker passed on is null when the language is "None" or its dictionary is gone.
    connect(m_spelling, &SpellingChoice::languageChanged, this, [this] {
        if (m_textChange)
            m_textChange->setSpellChecker(m_spelling->checker());
    });
}

void ORVATEXT::fillSpellingMenu()
{
    m_mnuSpelling->clear();
    // clear() leaves the action groups, which are children of the menu; without this one more
    // would stay at each opening.
    for (QActionGroup *old : m_mnuSpelling->findChildren<QActionGroup *>())
        delete old;
    auto *group = new QActionGroup(m_mnuSpelling);
    const QString current = m_spelling->language();
    auto addChoice = [&](const QString &caption, const QString &name) {
        QAction *item = m_mnuSpelling->addAction(caption);
        item->setCheckable(true);
        // setChecked() doesn't emit triggered, so filling the menu chooses nothing.
        item->setChecked(name == current);
        item->setData(name);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, name] { chooseSpellingLanguage(name); });
    };
    const QList<Dictionary> dictionaries = m_spelling->dictionaries();
    if (dictionaries.isEmpty())
        m_mnuSpelling->addAction(QStringLiteral("No dictionaries installed (Debian packages hunspell-*)"))
            ->setEnabled(false);
    // An empty language counts as listed, because "None" below stands for it.
    bool listed = current.isEmpty();
    for (const Dictionary &dictionary : dictionaries) {
        addChoice(dictionaryCaption(dictionary), dictionary.name);
        listed = listed || dictionary.name == current;
    }
    // A file's remembered dictionary that has been removed since.
    if (!listed)
        addChoice(QStringLiteral("%1 (not installed)").arg(current), current);
    m_mnuSpelling->addSeparator();
    addChoice(QStringLiteral("None"), QString());
}

void ORVATEXT::chooseSpellingLanguage(const QString &name)
{
    m_spelling->choose(name);
    // Read now, so that a broken dictionary is told of at once.
    SpellChecker *checker = m_spelling->checker();
    // "None" has neither checker nor name and so gives no message.
    if (checker && !checker->load())
        statusBar()->showMessage(
            QStringLiteral("The dictionary %1 cannot be read: %2").arg(name, checker->loadError()));
    else if (!name.isEmpty() && !checker)
        statusBar()->showMessage(QStringLiteral("The dictionary %1 is not installed").arg(name));
}

} // namespace orva
