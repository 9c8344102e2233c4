/*
 * Shows the files a MemoryService holds and passes the user's requests on to it. The dialog keeps
 * no list of its own: refill() rebuilds all rows from the service, at the start, after files are
 * added and whenever filesChanged arrives. The language box is read afresh through language() each
 * time it is needed, and its changes leave the dialog as signals.
 */
#include "memorydialog.h"

#include "memory/memoryservice.h"
#include "memory/translationmemory.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orva {

namespace {

// Holds the path exactly as the service gave it. The visible columns split it into name and folder
// with native separators, so they cannot serve to name the file to the service.
constexpr int kPathRole = Qt::UserRole;

} // namespace

// The service is held by reference and must outlive the dialog. The widgets are made without a
// parent; the layouts and the button box below give them one.
MemoryDialog::MemoryDialog(MemoryService &memories, const QString &language, QWidget *parent)
    : QDialog(parent)
    , m_memories(memories)
    , m_language(new QLineEdit(language))
    , m_list(new QTreeWidget)
    , m_problem(new QLabel)
    , m_remove(new QPushButton(QStringLiteral("&Remove")))
{
    setWindowTitle(QStringLiteral("Translation Memories"));
    setObjectName(QStringLiteral("MemoryDialog"));
    m_language->setObjectName(QStringLiteral("txtMemoryLanguage"));
    m_language->setToolTip(QStringLiteral("A language tag such as de, fr or pt-BR: the memories of this language "
                                          "serve the open file, and files added are taken as this language"));
    m_list->setObjectName(QStringLiteral("lstMemories"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // refill() addresses these columns by number: 2 is Texts, 3 is State. A change of order here
    // must be made there too.
    m_list->setHeaderLabels(
        { QStringLiteral("File"), QStringLiteral("Language"), QStringLiteral("Texts"), QStringLiteral("State"),
            QStringLiteral("Folder") });
    // Folder takes the width that is left; refill() fits the other columns to their contents.
    m_list->header()->setStretchLastSection(true);

    m_problem->setObjectName(QStringLiteral("lblMemoryProblem"));
    m_problem->setWordWrap(true);
    // Plain text, so that nothing in a message is read as markup.
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *intro = new QLabel(QStringLiteral(
        "Translations of earlier releases and other projects: TMX and PO files, and language files (*.lng) of the "
        "same language. While a text is edited, the closest of them are suggested (Ctrl+1 to Ctrl+5)."));
    intro->setWordWrap(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Language of this file:"), m_language);

    auto *add = new QPushButton(QStringLiteral("&Add..."));
    add->setObjectName(QStringLiteral("cmdAddMemory"));
    m_remove->setObjectName(QStringLiteral("cmdRemoveMemory"));
    auto *reread = new QPushButton(QStringLiteral("R&eread"));
    reread->setObjectName(QStringLiteral("cmdRereadMemories"));
    reread->setToolTip(QStringLiteral("Read the files again that changed on disk"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Buttons with the action role leave the dialog open; only Close ends it, by way of
    // rejected().
    buttons->addButton(add, QDialogButtonBox::ActionRole);
    buttons->addButton(m_remove, QDialogButtonBox::ActionRole);
    buttons->addButton(reread, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &MemoryDialog::chooseFiles);
    connect(m_remove, &QPushButton::clicked, this, &MemoryDialog::removeSelected);
    connect(reread, &QPushButton::clicked, this, &MemoryDialog::reread);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
        [this] { m_remove->setEnabled(!m_list->selectedItems().isEmpty()); });
    // Sent on Enter or when the box loses the focus, not for each letter, so a half-typed tag is
    // not announced. "this->" is needed because the constructor's parameter hides the method of
    // that name.
    connect(m_language, &QLineEdit::editingFinished, this, [this] { Q_EMIT languageChanged(this->language()); });
    // removeSelected() and reread() do not refill the list themselves; it follows the service
    // through this connection.
    connect(&m_memories, &MemoryService::filesChanged, this, &MemoryDialog::refill);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(640, 360);
    refill();
}

QString MemoryDialog::language() const
{
    return m_language->text().trimmed();
}

void MemoryDialog::chooseFiles()
{
    // The pattern for language files is given in both cases because file dialogs may match names
    // case-sensitively. A cancelled dialog returns an empty list.
    const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("Add Translation Memories"), QString(),
        QStringLiteral("Translation memories (*.tmx *.po *.lng *.LNG);;TMX files (*.tmx);;PO files (*.po);;"
                       "Language files (*.lng *.LNG);;All files (*)"));
    if (!paths.isEmpty())
        addFiles(paths);
}

void MemoryDialog::addFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // Announced before the files are added, so that a directly connected receiver can act on the
    // language first.
    Q_EMIT addingFor(language());
    m_memories.add(paths, language());
    refill();
}

void MemoryDialog::removeSelected()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    // The paths are copied out before remove() is called: a refill it sets off deletes the items
    // in "selected".
    QStringList paths;
    for (const QTreeWidgetItem *item : selected)
        paths.append(item->data(0, kPathRole).toString());
    m_memories.remove(paths);
}

void MemoryDialog::reread()
{
    m_memories.reread();
}

void MemoryDialog::refill()
{
    m_list->clear();
    // The database is opened here the first time: a damaged one is found
    // by the check beside the window's thread, and told once it is done.
    const QString problem = m_memories.memories().problem();
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    QStringList pending = m_memories.pendingFiles();
    const auto addRow = [&](const MemoryFile &file, bool reading) {
        // A file being read again shows "Reading..." even if its last reading had a problem; its
        // old count and message are left out as well.
        const QString state = reading ? QStringLiteral("Reading...")
            : file.problem.isEmpty()  ? QStringLiteral("Read")
                                      : file.problem;
        auto *item = new QTreeWidgetItem(m_list,
            { QFileInfo(file.path).fileName(), file.language, reading ? QString() : QString::number(file.segments),
                state, QDir::toNativeSeparators(QFileInfo(file.path).absolutePath()) });
        item->setData(0, kPathRole, file.path);
        item->setToolTip(0, QDir::toNativeSeparators(file.path));
        item->setToolTip(3, reading ? QString() : file.problem);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        if (!reading && !file.problem.isEmpty())
            item->setForeground(3, palette().brush(QPalette::Disabled, QPalette::Text));
    };
    // Each file listed is struck from the local copy of the pending paths, so what remains is not
    // in the store yet. With files a and b and pending b and c, a shows its result, b is being
    // read, and c gets a row from the loop below.
    for (const MemoryFile &file : m_memories.memories().files())
        addRow(file, pending.removeAll(file.path) > 0);
    // Added now, and not read yet.
    for (const QString &path : std::as_const(pending))
        addRow(MemoryFile { path, language(), QString(), 0 }, true);
    // Two files of one name, in two folders, are told apart by the last
    // column.
    for (int column = 0; column < 4; ++column)
        m_list->resizeColumnToContents(column);
    // clear() dropped the selection and new rows start unselected, so Remove is disabled until a
    // row is picked again.
    m_remove->setEnabled(!m_list->selectedItems().isEmpty());
}

} // namespace orva
