#include "languagespanel.h"

#include "language/worddiff.h"
#include "languageset/adaptations.h"
#include "languageset/languagefolder.h"
#include "ui/worddiffhtml.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orva {

namespace {

constexpr int kTextRole = Qt::UserRole;
// How long a list of files listed anew waits for their reading before it
// shows those not read yet as being read: a folder of a few language files
// is read within it, and the list comes whole, without a flash of them.
constexpr int kPatienceMs = 250;
constexpr int kPathRole = Qt::UserRole + 1; // of the file's column

// What a file's line says of its part in the comparison: the mark after its
// name and the sentence of its tooltip; none for a file compared.
struct PartNote {
    QString mark;
    QString sentence;
};

// The language is asked first, so a file to which both apply gets the same-language note only.
PartNote partNote(const LanguageFolder::Part &part, const QList<SetMember> &members)
{
    if (part.sameLanguageAs) {
        // An index outside the members, such as -1, is named as the open file.
        const int as = *part.sameLanguageAs;
        const QString first
            = as >= 0 && as < members.size() ? QFileInfo(members[as].path).fileName() : QStringLiteral("the open file");
        return { QStringLiteral("same language"),
            QStringLiteral("The same language as %1: %2 of %3 texts that both have translated are alike. It is "
                           "not compared, so that the language counts once.")
                .arg(first)
                .arg(part.likeness.alike)
                .arg(part.likeness.common) };
    }
    if (part.leftOut)
        return { QStringLiteral("left out"),
            QStringLiteral("Left out of the comparison with the open file: tick it to compare again.") };
    return {};
}

// Rows have one height, so each CR LF becomes a visible sign between spaces; a lone LF or CR
// stays.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QStringLiteral(" \u21b5 "));
    return text;
}

} // namespace

LanguagesPanel::LanguagesPanel(LanguageFolder &folder, QWidget *parent)
    : QDockWidget(QStringLiteral("Languages"), parent)
    , m_folder(folder)
    , m_folderLine(new QLabel)
    , m_chooseFolder(new QToolButton)
    , m_list(new QTreeWidget)
    , m_leaveOut(new QAction(QStringLiteral("&Leave Out"), this))
    , m_adaptations(new QLabel)
{
    setObjectName(QStringLiteral("LanguagesPanel"));
    m_folderLine->setObjectName(QStringLiteral("lblLanguagesFolder"));
    m_folderLine->setTextFormat(Qt::PlainText);
    m_folderLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_chooseFolder->setObjectName(QStringLiteral("cmdLanguagesFolder"));
    m_chooseFolder->setText(QStringLiteral("F&older..."));
    m_chooseFolder->setToolTip(QStringLiteral("Compare with the language files of another folder"));
    connect(m_chooseFolder, &QToolButton::clicked, this, &LanguagesPanel::folderRequested);
    m_list->setObjectName(QStringLiteral("lstLanguages"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({ QStringLiteral("File"), QStringLiteral("Code Page"), QStringLiteral("Text") });
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(2, 0, 2, 0);
    top->addWidget(m_folderLine, 1);
    top->addWidget(m_chooseFolder);
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(m_list);
    m_adaptations->setObjectName(QStringLiteral("lblAdaptations"));
    m_adaptations->setTextFormat(Qt::RichText);
    m_adaptations->setWordWrap(true);
    m_adaptations->setContentsMargins(2, 0, 2, 2);
    m_adaptations->hide();
    layout->addWidget(m_adaptations);
    setWidget(content);

    // The box of each file, and the same as a context menu item.
    m_leaveOut->setObjectName(QStringLiteral("actLeaveOut"));
    m_leaveOut->setEnabled(false);
    m_list->addAction(m_leaveOut);
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &LanguagesPanel::followCurrentFile);
    connect(m_list, &QTreeWidget::itemChanged, this, &LanguagesPanel::boxChanged);
    connect(m_leaveOut, &QAction::triggered, this, [this] {
        const QTreeWidgetItem *item = m_list->currentItem();
        if (item && (item->flags() & Qt::ItemIsUserCheckable))
            Q_EMIT leaveOutChosen(item->data(0, kPathRole).toString(), item->checkState(0) == Qt::Checked);
    });

    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const QVariant text = item ? item->data(2, kTextRole) : QVariant();
        // The list shows the texts of the entry it was filled for.
        if (text.isValid() && m_entry && !m_stale)
            Q_EMIT textChosen(*m_entry, text.toString());
    });
    auto *leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    leave->setContext(Qt::WidgetWithChildrenShortcut);
    connect(leave, &QShortcut::activated, this, &LanguagesPanel::leaveRequested);
    connect(&m_folder, &LanguageFolder::changed, this, &LanguagesPanel::scheduleRefill);
    connect(&m_folder, &LanguageFolder::memberRead, this, &LanguagesPanel::scheduleRefill);
}

void LanguagesPanel::showEntry(std::optional<EntryRef> entry)
{
    if (entry == m_entry && !m_stale)
        return;
    m_entry = entry;
    scheduleRefill();
}

void LanguagesPanel::setEnglishChangeSource(EnglishChangeSource source)
{
    m_englishChange = std::move(source);
    scheduleRefill();
}

void LanguagesPanel::notesChanged(Section section, int index)
{
    if (m_entry == EntryRef { section, index })
        scheduleRefill();
}

void LanguagesPanel::showAdaptations(const QList<SetMember> &members)
{
    const std::optional<EnglishChange> change
        = m_entry && m_englishChange ? m_englishChange(*m_entry) : std::optional<EnglishChange>();
    QStringList lines;
    QStringList plain;
    if (change) {
        for (const Adaptation &adapted : adaptationsOf(members, *m_entry, change->before, change->after)) {
            const QString name = QFileInfo(adapted.path).fileName();
            lines.append(QStringLiteral("<b>%1</b>: %2")
                             .arg(name.toHtmlEscaped(), wordDiffHtml(wordDiff(adapted.before, adapted.after))));
            plain.append(QStringLiteral("%1: \"%2\" became \"%3\"")
                             .arg(name, lineBreaksMarked(adapted.before), lineBreaksMarked(adapted.after)));
        }
        for (const SetMember &member : members) {
            if (member.record && !member.notesProblem.isEmpty()) {
                const QString sentence = QStringLiteral("%1 is left out: %2")
                                             .arg(QFileInfo(notesPathFor(member.path)).fileName(), member.notesProblem);
                lines.append(QStringLiteral("<i>%1</i>").arg(sentence.toHtmlEscaped()));
                plain.append(sentence);
            }
        }
    }
    if (lines.isEmpty()) {
        m_adaptations->hide();
        m_adaptations->clear();
        return;
    }
    lines.prepend(QStringLiteral("How other files adapted to the English's change:"));
    m_adaptations->setText(lines.join(QStringLiteral("<br>")));
    m_adaptations->setToolTip(plain.join(u'\n'));
    m_adaptations->show();
}

QSize LanguagesPanel::sizeHint() const
{
    return { fontMetrics().averageCharWidth() * 60, QDockWidget::sizeHint().height() };
}

void LanguagesPanel::showEvent(QShowEvent *event)
{
    QDockWidget::showEvent(event);
    if (m_stale)
        refill();
}

void LanguagesPanel::scheduleRefill()
{
    m_stale = true;
    // Hidden, the panel reads nothing; it catches up when shown.
    if (isVisible())
        refill();
}

// The menu item names what it does to the current file; a file that does
// not read, or that is of a language already compared, has no choice.
void LanguagesPanel::followCurrentFile()
{
    const QTreeWidgetItem *item = m_list->currentItem();
    const bool choosable = item && (item->flags() & Qt::ItemIsUserCheckable);
    m_leaveOut->setEnabled(choosable);
    m_leaveOut->setText(choosable && item->checkState(0) != Qt::Checked ? QStringLiteral("Take &Back In")
                                                                        : QStringLiteral("&Leave Out"));
}

void LanguagesPanel::boxChanged(QTreeWidgetItem *item, int column)
{
    // Lets through just a change in the box's column, made outside refill, on a file that has a
    // choice.
    if (m_filling || column != 0 || !item || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    followCurrentFile();
    // The choice refills the list, which deletes this item: it is handed on
    // once the view is done with the item.
    const QString path = item->data(0, kPathRole).toString();
    const bool leaveOut = item->checkState(0) != Qt::Checked;
    // Queued on this object, the call runs in a later pass of the event loop and is dropped if the
    // panel is gone by then. It carries copies, so the item need not exist any longer.
    QMetaObject::invokeMethod(
        this, [this, path, leaveOut] { Q_EMIT leaveOutChosen(path, leaveOut); }, Qt::QueuedConnection);
}

void LanguagesPanel::refill()
{
    m_stale = false;
    m_filling = true;
    // The panel's title names the entry whose texts it lists.
    setWindowTitle(m_entry ? QStringLiteral("Languages — %1").arg(entryDisplayName(*m_entry))
                           : QStringLiteral("Languages"));
    const QString folder = m_folder.folder();
    m_folderLine->setText(folder.isEmpty() ? QStringLiteral("No folder: load a file or choose one")
                                           : QDir::toNativeSeparators(folder));
    m_folderLine->setToolTip(m_folderLine->text());
    // The current file stays current as the list is filled again.
    const QString current = m_list->currentItem() ? m_list->currentItem()->data(0, kPathRole).toString() : QString();
    m_list->clear();
    QList<QTreeWidgetItem *> items;
    QTreeWidgetItem *currentItem = nullptr;
    const QList<SetMember> &members = m_folder.membersSoFar(QDeadlineTimer(kPatienceMs));
    // Which file takes part in the comparison is known once all are read:
    // until then a file read shows its text, but no box.
    const bool complete = !m_folder.isReading();
    const QList<LanguageFolder::Part> none;
    const QList<LanguageFolder::Part> &parts = complete ? m_folder.parts() : none;
    for (qsizetype i = 0; i < members.size(); ++i) {
        const SetMember &member = members[i];
        auto *item = new QTreeWidgetItem;
        item->setText(0, QFileInfo(member.path).fileName());
        item->setToolTip(0, QDir::toNativeSeparators(member.path));
        item->setData(0, kPathRole, member.path);
        if (member.path == current)
            currentItem = item;
        if (m_folder.isPending(int(i)) || !member.record) {
            const bool pending = m_folder.isPending(int(i));
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setText(
                2, pending ? QStringLiteral("Reading...") : QStringLiteral("Does not read: %1").arg(member.error));
            item->setToolTip(2, pending ? QStringLiteral("The file is being read.") : member.error);
            QFont font = item->font(2);
            font.setItalic(true);
            item->setFont(2, font);
            item->setForeground(2, m_list->palette().brush(QPalette::Disabled, QPalette::Text));
            items.append(item);
            continue;
        }
        item->setText(1, QString::number(member.codePage.number()));
        if (!complete)
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        const LanguageFolder::Part part = complete ? parts[i] : LanguageFolder::Part();
        // A file of a language compared already has no choice to make.
        if (part.sameLanguageAs)
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        if (complete)
            item->setCheckState(0, m_folder.isCompared(int(i)) ? Qt::Checked : Qt::Unchecked);
        const PartNote note = partNote(part, members);
        if (!note.mark.isEmpty()) {
            item->setText(0, QStringLiteral("%1 (%2)").arg(item->text(0), note.mark));
            item->setToolTip(0, QDir::toNativeSeparators(member.path) + u'\n' + note.sentence);
            for (int column = 0; column < m_list->columnCount(); ++column)
                item->setForeground(column, m_list->palette().brush(QPalette::Disabled, QPalette::Text));
        }
        const LanguageRecord &record = *member.record;
        if (m_entry && m_entry->index >= 0 && m_entry->index < record.entryCount(m_entry->section)) {
            const QString text = record.entry(m_entry->section, m_entry->index);
            item->setText(2, oneLine(text));
            item->setToolTip(2, text);
            item->setData(2, kTextRole, text);
        }
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    showAdaptations(members);
    if (items.isEmpty() && !folder.isEmpty()) {
        auto *none = new QTreeWidgetItem(m_list, { QString(), QString(), QStringLiteral("No other language files here.") });
        none->setFlags(Qt::NoItemFlags);
    }
    if (currentItem)
        m_list->setCurrentItem(currentItem);
    m_filling = false;
    followCurrentFile();
}

} // namespace orva
