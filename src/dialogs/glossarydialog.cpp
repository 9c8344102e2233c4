#include "glossarydialog.h"

#include "filedialog/filedialog.h"
#include "interchange/glossaryfile.h"
#include "language/languageerror.h"
#include "memory/translationmemory.h"
#include "ui/prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orva {

namespace {

constexpr int kIdRole = Qt::UserRole;
const QList<TermStatus> kStatuses = { TermStatus::Preferred, TermStatus::Forbidden, TermStatus::DoNotTranslate };

QString statusCaption(TermStatus status)
{
    switch (status) {
    case TermStatus::Preferred:
        return QStringLiteral("Preferred");
    case TermStatus::Forbidden:
        return QStringLiteral("Forbidden");
    case TermStatus::DoNotTranslate:
        return QStringLiteral("Do not translate");
    }
    return {};
}

QString glossaryFilter()
{
    return BuildFilter(
        BuildFilter(QString(), QStringLiteral("Glossaries (*.csv, *.tbx)"), QStringLiteral("*.csv;*.tbx")),
        QStringLiteral("All Files (*.*)"));
}

} // namespace

TermEditor::TermEditor(const GlossaryTerm &term, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_english(new QLineEdit(term.english))
    , m_translation(new QLineEdit(term.translation))
    , m_status(new QComboBox)
    , m_note(new QLineEdit(term.note))
{
    setWindowTitle(title);
    m_english->setObjectName(QStringLiteral("txtTermEnglish"));
    m_translation->setObjectName(QStringLiteral("txtTermTranslation"));
    m_status->setObjectName(QStringLiteral("cboTermStatus"));
    m_note->setObjectName(QStringLiteral("txtTermNote"));
    for (TermStatus status : kStatuses)
        m_status->addItem(statusCaption(status));
    m_status->setCurrentIndex(int(kStatuses.indexOf(term.status)));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&English:"), m_english);
    form->addRow(QStringLiteral("&Translation:"), m_translation);
    form->addRow(QStringLiteral("&Status:"), m_status);
    form->addRow(QStringLiteral("&Note:"), m_note);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_english->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    connect(m_english, &QLineEdit::textChanged, this, &TermEditor::follow);
    connect(m_translation, &QLineEdit::textChanged, this, &TermEditor::follow);
    connect(m_status, &QComboBox::currentIndexChanged, this, &TermEditor::follow);
    follow();
}

GlossaryTerm TermEditor::term() const
{
    GlossaryTerm term { m_english->text().trimmed(), m_translation->text().trimmed(),
        kStatuses.value(m_status->currentIndex(), TermStatus::Preferred), m_note->text().trimmed() };
    if (term.status == TermStatus::DoNotTranslate && term.translation.isEmpty())
        term.translation = term.english;
    return term;
}

void TermEditor::follow()
{
    const GlossaryTerm now = term();
    m_ok->setEnabled(!now.english.isEmpty() && !now.translation.isEmpty());
}

ProposalDialog::ProposalDialog(const QList<ProposedTerm> &proposed, QWidget *parent)
    : QDialog(parent)
    , m_list(new QTreeWidget)
{
    setObjectName(QStringLiteral("frmProposedTerms"));
    setWindowTitle(QStringLiteral("Propose Terms"));
    auto *label = new QLabel(proposed.isEmpty()
            ? QStringLiteral("No English word or two-word phrase of three entries or more has a translation yet.")
            : QStringLiteral("Words and phrases of three entries or more, with the translation this file gives "
                             "them most often. Tick those to keep; a translation can be changed first."));
    label->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("lstProposedTerms"));
    m_list->setHeaderLabels({ QStringLiteral("English"), QStringLiteral("Translation"), QStringLiteral("Entries") });
    m_list->setRootIsDecorated(false);
    for (const ProposedTerm &term : proposed) {
        auto *item = new QTreeWidgetItem(m_list,
            { term.english, term.translation, QStringLiteral("%1 of %2").arg(term.rendered).arg(term.entries) });
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        item->setCheckState(0, Qt::Unchecked);
    }
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    for (int column = 0; column < 3; ++column)
        m_list->resizeColumnToContents(column);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    QPushButton *add = buttons->addButton(QStringLiteral("&Add Ticked"), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("cmdAddTicked"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 24);
}

QList<GlossaryTerm> ProposalDialog::chosen() const
{
    QList<GlossaryTerm> terms;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked && !item->text(1).trimmed().isEmpty())
            terms.append({ item->text(0).trimmed(), item->text(1).trimmed(), TermStatus::Preferred, QString() });
    }
    return terms;
}

GlossaryDialog::GlossaryDialog(
    TranslationMemories &memories, const QString &language, Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_memories(memories)
    , m_language(language)
    , m_prompter(prompter)
    , m_list(new QTreeWidget)
    , m_summary(new QLabel)
{
    setObjectName(QStringLiteral("frmGlossary"));
    setWindowTitle(QStringLiteral("Glossary"));
    m_list->setObjectName(QStringLiteral("lstGlossary"));
    m_list->setHeaderLabels(
        { QStringLiteral("English"), QStringLiteral("Translation"), QStringLiteral("Status"), QStringLiteral("Note") });
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(0, Qt::AscendingOrder);
    m_list->header()->setStretchLastSection(true);
    m_summary->setObjectName(QStringLiteral("lblGlossary"));
    m_summary->setWordWrap(true);

    auto *add = new QPushButton(QStringLiteral("&Add..."));
    m_edit = new QPushButton(QStringLiteral("&Edit..."));
    m_remove = new QPushButton(QStringLiteral("&Remove"));
    auto *import = new QPushButton(QStringLiteral("&Import..."));
    auto *exportButton = new QPushButton(QStringLiteral("E&xport..."));
    m_propose = new QPushButton(QStringLiteral("&Propose..."));
    m_propose->setObjectName(QStringLiteral("cmdProposeTerms"));
    m_propose->setEnabled(false);
    connect(m_propose, &QPushButton::clicked, this, &GlossaryDialog::choosePropose);
    auto *close = new QPushButton(QStringLiteral("Close"));
    add->setObjectName(QStringLiteral("cmdAddTerm"));
    m_edit->setObjectName(QStringLiteral("cmdEditTerm"));
    m_remove->setObjectName(QStringLiteral("cmdRemoveTerm"));
    import->setObjectName(QStringLiteral("cmdImportGlossary"));
    exportButton->setObjectName(QStringLiteral("cmdExportGlossary"));
    connect(add, &QPushButton::clicked, this, &GlossaryDialog::chooseAdd);
    connect(m_edit, &QPushButton::clicked, this, &GlossaryDialog::chooseEdit);
    connect(m_remove, &QPushButton::clicked, this, &GlossaryDialog::removeSelected);
    connect(import, &QPushButton::clicked, this, &GlossaryDialog::chooseImport);
    connect(exportButton, &QPushButton::clicked, this, &GlossaryDialog::chooseExport);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &GlossaryDialog::followSelection);
    connect(m_list, &QTreeWidget::itemActivated, this, &GlossaryDialog::chooseEdit);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : { add, m_edit, m_remove, import, exportButton, m_propose })
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_list, 1);
    middle->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addLayout(middle);
    resize(fontMetrics().averageCharWidth() * 100, fontMetrics().height() * 24);
    refill();
}

void GlossaryDialog::refill()
{
    m_list->setSortingEnabled(false);
    m_list->clear();
    const QList<TranslationMemories::StoredTerm> terms = m_memories.glossaryTerms(m_language);
    for (const TranslationMemories::StoredTerm &stored : terms) {
        auto *item = new QTreeWidgetItem(m_list,
            { stored.term.english, stored.term.translation, statusCaption(stored.term.status), stored.term.note });
        item->setData(0, kIdRole, stored.id);
    }
    m_list->setSortingEnabled(true);
    for (int column = 0; column < 3; ++column)
        m_list->resizeColumnToContents(column);
    m_summary->setText(m_language.isEmpty()
            ? QStringLiteral("Choose the file's language in Tools > Translation Memories to keep its glossary.")
            : QStringLiteral("%1 %2 for %3, kept with the translation memories.")
                  .arg(terms.size())
                  .arg(terms.size() == 1 ? QStringLiteral("term") : QStringLiteral("terms"))
                  .arg(m_language));
    followSelection();
}

void GlossaryDialog::followSelection()
{
    const int selected = int(m_list->selectedItems().size());
    m_edit->setEnabled(selected == 1);
    m_remove->setEnabled(selected > 0);
}

void GlossaryDialog::tell(const QString &message)
{
    m_prompter.showMessage(this, message);
}

bool GlossaryDialog::addTerm(const GlossaryTerm &term)
{
    if (m_language.isEmpty() || !m_memories.addTerm(m_language, term)) {
        tell(QStringLiteral("The term could not be kept (%1).").arg(m_memories.keepFailure()));
        return false;
    }
    refill();
    Q_EMIT glossaryChanged();
    return true;
}

bool GlossaryDialog::replaceSelected(const GlossaryTerm &term)
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.size() != 1)
        return false;
    if (!m_memories.replaceTerm(selected.front()->data(0, kIdRole).toLongLong(), term)) {
        tell(QStringLiteral("The term could not be kept (%1).").arg(m_memories.keepFailure()));
        return false;
    }
    refill();
    Q_EMIT glossaryChanged();
    return true;
}

void GlossaryDialog::removeSelected()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    for (QTreeWidgetItem *item : selected)
        m_memories.removeTerm(item->data(0, kIdRole).toLongLong());
    refill();
    Q_EMIT glossaryChanged();
}

std::optional<int> GlossaryDialog::importFile(const QString &path)
{
    QList<GlossaryTerm> terms;
    try {
        terms = readGlossaryFile(path);
    } catch (const LanguageError &error) {
        tell(QStringLiteral("The glossary was not imported: %1").arg(error.message()));
        return std::nullopt;
    }
    const int added = m_memories.importTerms(m_language, terms);
    if (!m_memories.keepFailure().isEmpty()) {
        tell(QStringLiteral("The glossary was not imported: %1").arg(m_memories.keepFailure()));
        return std::nullopt;
    }
    refill();
    if (added > 0)
        Q_EMIT glossaryChanged();
    return added;
}

bool GlossaryDialog::exportFile(const QString &path)
{
    try {
        writeGlossaryFile(path, m_memories.glossaryFor(m_language), m_language);
    } catch (const LanguageError &error) {
        tell(QStringLiteral("The glossary was not exported: %1").arg(error.message()));
        return false;
    }
    return true;
}

void GlossaryDialog::setProposals(std::function<QList<ProposedTerm>()> propose)
{
    m_proposals = std::move(propose);
    m_propose->setEnabled(bool(m_proposals) && !m_language.isEmpty());
}

int GlossaryDialog::addProposed(const QList<GlossaryTerm> &terms)
{
    const int added = m_memories.importTerms(m_language, terms);
    if (!m_memories.keepFailure().isEmpty())
        tell(QStringLiteral("The terms could not be kept (%1).").arg(m_memories.keepFailure()));
    refill();
    if (added > 0)
        Q_EMIT glossaryChanged();
    return added;
}

void GlossaryDialog::choosePropose()
{
    if (!m_proposals)
        return;
    ProposalDialog proposals(m_proposals(), this);
    if (proposals.exec() == QDialog::Accepted)
        addProposed(proposals.chosen());
}

void GlossaryDialog::chooseAdd()
{
    TermEditor editor({}, QStringLiteral("Add Term"), this);
    if (editor.exec() == QDialog::Accepted)
        addTerm(editor.term());
}

void GlossaryDialog::chooseEdit()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.size() != 1)
        return;
    const qint64 id = selected.front()->data(0, kIdRole).toLongLong();
    GlossaryTerm term;
    for (const TranslationMemories::StoredTerm &stored : m_memories.glossaryTerms(m_language)) {
        if (stored.id == id)
            term = stored.term;
    }
    TermEditor editor(term, QStringLiteral("Edit Term"), this);
    if (editor.exec() == QDialog::Accepted)
        replaceSelected(editor.term());
}

void GlossaryDialog::chooseImport()
{
    quint32 flags = 0;
    const QString path = m_prompter.showFileDialog(&flags, QDir::homePath(), glossaryFilter(), 1, QStringLiteral("csv"),
        QString(), QStringLiteral("Import Glossary"), this, true);
    if (!path.isEmpty()) {
        if (const std::optional<int> added = importFile(path))
            tell(QStringLiteral("%1 %2 added.")
                     .arg(*added)
                     .arg(*added == 1 ? QStringLiteral("term") : QStringLiteral("terms")));
    }
}

void GlossaryDialog::chooseExport()
{
    quint32 flags = 0;
    const QString path = m_prompter.showFileDialog(&flags, QDir::homePath(), glossaryFilter(), 1, QStringLiteral("csv"),
        QStringLiteral("glossary-%1.csv").arg(m_language), QStringLiteral("Export Glossary"), this, false);
    if (!path.isEmpty())
        exportFile(path);
}

} // namespace orva
