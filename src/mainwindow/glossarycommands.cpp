#include "glossarycommands.h"

#include "memorycommands.h"
#include "menuitem.h"
#include "orvatext.h"

#include "dialogs/glossarydialog.h"
#include "document/languagedocument.h"
#include "document/translationoverview.h"
#include "editdialog/textchange.h"
#include "memory/glossaryproposal.h"
#include "memory/memoryservice.h"
#include "memory/translationmemory.h"

#include <QFileInfo>

namespace orva {

GlossaryCommands::GlossaryCommands(ORVATEXT &window, QMenu *mnuTools)
    : QObject(&window)
    , m_window(window)
{
    addMenuItem(mnuTools, "mnuGlossary", QStringLiteral("Gloss&ary..."), this, &GlossaryCommands::mnuGlossary_Click);
    // Without a database there is no glossary to read: the start and a load
    // open nothing then.
    connect(&m_window.document(), &LanguageDocument::loaded, this, [this] {
        if (QFileInfo::exists(MemoryCommands::memoryDatabase()) || m_window.overview().glossary())
            applyGlossary();
    });
}

void GlossaryCommands::applyGlossary()
{
    const QList<GlossaryTerm> terms
        = m_window.memoryCommands().memories().glossaryFor(m_window.memoryCommands().memoryLanguage());
    std::shared_ptr<const GlossaryCheck> glossary
        = terms.isEmpty() ? nullptr : std::make_shared<const GlossaryCheck>(terms);
    m_window.overview().setGlossary(glossary);
    if (TextChange *dialog = m_window.madeTextChange())
        dialog->setGlossary(std::move(glossary));
}

std::unique_ptr<GlossaryDialog> GlossaryCommands::makeGlossaryDialog()
{
    auto dialog = std::make_unique<GlossaryDialog>(m_window.memoryCommands().memories(),
        m_window.memoryCommands().memoryLanguage(), m_window.prompter(), &m_window);
    connect(dialog.get(), &GlossaryDialog::glossaryChanged, this, &GlossaryCommands::applyGlossary);
    if (m_window.document().isLoaded())
        dialog->setProposals([this] { return proposeTerms(m_window.document().texts(), m_window.standardText()); });
    return dialog;
}

void GlossaryCommands::mnuGlossary_Click()
{
    makeGlossaryDialog()->exec();
    // The language may have been chosen meanwhile in another dialog.
    applyGlossary();
}

} // namespace orva
