/*
 * Edits a private copy of a cell as a chain of layers, where a row of the list is also the layer's
 * index in the chain. Selecting a row runs onChangeLayer, which fills the controls while
 * `updating` keeps the setters from writing back. A user's edit goes the other way: a combo only
 * drives its spin box, and the spin box's signal writes the field and refreshes the row. Adding,
 * removing and moving layers change the chain first and then rebuild the whole list. Save goes
 * through tryAccept, which looks at the types before the dialog closes.
 */
#include "tileinspector.h"

#include "qx2etileset.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>

#include <limits>
#include <utility>

using qx2::Tile;

// Q_INIT_RESOURCE declares a symbol, so it must not sit inside a namespace.
static void InitViewsResources()
{
    Q_INIT_RESOURCE(views);
}

namespace {

// An inclusive range test, so whatever lies between the two constants counts too. It keeps these
// types out of the combo and makes tryAccept refuse them.
bool IsModifierPrefix(int type)
{
    return type >= Tile::Modifier8 && type <= Tile::Modifier32;
}

QAction* MakeAction(const char* icon, const QString& text, const QString& tip, bool enabled,
                    QObject* parent)
{
    auto* action = new QAction(QIcon(QString::fromLatin1(icon)), text, parent);
    action->setStatusTip(tip);
    action->setEnabled(enabled);
    return action;
}

}

TileInspector::TileInspector(QWidget* parent)
    : QDialog(parent)
{
    // Comes before the first icon is built, since paths starting with ":/" are looked up among the
    // registered resources.
    InitViewsResources();
    setWindowTitle(tr("Tile Inspector"));
    setWindowIcon(QIcon(QStringLiteral(":/res/draw-inspect.png")));

    addLayerAction = MakeAction(":/res/list-add.png", tr("&Add Layer"),
                                tr("Add a new layer above this layer"), true, this);
    removeLayerAction = MakeAction(":/res/list-remove.png", tr("&Remove Layer"),
                                   tr("Remove this layer"), true, this);
    moveUpAction = MakeAction(":/res/arrow-up.png", tr("Move &Up"),
                              tr("Move the current level up in the level list"), false, this);
    moveDownAction = MakeAction(":/res/arrow-down.png", tr("Move D&own"),
                                tr("Move the current level down in the level list"), false, this);
    addLayerAction->setObjectName(QStringLiteral("addLayerAction"));
    removeLayerAction->setObjectName(QStringLiteral("removeLayerAction"));
    moveUpAction->setObjectName(QStringLiteral("moveUpAction"));
    moveDownAction->setObjectName(QStringLiteral("moveDownAction"));
    connect(addLayerAction, &QAction::triggered, this, &TileInspector::createLayerAbove);
    connect(removeLayerAction, &QAction::triggered, this, &TileInspector::removeLayer);
    connect(moveUpAction, &QAction::triggered, this, &TileInspector::moveLayerUp);
    connect(moveDownAction, &QAction::triggered, this, &TileInspector::moveLayerDown);

    layerList = new QListWidget(this);
    layerList->setObjectName(QStringLiteral("layerList"));

    typeCombo = new QComboBox(this);
    typeCombo->setObjectName(QStringLiteral("typeCombo"));
    // The type number is stored as item data because the skipped prefixes make combo index and
    // type differ. Lookups must go through findData or itemData, never the index.
    for (int type = 0; type <= Tile::Hook; ++type) {
        if (!IsModifierPrefix(type))
            typeCombo->addItem(QX2ETileset::baseName(Tile::Type(type)), type);
    }
    typeCombo->insertSeparator(typeCombo->count());
    // This entry carries no data, which is how syncTypeSpin recognises it. It must also stay last,
    // because onChangeLayer selects it as count() - 1.
    typeCombo->addItem(tr("Other:"));
    auto* typeLabel = new QLabel(tr("Base &Type:"), this);
    typeLabel->setBuddy(typeCombo);

    typeSpin = new QSpinBox(this);
    typeSpin->setObjectName(QStringLiteral("typeSpin"));
    typeSpin->setRange(0, 255);
    typeSpin->setEnabled(false);

    modifierSpin = new QSpinBox(this);
    modifierSpin->setObjectName(QStringLiteral("modifierSpin"));
    // The modifier is an unsigned 32-bit value but the box holds an int, so the full signed range
    // is needed for every bit pattern to fit. A modifier of 0xFFFFFFFF shows as -1.
    modifierSpin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    modifierSpin->setDisplayIntegerBase(16);
    auto* modifierLabel = new QLabel(tr("&Modifier:"), this);
    modifierLabel->setBuddy(modifierSpin);

    directionCombo = new QComboBox(this);
    directionCombo->setObjectName(QStringLiteral("directionCombo"));
    directionCombo->addItem(tr("North"), int(Tile::North));
    directionCombo->addItem(tr("East"), int(Tile::East));
    directionCombo->addItem(tr("South"), int(Tile::South));
    directionCombo->addItem(tr("West"), int(Tile::West));
    directionCombo->insertSeparator(directionCombo->count());
    // Follows the same scheme as the type combo: no data, and last in the list.
    directionCombo->addItem(tr("Other:"));
    auto* directionLabel = new QLabel(tr("&Direction:"), this);
    directionLabel->setBuddy(directionCombo);

    directionSpin = new QSpinBox(this);
    directionSpin->setObjectName(QStringLiteral("directionSpin"));
    directionSpin->setRange(0, 255);
    directionSpin->setEnabled(false);

    flagsGroup = new QGroupBox(tr("Tile Flags"), this);
    flagsGroup->setObjectName(QStringLiteral("flagsGroup"));
    auto* flagsLayout = new QGridLayout(flagsGroup);
    flagsLayout->setContentsMargins(4, 4, 4, 4);
    flagsLayout->setSpacing(4);
    for (int i = 0; i < 8; ++i) {
        flagBoxes[i] = new QCheckBox(flagsGroup);
        flagBoxes[i]->setObjectName(QStringLiteral("flagBox%1").arg(i));
        // Fills two columns of four, so box 5 lands in row 1 of column 1.
        flagsLayout->addWidget(flagBoxes[i], i % 4, i / 4);
        // Each lambda captures its own mask by value; box 3 reports bit 0x08.
        const auto bit = static_cast<unsigned char>(1 << i);
        connect(flagBoxes[i], &QCheckBox::toggled, this, [this, bit](bool on) { onChangeFlag(bit, on); });
    }

    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->addAction(addLayerAction);
    toolBar->addAction(removeLayerAction);
    toolBar->addAction(moveUpAction);
    toolBar->addAction(moveDownAction);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TileInspector::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(layerList, 0, 0, 5, 1);
    grid->addWidget(typeLabel, 0, 1);
    grid->addWidget(typeCombo, 0, 2);
    grid->addWidget(typeSpin, 0, 3);
    grid->addWidget(modifierLabel, 1, 1);
    grid->addWidget(modifierSpin, 1, 2, 1, 2);
    grid->addWidget(directionLabel, 2, 1);
    grid->addWidget(directionCombo, 2, 2);
    grid->addWidget(directionSpin, 2, 3);
    grid->addWidget(flagsGroup, 3, 1, 1, 3);
    grid->addWidget(toolBar, 4, 1, 1, 3);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding),
                  5, 1, 1, 3);
    grid->addWidget(buttons, 6, 0, 1, 4);

    // Connected only after the combos are filled and the ranges set, since those steps emit
    // signals that would otherwise reach the setters during construction.
    connect(typeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TileInspector::syncTypeSpin);
    connect(typeSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, &TileInspector::setTileType);
    connect(modifierSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &TileInspector::setTileModifier);
    connect(directionCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TileInspector::syncDirectionSpin);
    connect(directionSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &TileInspector::setTileDirection);
    connect(layerList, &QListWidget::currentRowChanged, this, &TileInspector::onChangeLayer);

    // Labels the flag boxes and disables what a Floor does not use; with no
    // tileset yet the tile itself stays as it is.
    setTileType(0);
}

TileInspector::~TileInspector() = default;

// Keeps the pointer without taking ownership. Rows already listed keep their old icons until they
// are refreshed, so set the tileset before loadTile. A tile size of 32 at a scale of 1.5 gives
// icons of 48 pixels; fractions are cut off.
void TileInspector::setTileset(QX2ETileset* newTileset)
{
    tileset = newTileset;
    if (tileset) {
        const int s = int(tileset->tileSize * tileset->displayScale);
        layerList->setIconSize(QSize(s, s));
    }
}

// Copies the cell, so edits stay in this dialog until the caller takes `tile`. The top layer is
// selected.
void TileInspector::loadTile(const Tile& cell)
{
    tile = cell;
    rebuildList(0);
}

// Walks down from the top and gives null for a negative index, which is what currentRow() returns
// without a selection. The pointer goes into the live chain and may dangle once layers are added
// or removed.
Tile* TileInspector::tileLayer(int index)
{
    if (index < 0)
        return nullptr;
    Tile* layer = &tile;
    for (int i = 0; i < index; ++i) {
        layer = layer->below();
        if (!layer)
            return nullptr;
    }
    return layer;
}

// Appends to the end of the list, since an item built with the list as parent adds itself there.
// That serves both a full rebuild and the regrown tail after a type change.
void TileInspector::addLayers(const Tile* first)
{
    for (const Tile* layer = first; layer; layer = layer->below()) {
        auto* item = new QListWidgetItem(QX2ETileset::getName(layer), layerList);
        if (tileset)
            item->setIcon(tileset->getIcon(layer));
    }
}

void TileInspector::refreshRow(int row)
{
    QListWidgetItem* item = layerList->item(row);
    const Tile* layer = tileLayer(row);
    // Callers may pass a row that does not exist: setTileType asks for row - 1 even when the top
    // layer is current.
    if (!item || !layer)
        return;
    item->setData(Qt::DecorationRole, tileset ? tileset->getIcon(layer) : QIcon());
    item->setData(Qt::DisplayRole, QX2ETileset::getName(layer));
}

void TileInspector::rebuildList(int row)
{
    {
        // With signals blocked, clearing and refilling cannot run onChangeLayer on a half-built
        // list. The call after the block then fills the controls exactly once, even if the row
        // number did not change.
        const QSignalBlocker blocker(layerList);
        layerList->clear();
        addLayers(&tile);
        layerList->setCurrentRow(row);
    }
    onChangeLayer(layerList->currentRow());
}

// The lowest layer never takes part in a move, matching canSwap. With three layers, row 0 can only
// go down, row 1 can only go up, and row 2 can do neither.
void TileInspector::updateMoveActions(int row)
{
    const Tile* layer = tileLayer(row);
    const Tile* below = layer ? layer->below() : nullptr;
    moveUpAction->setEnabled(row > 0 && below);
    moveDownAction->setEnabled(below && below->below());
}

void TileInspector::syncTypeSpin(int index)
{
    const QVariant data = typeCombo->itemData(index);
    if (!data.isValid()) {
        // "Other:" only unlocks the spin box and leaves its number alone, so choosing it changes
        // nothing in the tile.
        typeSpin->setEnabled(true);
        return;
    }
    // If the number differs, this emits valueChanged and so reaches setTileType, which does the
    // actual write.
    typeSpin->setValue(data.toInt());
    typeSpin->setEnabled(false);
}

void TileInspector::syncDirectionSpin(int index)
{
    const QVariant data = directionCombo->itemData(index);
    if (!data.isValid()) {
        // A type without a direction keeps both controls off.
        directionSpin->setEnabled(directionCombo->isEnabled());
        return;
    }
    directionSpin->setValue(data.toInt());
    directionSpin->setEnabled(false);
}

// Loads the layer into the controls. A missing layer returns before `updating` is set, so the flag
// cannot be left on.
void TileInspector::onChangeLayer(int row)
{
    const Tile* layer = tileLayer(row);
    if (!layer)
        return;
    // Every control set below fires its own signal, and the setters would write half-loaded values
    // into the layer without this flag.
    updating = true;

    const int typeIndex = typeCombo->findData(int(layer->type));
    typeCombo->setCurrentIndex(typeIndex >= 0 ? typeIndex : typeCombo->count() - 1);
    // Needed for a type the combo does not list: "Other:" leaves the spin box at the previous
    // layer's number.
    typeSpin->setValue(layer->type);

    // Reinterprets the bits as signed to suit the spin box; setTileModifier turns them back
    // unchanged.
    modifierSpin->setValue(int(int32_t(layer->modifier)));

    const int directionIndex = layer->direction <= Tile::West ? directionCombo->findData(int(layer->direction))
                                                               : -1;
    directionCombo->setCurrentIndex(directionIndex >= 0 ? directionIndex : directionCombo->count() - 1);
    directionSpin->setValue(layer->direction);

    for (int i = 0; i < 8; ++i)
        flagBoxes[i]->setChecked(layer->tileFlags & (1 << i));

    // Neither the combo nor the spin box may have changed: label and
    // enable the controls for this layer's type in any case.
    setTileType(layer->type);
    updateMoveActions(row);
    updating = false;
}

// Does two jobs. Labels and enabled states are always brought in line with the type, while the
// layer is written only on a user's edit with a tileset present.
void TileInspector::setTileType(int type)
{
    directionCombo->setEnabled(Tile::haveDirection(type));
    // The number can be typed only when the type has a direction and the combo stands on "Other:",
    // the entry without data.
    if (!directionCombo->isEnabled())
        directionSpin->setEnabled(false);
    else
        directionSpin->setEnabled(!directionCombo->currentData().isValid());

    // The position in these tables is the bit number, so "&Canopy" at index 4 labels flag 0x10.
    // The strings are only marked here and translated by tr() below.
    static const char* const PanelTexts[] = {
        QT_TR_NOOP("Panel &North"), QT_TR_NOOP("Panel &East"), QT_TR_NOOP("Panel &South"),
        QT_TR_NOOP("Panel &West"), QT_TR_NOOP("&Canopy"),
    };
    static const char* const ArrowTexts[] = {
        QT_TR_NOOP("Arrow &North"), QT_TR_NOOP("Arrow &East"), QT_TR_NOOP("Arrow &South"),
        QT_TR_NOOP("Arrow &West"),
    };
    int named = 0;
    const char* const* texts = nullptr;
    if (type == Tile::PanelCanopy) {
        texts = PanelTexts;
        named = 5;
    } else if (type == Tile::DirectionalBlock) {
        texts = ArrowTexts;
        named = 4;
    }
    // Disabling the group leaves the check marks and the tile's flag bits as they are. Unnamed
    // bits show their mask, such as "Flag 0x20" for box 5.
    flagsGroup->setEnabled(texts != nullptr);
    for (int i = 0; i < 8; ++i) {
        flagBoxes[i]->setText(i < named ? tr(texts[i]) : tr("Flag 0x%1").arg(1 << i, 0, 16));
    }

    if (updating || !tileset)
        return;
    const int row = layerList->currentRow();
    Tile* layer = tileLayer(row);
    if (!layer)
        return;
    // The cast loses nothing for values from the spin box, which is limited to 0 to 255.
    layer->type = uint8_t(type);
    // A lower layer the new type does without stays attached, unseen, and
    // comes back if the type changes back.
    layer->checkLower();

    refreshRow(row);
    refreshRow(row - 1); // a block names its direction only over a cloning machine
    // The new type may hide or reveal lower layers, so all rows beneath are dropped and listed
    // again from the chain. Going from the end keeps the remaining indices valid, and takeItem
    // passes ownership, hence the delete.
    for (int r = layerList->count() - 1; r > row; --r)
        delete layerList->takeItem(r);
    if (const Tile* below = layer->below())
        addLayers(below);
    updateMoveActions(row);
}

// Common path for edits that leave the depth of the chain alone, so refreshing one row is enough.
// The layer is looked up at the time of the call, and without a selection nothing happens.
void TileInspector::changeCurrentLayer(const std::function<void(Tile&)>& change)
{
    if (updating)
        return;
    const int row = layerList->currentRow();
    if (Tile* layer = tileLayer(row)) {
        change(*layer);
        refreshRow(row);
    }
}

void TileInspector::setTileModifier(int value)
{
    // Reverses the signed display, so -1 is stored as 0xFFFFFFFF.
    changeCurrentLayer([value](Tile& layer) { layer.modifier = uint32_t(value); });
}

void TileInspector::setTileDirection(int value)
{
    changeCurrentLayer([value](Tile& layer) { layer.direction = uint8_t(value); });
}

// Touches just the one bit: clearing 0x04 in flags 0x05 leaves 0x01. The cast trims the
// complement, which is computed as an int, back to a byte.
void TileInspector::onChangeFlag(unsigned char bit, bool on)
{
    changeCurrentLayer([bit, on](Tile& layer) {
        if (on)
            layer.tileFlags |= bit;
        else
            layer.tileFlags &= uint8_t(~bit);
    });
}

// The new layer takes over the selected row and the old one moves to row + 1, along with
// everything under it. Without a selection the top layer is used.
void TileInspector::createLayerAbove()
{
    const int row = qMax(0, layerList->currentRow());
    Tile* old = tileLayer(row);
    if (!old)
        return;

    Tile layer;
    // The starting type has to accept a lower layer, because the result of checkLower() is
    // dereferenced at once.
    layer.type = Tile::ICQuib;
    *layer.checkLower() = *old;

    if (row == 0) {
        // The top layer is a member, not a heap object, so its content is replaced instead of a
        // pointer.
        tile = std::move(layer);
    } else {
        Tile* above = tileLayer(row - 1);
        // The old layer was copied into the new one above, so it can be freed now. `old` refers to
        // this object and must not be used from here on.
        delete above->lower;
        above->lower = new Tile(std::move(layer));
    }
    rebuildList(row);
}

// Removes a layer by pulling the one beneath into its place. The lowest layer has no successor and
// is reset to a default Tile, so a cell always keeps at least one layer.
void TileInspector::removeLayer()
{
    const int row = qMax(0, layerList->currentRow());
    Tile* layer = tileLayer(row);
    if (!layer)
        return;
    if (Tile* below = layer->below()) {
        // Detached first, so that the later assignment to *layer cannot free the object deleted
        // here a second time. The content waits in `moved` meanwhile.
        layer->lower = nullptr;
        Tile moved(std::move(*below));
        delete below;
        *layer = std::move(moved);
    } else {
        *layer = Tile();
    }
    rebuildList(row);
}

// Both layers must lie above the lowest one, so n + 2 has to exist: with three layers only n = 0
// qualifies. An index of -1 gives false.
bool TileInspector::canSwap(int n)
{
    const Tile* layer = tileLayer(n);
    const Tile* below = layer ? layer->below() : nullptr;
    return below && below->below();
}

// Changes the chain only. The list is not refreshed, so callers rebuild it afterwards.
void TileInspector::swapLayers(int n)
{
    if (n == -1)
        n = layerList->currentRow();
    if (!canSwap(n))
        return;
    // Exchanging the fields keeps the chain, and everything below it, in place.
    Tile* a = tileLayer(n);
    Tile* b = a->below();
    std::swap(a->type, b->type);
    std::swap(a->direction, b->direction);
    std::swap(a->tileFlags, b->tileFlags);
    std::swap(a->modifier, b->modifier);
}

void TileInspector::moveLayerUp()
{
    const int row = layerList->currentRow();
    // The row test must come first, since row 0 would pass -1 on to swapLayers, where it means the
    // current row. Checking canSwap here keeps the selection in place when nothing can move.
    if (row <= 0 || !canSwap(row - 1))
        return;
    swapLayers(row - 1);
    rebuildList(row - 1);
}

void TileInspector::moveLayerDown()
{
    const int row = layerList->currentRow();
    if (!canSwap(row))
        return;
    swapLayers(row);
    // The selection follows the layer to its new row.
    rebuildList(row + 1);
}

// The first bad layer from the top decides: a modifier type is refused outright, while a type
// beyond Hook can still be saved if the user confirms.
void TileInspector::tryAccept()
{
    int outOfRange = -1;
    for (const Tile* layer = &tile; layer; layer = layer->below()) {
        if (IsModifierPrefix(layer->type)) {
            QMessageBox::critical(this, tr("Invalid Tile"),
                                  tr("Invalid tile type (%1).  Tile type must not be a modifier tile.")
                                      .arg(layer->type),
                                  QMessageBox::Ok);
            return;
        }
        if (layer->type > Tile::Hook) {
            outOfRange = layer->type;
            break;
        }
    }
    if (outOfRange >= 0) {
        const auto answer = QMessageBox::question(
            this, tr("Tile out of range"),
            tr("Tile type (%1) is outside the range of known tile types. This may cause random and "
               "unexpected behavior, including crashes and possible data corruption, when loading "
               "the map in Brickbolt 2.")
                .arg(outOfRange),
            QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            return;
    }
    accept();
}
