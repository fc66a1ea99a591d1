#include "maptab.h"

#include "bufferstream.h"
#include "clipboarddata.h"
#include "clipboardmap.h"
#include "cluesections.h"
#include "editstep.h"
#include "errors.h"
#include "leveldata.h"
#include "map.h"
#include "prompts.h"
#include "qx2editorwidget.h"
#include "tesslarmain.h"

#include <QByteArray>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollArea>
#include <QUndoStack>

#include <algorithm>
#include <memory>

using qx2::Tile;

namespace {

// The view's selection, cut to its map: a map made smaller keeps a
// selection that may reach past its edge. Empty when nothing is selected.
QRect SelectedCells(const QX2EditorWidget* view)
{
    if (view->selection == QX2EditorWidget::SelectionNone)
        return QRect();
    const QRect bounds(0, 0, view->map->mapData.width, view->map->mapData.height);
    return view->selection.normalized().intersected(bounds);
}

bool ClipboardHoldsCells(const QMimeData* data)
{
    return data
           && (data->hasFormat(QLatin1String(ClipboardFormat::MapData))
               || data->hasFormat(QLatin1String(ClipboardFormat::MapSection)));
}

struct LevelRelease {
    void operator()(qxl::LevelData* level) const { level->unref(); }
};

// The block on the clipboard, or false when it holds none. Throws from
// the RuntimeError family when the data cannot be read.
bool ReadClipboardBlock(const QMimeData* data, qx2::ClipboardMap* block)
{
    qxl::BufferStream stream;
    if (data->hasFormat(QLatin1String(ClipboardFormat::MapData))) {
        const QByteArray bytes = data->data(QLatin1String(ClipboardFormat::MapData));
        stream.setFrom(bytes.constData(), size_t(bytes.size()));
        block->read(&stream);
        return true;
    }
    if (data->hasFormat(QLatin1String(ClipboardFormat::MapSection))) {
        const QByteArray bytes = data->data(QLatin1String(ClipboardFormat::MapSection));
        stream.setFrom(bytes.constData(), size_t(bytes.size()));
        const std::unique_ptr<qxl::LevelData, LevelRelease> level(new qxl::LevelData);
        qxl::ClipboardData section {};
        section.level = level.get();
        section.read(&stream);
        // The section lies in the upper-left corner of a whole level.
        block->mapData.importFrom(level.get(), false);
        block->mapData.resize(uint8_t(section.width), uint8_t(section.height));
        return true;
    }
    return false;
}

// Runs `step`; whatever it throws is shown in the box `text`, with the
// error's message for %1. False when it threw.
template <typename Step>
bool ReportingErrors(QWidget* window, const QString& text, Step step)
{
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        Prompts::Current().critical(window, TesslarMain::tr("Error"), text.arg(qxl::ErrorText(error)));
    }
    return false;
}

// The overwritten clue tiles lose their sections and the pasted ones bring
// theirs; every other clue tile keeps its own. Texts of clue tiles that fell
// outside the map are skipped, so that the others stay matched, and a tile
// without a text gets an empty section.
void PasteClueSections(qx2::Map* map, const qx2::ClipboardMap& block, const QRect& target)
{
    qx2::MapData& cells = map->mapData;
    // The block's clue tiles that land, by map cell, with their text numbers.
    std::vector<std::pair<QPoint, size_t>> landing;
    size_t text = 0;
    for (int row = 0; row < block.mapData.height; ++row) {
        for (int col = 0; col < block.mapData.width; ++col) {
            if (!block.mapData.tileAt(col, row).isClue())
                continue;
            if (col < target.width() && row < target.height())
                landing.emplace_back(target.topLeft() + QPoint(col, row), text);
            ++text;
        }
    }

    ClueSections sections;
    if (!sections.parse(map->note, map->clue)) {
        // Damaged notes: the map's own operations repair them on the way.
        // Overwritten tiles go last first: a section is found by counting the
        // clue tiles before it, which are all still there.
        for (int y = target.bottom(); y >= target.top(); --y) {
            for (int x = target.right(); x >= target.left(); --x) {
                if (cells.tileAt(x, y).isClue())
                    map->deleteClue(x, y);
            }
        }
        cells.copyFrom(block.mapData, 0, 0, target.left(), target.top(), target.width(), target.height());
        for (const auto& tile : landing) {
            map->insertClue(tile.first.x(), tile.first.y());
            if (tile.second < block.clues.size())
                map->setClueForTile(tile.first.x(), tile.first.y(), block.clues[tile.second]);
        }
        return;
    }

    // The same changes, each at the rank of its tile in reading order.
    std::vector<int> overwritten;
    int rank = 0;
    for (int y = 0; y < cells.height; ++y) {
        for (int x = 0; x < cells.width; ++x) {
            if (cells.tileAt(x, y).isClue()) {
                ++rank;
                if (target.contains(x, y))
                    overwritten.push_back(rank);
            }
        }
    }
    std::reverse(overwritten.begin(), overwritten.end());
    sections.deleteRanks(overwritten);

    cells.copyFrom(block.mapData, 0, 0, target.left(), target.top(), target.width(), target.height());
    rank = 0;
    auto next = landing.begin();
    for (int y = 0; y < cells.height && next != landing.end(); ++y) {
        for (int x = 0; x < cells.width && next != landing.end(); ++x) {
            if (!cells.tileAt(x, y).isClue())
                continue;
            ++rank;
            if (next->first != QPoint(x, y))
                continue;
            sections.insert(rank);
            if (next->second < block.clues.size())
                sections.set(rank, block.clues[next->second]);
            ++next;
        }
    }
    map->note = sections.note();
}

}

MapTab::MapTab(TesslarMain* window, QScrollArea* page, QX2EditorWidget* view)
    : DocumentTab(page)
    , m_window(window)
    , m_view(view)
{
    connect(view, &QX2EditorWidget::hasSelection, this, &DocumentTab::enabledActionsChanged);
    connect(view, &QX2EditorWidget::canUndoChanged, this, &DocumentTab::enabledActionsChanged);
    connect(view, &QX2EditorWidget::canRedoChanged, this, &DocumentTab::enabledActionsChanged);
    connect(view, &QX2EditorWidget::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

const DocumentTab::Kind& MapTab::kind() const
{
    static const Kind map { TesslarMain::tr("Save Map..."), TesslarMain::tr("QX2 Maps (*.q2m)"), QStringLiteral("q2m"),
                            TesslarMain::tr("Save Map"), TesslarMain::tr("new map") };
    return map;
}

QString MapTab::fileName() const
{
    return m_view->fileName;
}

void MapTab::setFileName(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    m_view->fileName = canonical.isEmpty() ? path : canonical;
}

bool MapTab::isModified() const
{
    return !m_view->undoStack->isClean();
}

void MapTab::setClean()
{
    m_view->setClean();
}

bool MapTab::writeTo(const QString& path)
{
    return m_window->saveMap(m_view->map, path);
}

DocumentTab::StandardActions MapTab::enabledActions() const
{
    StandardActions actions;
    if (m_view->selection != QX2EditorWidget::SelectionNone)
        actions |= Cut | Copy | Clear;
    if (pasteFits())
        actions |= Paste;
    if (m_view->undoStack->canUndo())
        actions |= Undo;
    if (m_view->undoStack->canRedo())
        actions |= Redo;
    return actions;
}

bool MapTab::clipboardFits() const
{
    return ClipboardHoldsCells(QGuiApplication::clipboard()->mimeData());
}

void MapTab::perform(StandardAction action)
{
    switch (action) {
    case Cut:
        if (copySelection())
            clearSelection();
        break;
    case Copy:
        copySelection();
        break;
    case Paste:
        paste();
        break;
    case Clear:
        clearSelection();
        break;
    case Undo:
        m_view->undo();
        emit mapEdited();
        break;
    case Redo:
        m_view->redo();
        emit mapEdited();
        break;
    }
}

bool MapTab::copySelection()
{
    QX2EditorWidget* const view = m_view;
    const QRect cells = SelectedCells(view);
    if (cells.isEmpty())
        return false;
    const qx2::Map* map = view->map;
    return ReportingErrors(m_window, TesslarMain::tr("Error saving clipboard data: %1"), [&] {
        qx2::ClipboardMap block;
        block.mapData.resize(uint8_t(cells.width()), uint8_t(cells.height()));
        block.mapData.copyFrom(map->mapData, cells.left(), cells.top(), 0, 0, cells.width(), cells.height());
        // The texts by rank in one pass over the notes, where the notes allow.
        ClueSections sections;
        const bool parsed = sections.parse(map->note, map->clue);
        int rank = 0;
        for (int y = 0; y <= cells.bottom(); ++y) {
            for (int x = 0; x < map->mapData.width; ++x) {
                if (!map->mapData.tileAt(x, y).isClue())
                    continue;
                ++rank;
                if (cells.contains(x, y))
                    block.clues.push_back(parsed ? sections.section(rank) : map->clueForTile(x, y));
            }
        }
        qxl::BufferStream stream;
        block.write(&stream);

        // Built whole before the clipboard is touched, which takes it over.
        auto* data = new QMimeData;
        data->setData(QLatin1String(ClipboardFormat::MapData),
                      QByteArray(reinterpret_cast<const char*>(stream.data), int(stream.length)));
        data->setImageData(view->renderSelection());
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    });
}

void MapTab::clearSelection()
{
    QX2EditorWidget* const view = m_view;
    const QRect cells = SelectedCells(view);
    if (cells.isEmpty())
        return;
    // A clue tile cleared here loses its section through the view's
    // clueDeleted, inside this same step.
    const Tile floor;
    EditStep step(view, TesslarHistory::EditTiles);
    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        for (int x = cells.left(); x <= cells.right(); ++x)
            view->putTile(floor, x, y, QX2EditorWidget::CombineReplace);
    }
    step.end();
    emit mapEdited();
}

void MapTab::paste()
{
    QX2EditorWidget* const view = m_view;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    qx2::ClipboardMap block;
    bool found = false;
    if (!ReportingErrors(m_window, TesslarMain::tr("Error parsing clipboard data: %1"),
                         [&] { found = ReadClipboardBlock(data, &block); })
        || !found)
        return;

    qx2::Map* map = view->map;
    const int x = view->selection == QX2EditorWidget::SelectionNone ? 0 : view->selection.left();
    const int y = view->selection == QX2EditorWidget::SelectionNone ? 0 : view->selection.top();
    const int width = std::min<int>(block.mapData.width, map->mapData.width - x);
    const int height = std::min<int>(block.mapData.height, map->mapData.height - y);
    // Nothing of the block lands inside the map.
    if (width < 1 || height < 1)
        return;

    EditStep step(view, TesslarHistory::EditTiles);
    view->selection = QRect(x, y, width, height);

    PasteClueSections(map, block, QRect(x, y, width, height));
    step.end();
    emit mapEdited();
    // Cut, Copy and Clear act on the pasted block from now on.
    emit enabledActionsChanged();
}
