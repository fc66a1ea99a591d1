#include "tesslarmain.h"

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
#include "qx2scripteditor.h"

#include <QAction>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <memory>

using qx2::Tile;

namespace {

bool IsClue(const Tile& cell)
{
    return cell.isClue();
}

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
bool ReportingErrors(TesslarMain* window, const QString& text, Step step)
{
    try {
        step();
        return true;
    } catch (const qxl::RuntimeError& error) {
        Prompts::Current().critical(window, TesslarMain::tr("Error"), text.arg(error.message));
    } catch (const std::exception& error) {
        Prompts::Current().critical(window, TesslarMain::tr("Error"), text.arg(QString::fromLocal8Bit(error.what())));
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
            if (!IsClue(block.mapData.tileAt(col, row)))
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
                if (IsClue(cells.tileAt(x, y)))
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
            if (IsClue(cells.tileAt(x, y))) {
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
            if (!IsClue(cells.tileAt(x, y)))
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

void TesslarMain::onClipboardDataChanged()
{
    if (currentEditor())
        m_actions[ActPaste]->setEnabled(ClipboardHoldsCells(QGuiApplication::clipboard()->mimeData()));
    else if (QX2ScriptEditor* editor = currentScriptEditor())
        m_actions[ActPaste]->setEnabled(editor->canPaste());
}

bool TesslarMain::copySelection(QX2EditorWidget* view)
{
    const QRect cells = SelectedCells(view);
    if (cells.isEmpty())
        return false;
    const qx2::Map* map = view->map;
    return ReportingErrors(this, tr("Error saving clipboard data: %1"), [&] {
        qx2::ClipboardMap block;
        block.mapData.resize(uint8_t(cells.width()), uint8_t(cells.height()));
        block.mapData.copyFrom(map->mapData, cells.left(), cells.top(), 0, 0, cells.width(), cells.height());
        // The texts by rank in one pass over the notes, where the notes allow.
        ClueSections sections;
        const bool parsed = sections.parse(map->note, map->clue);
        int rank = 0;
        for (int y = 0; y <= cells.bottom(); ++y) {
            for (int x = 0; x < map->mapData.width; ++x) {
                if (!IsClue(map->mapData.tileAt(x, y)))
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

void TesslarMain::clearSelection(QX2EditorWidget* view)
{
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
    updateMapProperties(view->map);
}

void TesslarMain::onCutAction()
{
    guarded([&] {
        if (QX2EditorWidget* view = currentEditor()) {
            if (copySelection(view))
                clearSelection(view);
        } else if (QX2ScriptEditor* editor = currentScriptEditor()) {
            editor->cut();
        }
    });
}

void TesslarMain::onCopyAction()
{
    if (QX2EditorWidget* view = currentEditor())
        copySelection(view);
    else if (QX2ScriptEditor* editor = currentScriptEditor())
        editor->copy();
}

void TesslarMain::onPasteAction()
{
    guarded([&] {
        QX2EditorWidget* view = currentEditor();
        if (!view) {
            if (QX2ScriptEditor* editor = currentScriptEditor())
                editor->paste();
            return;
        }

        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data)
            return;
        qx2::ClipboardMap block;
        bool found = false;
        if (!ReportingErrors(this, tr("Error parsing clipboard data: %1"),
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
        updateMapProperties(map);
        // Cut, Copy and Clear act on the pasted block from now on.
        for (int n : { ActCut, ActCopy, ActClear })
            m_actions[n]->setEnabled(true);
    });
}

void TesslarMain::onClearAction()
{
    guarded([&] {
        if (QX2EditorWidget* view = currentEditor())
            clearSelection(view);
        else if (QX2ScriptEditor* editor = currentScriptEditor())
            editor->deleteSelection();
    });
}

void TesslarMain::onUndoAction()
{
    guarded([&] {
        if (QX2EditorWidget* view = currentEditor()) {
            view->undo();
            updateMapProperties(view->map);
        } else if (QX2ScriptEditor* editor = currentScriptEditor()) {
            editor->undo();
        }
    });
}

void TesslarMain::onRedoAction()
{
    guarded([&] {
        if (QX2EditorWidget* view = currentEditor()) {
            view->redo();
            updateMapProperties(view->map);
        } else if (QX2ScriptEditor* editor = currentScriptEditor()) {
            editor->redo();
        }
    });
}
