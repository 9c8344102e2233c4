#include "codepagecommand.h"

#include "languagespanelcommand.h"
#include "orvatext.h"

#include "languageset/languagefolder.h"

#include "document/languagedocument.h"
#include "document/referencelanguage.h"
#include "editdialog/textchange.h"
#include "settings/filechoices.h"
#include "settings/editorsettings.h"
#include "views/fillgridwithtext.h"
#include "views/grid.h"
#include "language/codepagedetector.h"
#include "language/languageerror.h"
#include "document/translationoverview.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QToolButton>

namespace orva {

int CodePageCommands::rememberedCodePageChoice()
{
    const int number = EditorSettings().codePage();
    return CodePage::fromNumber(number) ? number : 0;
}

CodePageCommands::CodePageCommands(ORVATEXT &window, QMenu *mnuFile)
    : QObject(&window)
    , m_window(window)
{
    m_mnuCodePage = mnuFile->addMenu(QStringLiteral("&Code Page"));
    m_mnuCodePage->setObjectName(QStringLiteral("mnuCodePage"));
    auto *group = new QActionGroup(m_mnuCodePage);
    group->setExclusive(true);
    auto addChoice = [this, group](int number, const QString &caption) {
        QAction *item = m_mnuCodePage->addAction(caption);
        item->setObjectName(QStringLiteral("mnuCodePage%1").arg(number));
        item->setCheckable(true);
        item->setData(number);
        item->setChecked(number == m_codePageChoice);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, number] { chooseCodePage(number); });
    };
    addChoice(0, QStringLiteral("&Automatic (%1)").arg(CodePage::forSystemLocale().number()));
    m_mnuCodePage->addSeparator();
    for (int number : CodePage::allNumbers())
        addChoice(number, CodePage::displayNameOf(number));
}

void CodePageCommands::chooseCodePage(int number)
{
    setCodePageChoice(number);
    EditorSettings().setCodePage(m_codePageChoice);
    // The menu's choice holds for the open file too, over a page its texts
    // were once read in by the status bar's offer.
    if (m_window.document().isLoaded())
        setFileChoice(m_window.document().path(), FileChoice::CodePage, QVariant());
}

void CodePageCommands::setCodePageChoice(int number)
{
    if (applyCodePageChoice(number))
        m_runCodePageChoice = number;
}

int CodePageCommands::codePageChoiceFor(const QString &path) const
{
    if (m_codePageHeld)
        return m_runCodePageChoice;
    const int own = fileChoice(path, FileChoice::CodePage).toInt();
    return own != 0 && CodePage::fromNumber(own) ? own : m_runCodePageChoice;
}

void CodePageCommands::showCodePageChoice(int number)
{
    m_codePageChoice = number;
    if (m_mnuCodePage) {
        for (QAction *item : m_mnuCodePage->actions()) {
            if (item->isCheckable())
                item->setChecked(item->data().toInt() == number);
        }
    }
}

bool CodePageCommands::applyCodePageChoice(int number)
{
    const std::optional<CodePage> chosen = number == 0 ? CodePage::forSystemLocale() : CodePage::fromNumber(number);
    if (!chosen)
        return false;
    const bool other = chosen->number() != m_window.codePage().number();
    if (!other || !m_window.document().isLoaded()) {
        showCodePageChoice(number);
        m_window.document().setCodePage(*chosen);
        return true;
    }

    // The file's untouched texts are read again from its bytes; what was
    // typed stays as typed. The document announces its new page.
    int changed = 0;
    try {
        if (!m_window.document().reread(*chosen, &changed)) {
            showCodePageChoice(number);
            return true;
        }
    } catch (const LanguageError &error) {
        // The texts and the page stay as they were.
        m_window.statusBar()->showMessage(
            QStringLiteral("The file could not be read in code page %1: %2").arg(chosen->number()).arg(error.cause()));
        return false;
    }
    showCodePageChoice(number);
    // The reference is read in the same page.
    if (m_window.reference().isLoaded())
        m_window.loadReference(m_window.reference().path());
    m_suggestedCodePage = 0;
    if (m_cmdSuggestion)
        m_cmdSuggestion->hide();
    m_window.statusBar()->showMessage(
        QStringLiteral("Read again in code page %1: %2 texts changed, texts you edited kept as typed.")
            .arg(chosen->displayName())
            .arg(changed));
    return true;
}

const CodePage &ORVATEXT::codePage() const
{
    return *m_document->codePage();
}

void ORVATEXT::setCodePage(const CodePage &codePage)
{
    m_document->setCodePage(codePage);
}

void ORVATEXT::codePageChanged()
{
    const CodePage &page = codePage();
    if (m_overview)
        m_overview->setCodePage(page);
    if (m_textChange)
        m_textChange->setCodePage(page);
    if (LanguageFolder *folder = m_languagesCommands ? m_languagesCommands->madeLanguageFolder() : nullptr)
        folder->setFallbackCodePage(page);
    updateStatusFields();
}

// After a load: when the texts look like another script than the page is
// for, a button in the status bar offers to read them again in that page.
// It changes nothing until pressed, and goes with the next load.
void CodePageCommands::offerCodePageSuggestion()
{
    m_suggestedCodePage = 0;
    if (const auto suggested = suggestCodePage(m_window.document().loadedTexts(), m_window.codePage()))
        m_suggestedCodePage = suggested->number();
    if (!m_suggestedCodePage) {
        if (m_cmdSuggestion)
            m_cmdSuggestion->hide();
        return;
    }
    if (!m_cmdSuggestion) {
        m_cmdSuggestion = new QToolButton(m_window.statusBar());
        m_cmdSuggestion->setObjectName(QStringLiteral("cmdCodePageSuggestion"));
        m_cmdSuggestion->setAutoRaise(true);
        connect(m_cmdSuggestion, &QToolButton::clicked, this, &CodePageCommands::acceptSuggestedCodePage);
        m_window.statusBar()->addWidget(m_cmdSuggestion);
    }
    const QString name = CodePage::fromNumber(m_suggestedCodePage)->displayName();
    m_cmdSuggestion->setText(QStringLiteral("Read as %1?").arg(name));
    m_cmdSuggestion->setToolTip(QStringLiteral("The texts look like code page %1. Click to read the file again in it; "
                                               "texts you have changed stay as typed.")
                                    .arg(name));
    m_cmdSuggestion->show();
}

// The page the texts suggest is this file's page: it is read in it from now
// on, and the page chosen for other files stays theirs.
void CodePageCommands::acceptSuggestedCodePage()
{
    if (!m_suggestedCodePage)
        return;
    const int number = m_suggestedCodePage;
    applyCodePageChoice(number);
    if (m_window.document().isLoaded())
        setFileChoice(m_window.document().path(), FileChoice::CodePage, number);
}

} // namespace orva
