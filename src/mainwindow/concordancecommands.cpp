#include "concordancecommands.h"

#include "languagespanelcommand.h"
#include "memorycommands.h"
#include "menuitem.h"
#include "orvatext.h"

#include "document/languagedocument.h"
#include "languageset/languagefolder.h"
#include "memory/memoryservice.h"
#include "memory/segmentindex.h"
#include "views/concordancepanel.h"
#include "views/grid.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRunnable>
#include <QThreadPool>

#include <memory>

namespace orva {

namespace {

// What a look-up reads, copied on the window's thread: the records share
// their data with the window's, which a change there does not touch.
struct LookUpInput {
    QString phrase;
    LanguageRecord standard;
    QString openName;
    std::optional<LanguageRecord> open;
    QList<SetMember> members;
    std::shared_ptr<const SegmentIndex> memories;
};

Concordance lookUpIn(const LookUpInput &input)
{
    QList<ConcordanceFile> files;
    if (input.open)
        files.append({ input.openName, &*input.open, true });
    for (const SetMember &member : input.members) {
        if (member.record)
            files.append({ QFileInfo(member.path).fileName(), &*member.record, false });
    }
    return findConcordance(input.phrase, input.standard, files, input.memories.get());
}

// The look-ups run one at a time beside the window's thread; the pool is
// waited for when the commands end.
QThreadPool &lookUpPool(QObject *owner)
{
    auto *pool = owner->findChild<QThreadPool *>(QStringLiteral("concordancePool"), Qt::FindDirectChildrenOnly);
    if (!pool) {
        pool = new QThreadPool(owner);
        pool->setObjectName(QStringLiteral("concordancePool"));
        pool->setMaxThreadCount(1);
    }
    return *pool;
}

} // namespace

ConcordanceCommands::ConcordanceCommands(ORVATEXT &window, QMenu *mnuTools)
    : QObject(&window)
    , m_window(window)
{
    addMenuItem(mnuTools, "mnuConcordance", QStringLiteral("&Concordance"), this,
        &ConcordanceCommands::mnuConcordance_Click, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
}

ConcordanceCommands::~ConcordanceCommands()
{
    lookUpPool(this).waitForDone();
    if (m_panel) {
        m_panel->disconnect(this);
        delete m_panel;
    }
}

void ConcordanceCommands::mnuConcordance_Click()
{
    // The same key closes the panel again and gives the grid the keyboard.
    if (m_panel && m_panel->isVisible() && m_panel->isAncestorOf(QApplication::focusWidget())) {
        m_panel->hide();
        m_window.grid().setFocus();
        return;
    }
    showPanel();
    m_panel->phraseBox().setFocus();
    m_panel->phraseBox().selectAll();
}

void ConcordanceCommands::showPanel()
{
    if (!m_panel) {
        m_panel = new ConcordancePanel(&m_window);
        connect(m_panel, &ConcordancePanel::searchRequested, this, &ConcordanceCommands::lookUp);
        connect(m_panel, &ConcordancePanel::entryActivated, &m_window, &ORVATEXT::goToEntry);
        connect(m_panel, &ConcordancePanel::leaveRequested, this, [this] { m_window.grid().setFocus(); });
        const bool kept = m_window.dockPanel(*m_panel, Qt::BottomDockWidgetArea);
        m_panel->show();
        if (!kept)
            m_window.resizeDocks({ m_panel }, { m_window.centralWidget()->height() / 3 }, Qt::Vertical);
    }
    m_panel->show();
    m_panel->raise();
}

void ConcordanceCommands::lookUpAgain()
{
    if (m_panel && m_panel->isVisible() && !m_panel->phrase().isEmpty())
        lookUp(m_panel->phrase());
}

void ConcordanceCommands::lookUp(const QString &phrase)
{
    showPanel();
    if (m_panel->phraseBox().text().trimmed() != phrase)
        m_panel->phraseBox().setText(phrase);
    // One look-up at a time: a phrase asked for meanwhile is looked up when
    // the running one ends.
    if (m_running) {
        m_again = true;
        m_panel->setSearching(phrase);
        return;
    }
    auto input = std::make_shared<LookUpInput>();
    input->phrase = phrase;
    input->standard = m_window.standardText();
    QStringList still;
    const LanguageDocument &document = m_window.document();
    if (document.isLoaded()) {
        input->open = document.texts();
        input->openName = QFileInfo(document.path()).fileName();
    }
    LanguageFolder &folder = m_window.languagesCommands().languageFolder();
    input->members = folder.membersSoFar(QDeadlineTimer(0));
    if (folder.isReading()) {
        still.append(QStringLiteral("the folder's files"));
        connect(&folder, &LanguageFolder::memberRead, this, &ConcordanceCommands::lookUpAgain, Qt::UniqueConnection);
    }
    MemoryService &memories = m_window.memoryCommands().memoryService();
    if (memories.hasDatabase()) {
        input->memories = memories.index(m_window.memoryCommands().memoryLanguage());
        if (!input->memories) {
            still.append(QStringLiteral("the translation memories"));
            connect(
                &memories, &MemoryService::indexReady, this, &ConcordanceCommands::lookUpAgain, Qt::UniqueConnection);
        }
    }
    m_running = true;
    const quint64 generation = ++m_generation;
    const QString stillText = still.join(QStringLiteral(" and "));
    m_panel->setSearching(phrase);
    lookUpPool(this).start([this, input, generation, stillText] {
        auto found = std::make_shared<Concordance>(lookUpIn(*input));
        QMetaObject::invokeMethod(
            this,
            [this, input, found, generation, stillText] {
                m_running = false;
                if (generation == m_generation && m_panel)
                    m_panel->setConcordance(input->phrase, *found, stillText);
                Q_EMIT lookedUp();
                if (std::exchange(m_again, false))
                    lookUpAgain();
            },
            Qt::QueuedConnection);
    });
}

} // namespace orva
