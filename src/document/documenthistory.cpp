#include "documenthistory.h"

#include "languagedocument.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace orva {

// One text changed from before to after. The change has already happened
// when the command is pushed, so its first redo does nothing.
class EntryTextCommand : public QUndoCommand {
public:
    EntryTextCommand(
        DocumentHistory &history, Section section, int index, EntryState before, EntryState after, QUndoCommand *parent)
        : QUndoCommand(before.text == after.text && before.fileOwn == after.fileOwn
                ? DocumentHistory::notesName(section, index)
                : DocumentHistory::editName(section, index),
            parent)
        , m_history(history)
        , m_section(section)
        , m_index(index)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }

    void undo() override { apply(m_before); }
    void redo() override
    {
        if (m_done)
            apply(m_after);
        m_done = true;
    }

private:
    void apply(const EntryState &state)
    {
        // The history is emptied on every load, so the entry is still there.
        m_history.m_applying = true;
        m_history.m_document.setState(m_section, m_index, state);
        m_history.m_applying = false;
        m_history.applied({ m_section, m_index });
    }

    DocumentHistory &m_history;
    Section m_section;
    int m_index;
    EntryState m_before;
    EntryState m_after;
    bool m_done = false;
};

DocumentHistory::DocumentHistory(LanguageDocument &document, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_stack(new QUndoStack(this))
{
    connect(&document, &LanguageDocument::textReplaced, this, &DocumentHistory::textReplaced);
    connect(&document, &LanguageDocument::batchStarted, this, &DocumentHistory::beginGroup);
    connect(&document, &LanguageDocument::batchFinished, this, &DocumentHistory::endGroup);
    const auto restart = [this] {
        m_stack->clear();
        m_stack->setClean();
    };
    connect(&document, &LanguageDocument::loaded, this, restart);
    connect(&document, &LanguageDocument::historyEnded, this, restart);
    // A save marks the texts as they stand as the clean state.
    connect(&document, &LanguageDocument::modifiedChanged, this, [this](bool modified) {
        if (!modified && !m_applying)
            m_stack->setClean();
    });
    // No step leads back to the file as saved any more.
    connect(&document, &LanguageDocument::savedStateLost, this, [this] { m_stack->resetClean(); });
    connect(m_stack, &QUndoStack::cleanChanged, this, [this](bool clean) { m_document.setModified(!clean); });
    // Undo and Redo say which entries they changed, once the step is done.
    connect(m_stack, &QUndoStack::indexChanged, this, [this] {
        if (m_appliedEntries.isEmpty())
            return;
        const QList<EntryRef> entries = std::exchange(m_appliedEntries, {});
        Q_EMIT stepApplied(entries);
    });
}

DocumentHistory::~DocumentHistory() = default;

void DocumentHistory::beginGroup(const QString &name)
{
    m_stack->beginMacro(name);
}

void DocumentHistory::endGroup()
{
    m_stack->endMacro();
}

QString DocumentHistory::editName(Section section, int index)
{
    return QStringLiteral("Edit %1 %2").arg(sectionDisplayName(section)).arg(index);
}

QString DocumentHistory::notesName(Section section, int index)
{
    return QStringLiteral("Notes of %1 %2").arg(sectionDisplayName(section)).arg(index);
}

void DocumentHistory::textReplaced(Section section, int index, const EntryState &before, const EntryState &after)
{
    if (m_applying)
        return;
    m_stack->push(new EntryTextCommand(*this, section, index, before, after, nullptr));
}

void DocumentHistory::applied(const EntryRef &entry)
{
    m_appliedEntries.append(entry);
}

} // namespace orva
