/*
 * Edits the menus and accelerators of the record as a tree, with a side panel for the current
 * item. Each tree item carries its menu item and, if it has one, its accelerator as item data; the
 * shape of the tree alone decides the nesting and order. The panel is committed to an item by
 * updateMenuItem, when another item becomes current or when the page is saved, so between those
 * moments the item data may lag behind the panel. Loading parses both resources into the tree, and
 * saving collects them from it again. Accelerators that match no item are kept aside and written
 * back.
 */
#include "pagemenus.h"

#include "bufferstream.h"
#include "errors.h"
#include "mendsettings.h"
#include "prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDataStream>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTreeWidget>
#include <algorithm>

namespace Win16 {

// The tree serialises its items' data when a drag starts; an internal
// move keeps the items themselves, so nothing needs to travel.
QDataStream& operator<<(QDataStream& stream, const RcMenuItem&)
{
    return stream;
}

QDataStream& operator>>(QDataStream& stream, RcMenuItem&)
{
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const Accelerator&)
{
    return stream;
}

QDataStream& operator>>(QDataStream& stream, Accelerator&)
{
    return stream;
}

}

namespace Hexmender {

namespace {

// Data roles in column 0 of a tree item. An invalid variant under the second one means that the
// item has no accelerator.
constexpr int MenuItemRole = Qt::UserRole;
constexpr int AcceleratorRole = Qt::UserRole + 1;

using MenuFlags = Win16::RcMenuItem::Flags;
using AcceleratorFlags = Win16::Accelerator::Flags;

constexpr int CheatLimit = 17;
// The upper limit of the ID and key code boxes; their values are cast to uint16_t, and anything
// larger would wrap.
constexpr int MaxWord = 65535;

const char* const VirtualKeyReference =
    "https://learn.microsoft.com/en-us/windows/win32/inputdev/virtual-key-codes";

void RegisterMetaTypes()
{
    // The initialiser of a function-local static runs once, however many pages are created. The
    // stream operators have to be registered before the first drag, which serialises the item
    // data.
    static const bool registered = [] {
        qRegisterMetaType<Win16::RcMenuItem>("Win16::RcMenuItem");
        qRegisterMetaType<Win16::Accelerator>("Win16::Accelerator");
        qRegisterMetaTypeStreamOperators<Win16::RcMenuItem>("Win16::RcMenuItem");
        qRegisterMetaTypeStreamOperators<Win16::Accelerator>("Win16::Accelerator");
        return true;
    }();
    Q_UNUSED(registered);
}

QByteArray StreamBytes(const qxl::BufferStream& stream)
{
    // This constructor copies the bytes, so the result outlives the stream.
    return QByteArray(reinterpret_cast<const char*>(stream.buffer()), int(stream.length));
}

// Takes the ids of popups as well, because addMenuItems also matches accelerators against popups.
// Both must look at the same items, or an entry could be attached and kept aside at once.
void CollectIds(const std::vector<Win16::RcMenuItem>& items, std::vector<uint16_t>& ids)
{
    for (const Win16::RcMenuItem& item : items) {
        ids.push_back(item.id);
        CollectIds(item.children, ids);
    }
}

// Goes by the text shown in the tree, which is still a QString; the text in the item data has
// already been through toLatin1String. It walks all levels and throws at the first text that does
// not fit.
void CheckItemTexts(QTreeWidgetItem* parent)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* item = parent->child(i);
        OverrideRow::CheckLatin1(item->text(0),
                                 QCoreApplication::translate("Hexmender::PageMenus", "The menu item \"%1\"")
                                     .arg(item->text(0)));
        CheckItemTexts(item);
    }
}

template <typename Bits>
void SetBit(Bits& flags, unsigned bit, bool on)
{
    // The operators promote to int, so the result is cast back to the type of the flags.
    flags = on ? Bits(flags | bit) : Bits(flags & ~bit);
}

}

const QString PageMenus::SeparatorText = QStringLiteral("----------------");

PageMenus::PageMenus(QWidget* parent)
    : MendPage(parent)
{
    // Done before any item data of these types is set.
    RegisterMetaTypes();

    // Scrolled, so that the window keeps its size and the panel its room.
    QGridLayout* grid = OverrideRow::ScrolledGrid(this);

    replaceMenus = new QGroupBox(tr("Replace &Menus"), this);
    replaceMenus->setCheckable(true);
    // An unticked group box disables its children, so the tree and panel can be edited only while
    // the menus are to be replaced.
    replaceMenus->setChecked(false);
    auto* menuLayout = new QHBoxLayout(replaceMenus);

    tree = new QTreeWidget(replaceMenus);
    tree->setColumnCount(1);
    tree->setHeaderHidden(true);
    tree->setDragDropMode(QAbstractItemView::InternalMove);
    // Makes the actions added to the tree its context menu.
    tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    addItemAction = new QAction(QIcon(QStringLiteral(":/res/list-add.png")), tr("Add Item"), tree);
    removeItemAction = new QAction(QIcon(QStringLiteral(":/res/list-remove.png")), tr("Remove Item"), tree);
    // Nothing is current yet; menuItemChanged enables this action and the panel once an item is.
    removeItemAction->setEnabled(false);
    tree->addAction(addItemAction);
    tree->addAction(removeItemAction);
    menuLayout->addWidget(tree, 1);

    panel = new QWidget(replaceMenus);
    auto* panelGrid = new QGridLayout(panel);
    panelGrid->setContentsMargins(0, 0, 0, 0);
    textEdit = new QLineEdit(panel);
    shortcutEdit = new QLineEdit(panel);
    idBox = new QSpinBox(panel);
    idBox->setRange(0, MaxWord);
    grayedBox = new QCheckBox(tr("&Grayed"), panel);
    disabledBox = new QCheckBox(tr("&Disabled"), panel);
    checkedBox = new QCheckBox(tr("&Checked"), panel);
    panelGrid->addWidget(new QLabel(tr("Text:"), panel), 0, 0);
    panelGrid->addWidget(textEdit, 0, 1);
    panelGrid->addWidget(new QLabel(tr("Shortcut:"), panel), 1, 0);
    panelGrid->addWidget(shortcutEdit, 1, 1);
    panelGrid->addWidget(new QLabel(tr("ID:"), panel), 2, 0);
    panelGrid->addWidget(idBox, 2, 1);
    panelGrid->addWidget(new QLabel(tr("Flags:"), panel), 3, 0);
    panelGrid->addWidget(grayedBox, 3, 1);
    panelGrid->addWidget(disabledBox, 4, 1);
    panelGrid->addWidget(checkedBox, 5, 1);
    panelGrid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 0, 1, 3);

    acceleratorBox = new QGroupBox(tr("Accelerator"), panel);
    acceleratorBox->setCheckable(true);
    acceleratorBox->setChecked(false);
    auto* acceleratorGrid = new QGridLayout(acceleratorBox);
    keyCodeBox = new QSpinBox(acceleratorBox);
    keyCodeBox->setRange(0, MaxWord);
    virtualKeyBox = new QCheckBox(tr("Virtual Key"), acceleratorBox);
    noHighlightBox = new QCheckBox(tr("No Highlight"), acceleratorBox);
    shiftBox = new QCheckBox(tr("SHIFT"), acceleratorBox);
    ctrlBox = new QCheckBox(tr("CTRL"), acceleratorBox);
    altBox = new QCheckBox(tr("ALT"), acceleratorBox);
    auto* reference = new QLabel(
        tr("(<a href=\"%1\">reference</a>)").arg(QString::fromLatin1(VirtualKeyReference)), acceleratorBox);
    reference->setTextFormat(Qt::RichText);
    reference->setOpenExternalLinks(true);
    acceleratorGrid->addWidget(new QLabel(tr("Key Code:"), acceleratorBox), 1, 0);
    acceleratorGrid->addWidget(keyCodeBox, 1, 1, 1, 2);
    acceleratorGrid->addWidget(new QLabel(tr("Flags:"), acceleratorBox), 2, 0);
    acceleratorGrid->addWidget(virtualKeyBox, 2, 1);
    acceleratorGrid->addWidget(reference, 2, 2);
    acceleratorGrid->addWidget(noHighlightBox, 3, 1);
    acceleratorGrid->addWidget(shiftBox, 3, 2);
    acceleratorGrid->addWidget(ctrlBox, 4, 1);
    acceleratorGrid->addWidget(altBox, 4, 2);
    panelGrid->addWidget(acceleratorBox, 7, 0, 1, 3);
    panel->setEnabled(false);
    menuLayout->addWidget(panel);

    grid->addWidget(replaceMenus, 0, 0, 1, 3);
    OverrideRow::AddGap(grid, 1);
    OverrideRow::AddHeadings(grid, 2, staticMetaObject.className(), this);
    // Created only here because the row puts its widgets into the grid as it is constructed.
    cheatRow.emplace(grid, 3, tr("Cheat Menu:"), &MendSettings::cheat, CheatLimit, OverrideRow::SingleLine, this);

    connect(tree, &QTreeWidget::currentItemChanged, this, &PageMenus::menuItemChanged);
    connect(addItemAction, &QAction::triggered, this, &PageMenus::onAddItem);
    connect(removeItemAction, &QAction::triggered, this, &PageMenus::onRemoveItem);
}

void PageMenus::setValues(const MendSettings* settings)
{
    cheatRow->setValue(*settings, false);
    const QByteArray& menuBytes = settings->menu.value;
    // The tick follows from whether the record holds any menu bytes.
    replaceMenus->setChecked(!menuBytes.isEmpty());
    tree->clear();
    // Entries kept from an earlier record must go, or saving would mix them into this one.
    unattached.clear();
    if (menuBytes.isEmpty())
        return;

    // Declared outside the try block, so the items read before an error still reach the tree after
    // the message.
    Win16::MenuResource menu;
    try {
        qxl::BufferStream stream;
        stream.setFrom(menuBytes.constData(), size_t(menuBytes.size()));
        menu.read(&stream);
    } catch (const qxl::RuntimeError& error) {
        Prompts::Current().critical(this, tr("Error reading menus"), error.message);
    }

    Win16::AccelResource accelerators;
    const QByteArray& acceleratorBytes = settings->menuAccel.value;
    // A menu without accelerators is normal, so an empty field is not parsed and gives no message.
    if (!acceleratorBytes.isEmpty()) {
        try {
            qxl::BufferStream stream;
            stream.setFrom(acceleratorBytes.constData(), size_t(acceleratorBytes.size()));
            accelerators.read(&stream);
        } catch (const qxl::RuntimeError& error) {
            Prompts::Current().critical(this, tr("Error reading accelerators"), error.message);
        }
    }
    addMenuItems(menu.items, accelerators.entries, tree->invisibleRootItem());

    // An accelerator whose id no menu item uses has no place in the tree. It is kept here so that
    // saveTo can put it back instead of losing it.
    std::vector<uint16_t> ids;
    CollectIds(menu.items, ids);
    for (const Win16::Accelerator& entry : accelerators.entries) {
        if (std::find(ids.begin(), ids.end(), entry.id) == ids.end())
            unattached.push_back(entry);
    }
}

void PageMenus::setDefaults(const MendSettings* settings)
{
    // The stock record holds no menu, only the cheat text.
    cheatRow->setDefault(*settings);
}

void PageMenus::saveTo(MendSettings* settings)
{
    // Edits in the panel reach the item only when the current item changes, so the last ones have
    // to be committed here.
    if (QTreeWidgetItem* current = tree->currentItem())
        updateMenuItem(current);

    if (replaceMenus->isChecked()) {
        // Throws before either resource is written, so a text that does not fit leaves both fields
        // of the record as they were.
        CheckItemTexts(tree->invisibleRootItem());
        Win16::MenuResource menu;
        std::vector<Win16::Accelerator> accelerators;
        menu.items = collectMenuItems(tree->invisibleRootItem(), accelerators);
        accelerators.insert(accelerators.end(), unattached.begin(), unattached.end());
        // The stored table keeps its order; entries made here come last.
        std::stable_sort(accelerators.begin(), accelerators.end(),
                         [](const Win16::Accelerator& a, const Win16::Accelerator& b) {
                             // A negative serial marks an entry made on this page. Serials 2, -1,
                             // 0, -1 sort to 0, 2, -1, -1. Two negative ones compare as equal, so
                             // the stable sort keeps them in the order in which they were
                             // collected.
                             if ((a.serial < 0) != (b.serial < 0))
                                 return b.serial < 0;
                             return a.serial >= 0 && a.serial < b.serial;
                         });

        try {
            qxl::BufferStream stream;
            menu.write(&stream);
            // Reached only when the write succeeded. An empty tree, for one, makes it throw, and
            // the menu in the record then stays as it was.
            settings->menu.set(StreamBytes(stream));
        } catch (const qxl::RuntimeError& error) {
            Prompts::Current().critical(this, tr("Error writing menus"), error.message);
        }

        try {
            qxl::BufferStream stream;
            Win16::AccelResource table;
            table.entries = accelerators;
            table.write(&stream);
            // The same order as above: the field is replaced only by a table that was written in
            // full.
            settings->menuAccel.set(StreamBytes(stream));
        } catch (const qxl::RuntimeError& error) {
            Prompts::Current().critical(this, tr("Error writing accelerators"), error.message);
        }
    }

    // Outside the group box's condition, because the cheat text can be overridden without
    // replacing the menus.
    cheatRow->saveTo(*settings);
}

void PageMenus::menuItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // Must come first: the panel still shows the previous item, and the lines below overwrite it.
    // There is no previous item on the first selection.
    if (previous)
        updateMenuItem(previous);

    panel->setEnabled(current != nullptr);
    removeItemAction->setEnabled(current != nullptr);

    // Emptied, so that the disabled panel does not go on showing an item that is no longer
    // current.
    if (!current) {
        textEdit->clear();
        shortcutEdit->clear();
        idBox->setValue(0);
        grayedBox->setChecked(false);
        disabledBox->setChecked(false);
        checkedBox->setChecked(false);
        acceleratorBox->setChecked(false);
        keyCodeBox->setValue(0);
        for (QCheckBox* box : { virtualKeyBox, noHighlightBox, shiftBox, ctrlBox, altBox })
            box->setChecked(false);
        return;
    }

    const Win16::RcMenuItem item = current->data(0, MenuItemRole).value<Win16::RcMenuItem>();
    const QString text = fromLatin1String(item.text);
    // The shortcut is the part after the last tab: "Exit\tAlt+F4" shows as "Exit" and "Alt+F4".
    // updateMenuItem joins the two again.
    const int tab = text.lastIndexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        textEdit->setText(text.left(tab));
        shortcutEdit->setText(text.mid(tab + 1));
    } else {
        textEdit->setText(text);
        shortcutEdit->clear();
    }
    idBox->setValue(item.id);
    // A popup has no command id.
    idBox->setEnabled(current->childCount() == 0);
    grayedBox->setChecked(item.flags & MenuFlags::Grayed);
    disabledBox->setChecked(item.flags & MenuFlags::Disabled);
    checkedBox->setChecked(item.flags & MenuFlags::Checked);

    const QVariant stored = current->data(0, AcceleratorRole);
    // Without a stored accelerator the boxes show an empty one. Its -1 marks an entry made here,
    // which saveTo sorts behind the stored ones.
    const Win16::Accelerator accelerator = stored.isValid() ? stored.value<Win16::Accelerator>()
                                                            : Win16::Accelerator { 0, 0, 0, -1 };
    acceleratorBox->setChecked(stored.isValid());
    keyCodeBox->setValue(accelerator.key);
    virtualKeyBox->setChecked(accelerator.flags & AcceleratorFlags::VirtualKey);
    noHighlightBox->setChecked(accelerator.flags & AcceleratorFlags::NoHighlight);
    shiftBox->setChecked(accelerator.flags & AcceleratorFlags::Shift);
    ctrlBox->setChecked(accelerator.flags & AcceleratorFlags::Control);
    altBox->setChecked(accelerator.flags & AcceleratorFlags::Alt);
}

// Writes the panel into the given item, so it may be called only while the panel still shows that
// item.
void PageMenus::updateMenuItem(QTreeWidgetItem* item)
{
    // Starts from the stored item, so that flag bits without a check box survive the edit.
    Win16::RcMenuItem menuItem = item->data(0, MenuItemRole).value<Win16::RcMenuItem>();
    QString text = textEdit->text();
    // The tab is added only when there is a shortcut, so a plain text comes back unchanged.
    if (!shortcutEdit->text().isEmpty())
        text += QLatin1Char('\t') + shortcutEdit->text();
    menuItem.text = toLatin1String(text);
    menuItem.id = uint16_t(idBox->value());
    SetBit(menuItem.flags, MenuFlags::Grayed, grayedBox->isChecked());
    SetBit(menuItem.flags, MenuFlags::Disabled, disabledBox->isChecked());
    SetBit(menuItem.flags, MenuFlags::Checked, checkedBox->isChecked());
    // The dashes are only for display. The item data keeps the empty text, and that is what gets
    // written.
    item->setText(0, text.isEmpty() ? SeparatorText : text);
    item->setData(0, MenuItemRole, QVariant::fromValue(menuItem));

    if (!acceleratorBox->isChecked()) {
        // Unticking the box drops the accelerator along with its serial; ticking it again later
        // makes a new entry.
        item->setData(0, AcceleratorRole, QVariant());
        return;
    }
    const QVariant stored = item->data(0, AcceleratorRole);
    // An existing accelerator is changed rather than rebuilt, which keeps its serial and so its
    // place in the table.
    Win16::Accelerator accelerator = stored.isValid() ? stored.value<Win16::Accelerator>()
                                                      : Win16::Accelerator { 0, 0, 0, -1 };
    // An accelerator always carries its item's command id.
    accelerator.id = menuItem.id;
    accelerator.key = uint16_t(keyCodeBox->value());
    SetBit(accelerator.flags, AcceleratorFlags::VirtualKey, virtualKeyBox->isChecked());
    SetBit(accelerator.flags, AcceleratorFlags::NoHighlight, noHighlightBox->isChecked());
    SetBit(accelerator.flags, AcceleratorFlags::Shift, shiftBox->isChecked());
    SetBit(accelerator.flags, AcceleratorFlags::Control, ctrlBox->isChecked());
    SetBit(accelerator.flags, AcceleratorFlags::Alt, altBox->isChecked());
    item->setData(0, AcceleratorRole, QVariant::fromValue(accelerator));
}

void PageMenus::addMenuItems(const std::vector<Win16::RcMenuItem>& items,
                             const std::vector<Win16::Accelerator>& accelerators, QTreeWidgetItem* parent)
{
    for (const Win16::RcMenuItem& item : items) {
        // The constructor appends the item to its parent, so the tree keeps the order of the list.
        auto* treeItem = new QTreeWidgetItem(parent);
        treeItem->setText(0, item.text.empty() ? SeparatorText : fromLatin1String(item.text));
        // The copy still holds the item's children, but collectMenuItems replaces them with those
        // of the tree.
        treeItem->setData(0, MenuItemRole, QVariant::fromValue(item));
        if (!item.children.empty()) {
            addMenuItems(item.children, accelerators, treeItem);
            treeItem->setExpanded(true);
        }
        // An item takes the first entry with its id; one without a match keeps no data under the
        // accelerator role.
        const auto match = std::find_if(accelerators.begin(), accelerators.end(),
                                        [&](const Win16::Accelerator& entry) { return entry.id == item.id; });
        if (match != accelerators.end())
            treeItem->setData(0, AcceleratorRole, QVariant::fromValue(*match));
    }
}

// Rebuilds the list below the given item from the tree and appends the accelerators it meets.
// Those of the children come before that of their parent, which decides the order of new entries
// after the sort in saveTo.
std::vector<Win16::RcMenuItem> PageMenus::collectMenuItems(QTreeWidgetItem* item,
                                                           std::vector<Win16::Accelerator>& accelerators)
{
    std::vector<Win16::RcMenuItem> items;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        items.push_back(child->data(0, MenuItemRole).value<Win16::RcMenuItem>());
        // Overwrites the children read at load time, since only the tree knows about later
        // changes. The Popup and End bits may be stale here; writing the menu sets them anew.
        items.back().children = collectMenuItems(child, accelerators);
        const QVariant accelerator = child->data(0, AcceleratorRole);
        if (accelerator.isValid())
            accelerators.push_back(accelerator.value<Win16::Accelerator>());
    }
    return items;
}

void PageMenus::onAddItem()
{
    // The new item goes below the current one, which thereby becomes a popup when the menu is
    // written. With no current item it is added at the top level.
    QTreeWidgetItem* parent = tree->currentItem();
    if (!parent)
        parent = tree->invisibleRootItem();
    Win16::RcMenuItem item;
    item.flags = 0;
    item.id = 0;
    item.text = "New Item";
    auto* treeItem = new QTreeWidgetItem(parent);
    treeItem->setText(0, fromLatin1String(item.text));
    treeItem->setData(0, MenuItemRole, QVariant::fromValue(item));
    parent->setExpanded(true);
    // Comes last because it triggers menuItemChanged, which commits the panel to the old item and
    // then loads the new one from its data.
    tree->setCurrentItem(treeItem);
}

void PageMenus::onRemoveItem()
{
    // The accelerator and any children belong to the item and go with it.
    QTreeWidgetItem* item = tree->currentItem();
    if (!item)
        return;
    // Taken out first, so that the panel is committed to an item that is
    // still whole before it goes.
    QTreeWidgetItem* parent = item->parent() ? item->parent() : tree->invisibleRootItem();
    // takeChild hands the item over to the caller, which therefore has to delete it.
    delete parent->takeChild(parent->indexOfChild(item));
}

}
