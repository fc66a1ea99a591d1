/*
 * Runs the editor's tools from one table, whose rows tie an action to a draw mode, a kind and the
 * slot that hears it toggled. Control travels through checked states: a slot hands its action to
 * chooseTool, which may uncheck other actions, and their handlers run before that call returns.
 * Those handlers compare modes to tell a switch to another tool from the user turning a mode off.
 * m_currentDrawMode is what is active now, while m_currentDrawAction remembers the drawing tool to
 * return to. The remaining code edits the current map, sets view flags and zoom, and changes the
 * left and right tiles.
 */
#include "tesslarmain.h"

#include "editortabwidget.h"
#include "editstep.h"
#include "hinteditdialog.h"
#include "latin1.h"
#include "map.h"
#include "prompts.h"
#include "qx2editorwidget.h"
#include "qx2etileset.h"
#include "tileinspector.h"
#include "togglegreens.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>

using qx2::Tile;

namespace {

enum class ToolKind {
    DrawingTool, // one of an exclusive group; the one a mode returns to
    Mode,        // switched on over the drawing tool, off back to it
    EditMode,    // a mode that the menus show with the edit actions
};

struct ToolRow {
    int action;
    QX2EditorWidget::DrawMode mode;
    ToolKind kind;
    void (TesslarMain::*slot)(bool checked); // hears the action's toggled
};

// Every tool action and what it does; each kind's rows are in menu order.
// The action's text, icon and key are in the window's action table.
const ToolRow Tools[] = {
    { TesslarMain::ActSelect, QX2EditorWidget::DrawSelect, ToolKind::EditMode, &TesslarMain::onSelectToggled },
    { TesslarMain::ActPencil, QX2EditorWidget::DrawPencil, ToolKind::DrawingTool, &TesslarMain::onDrawPencilAction },
    { TesslarMain::ActLine, QX2EditorWidget::DrawLine, ToolKind::DrawingTool, &TesslarMain::onDrawLineAction },
    { TesslarMain::ActRect, QX2EditorWidget::DrawRect, ToolKind::DrawingTool, &TesslarMain::onDrawRectAction },
    { TesslarMain::ActBox, QX2EditorWidget::DrawFill, ToolKind::DrawingTool, &TesslarMain::onDrawFillAction },
    { TesslarMain::ActFlood, QX2EditorWidget::DrawFlood, ToolKind::DrawingTool, &TesslarMain::onDrawFloodAction },
    { TesslarMain::ActPathMaker, QX2EditorWidget::DrawPathMaker, ToolKind::DrawingTool, &TesslarMain::onPathMakerAction },
    { TesslarMain::ActWires, QX2EditorWidget::DrawWires, ToolKind::Mode, &TesslarMain::onDrawWireAction },
    { TesslarMain::ActHints, QX2EditorWidget::DrawInspectHint, ToolKind::Mode, &TesslarMain::onInspectHints },
    { TesslarMain::ActInspect, QX2EditorWidget::DrawInspectTile, ToolKind::Mode, &TesslarMain::onInspectTiles },
};

// The action must have a row in Tools: running past the loop is undefined behaviour, not an error
// return. A new tool therefore needs its row before anything passes its action here.
const ToolRow& ToolOf(int action)
{
    for (const ToolRow& tool : Tools) {
        if (tool.action == action)
            return tool;
    }
    Q_UNREACHABLE();
}

// Space to the last glyph; letters arrive as their upper-case codes, which
// are the glyphs.
bool IsGlyphKey(int key)
{
    return key >= int(Tile::GlyphSpace) && key <= int(Tile::GlyphLast);
}

}

void uncheckGroupExcept(QActionGroup* group, QAction* except)
{
    // With nullptr as the exception, the whole group is unchecked. An exclusive group only stops
    // the user from clearing its checked action; setChecked(false) still does it, which is how a
    // special mode can leave no drawing tool checked.
    for (QAction* action : group->actions()) {
        if (action != except)
            action->setChecked(false);
    }
}

void TesslarMain::createToolGroups()
{
    m_drawToolGroup = new QActionGroup(this);
    m_modeToolGroup = new QActionGroup(this);
    // In an exclusive group the user could not click a checked mode off again. chooseSpecialMode
    // does the unchecking of the other modes instead.
    m_modeToolGroup->setExclusive(false);
    for (const ToolRow& tool : Tools) {
        QAction* action = m_actions[tool.action];
        action->setCheckable(true);
        (tool.kind == ToolKind::DrawingTool ? m_drawToolGroup : m_modeToolGroup)->addAction(action);
    }
    // m_currentDrawAction must already name a drawing tool. The mode comes from the same row, so
    // the checked action and the stored mode agree from the start.
    m_actions[m_currentDrawAction]->setChecked(true);
    m_currentDrawMode = ToolOf(m_currentDrawAction).mode;
    m_drawToolGroup->setEnabled(false);
    m_modeToolGroup->setEnabled(false);
}

void TesslarMain::addToolActions(QWidget* menuOrToolbar)
{
    // EditMode is not asked for below, so the select action is left out of what this fills.
    auto addKind = [this, menuOrToolbar](ToolKind kind) {
        for (const ToolRow& tool : Tools) {
            if (tool.kind == kind)
                menuOrToolbar->addAction(m_actions[tool.action]);
        }
    };
    addKind(ToolKind::DrawingTool);
    // What QMenu::addSeparator and QToolBar::addSeparator make.
    auto* separator = new QAction(menuOrToolbar);
    // The menu or toolbar is the separator's parent and deletes it; the tool actions are only
    // shown there and are not handed over.
    separator->setSeparator(true);
    menuOrToolbar->addAction(separator);
    addKind(ToolKind::Mode);
}

void TesslarMain::connectTools()
{
    // The toggled signal, unlike triggered, also fires when code changes the checked state. The
    // unchecking in chooseDrawTool and chooseSpecialMode, and the return to a drawing tool, depend
    // on that.
    for (const ToolRow& tool : Tools)
        connect(m_actions[tool.action], &QAction::toggled, this, tool.slot);
}

void TesslarMain::chooseTool(int action, bool checked)
{
    const ToolRow& tool = ToolOf(action);
    // EditMode takes the second branch too: it differs from Mode in where it is shown, not in how
    // it switches.
    if (tool.kind == ToolKind::DrawingTool)
        chooseDrawTool(action, tool.mode, checked);
    else
        chooseSpecialMode(action, tool.mode, checked);
}

void TesslarMain::chooseDrawTool(int action, int mode, bool checked)
{
    // Nothing to do for a tool that loses its check. Going from pencil to line, the pencil's call
    // ends here and the line's call does the work.
    if (!checked)
        return;
    // Both fields are set before the modes are unchecked. With wires on and the pencil picked, the
    // wires handler runs inside that unchecking, compares DrawPencil with DrawWires and does
    // nothing.
    m_currentDrawAction = action;
    m_currentDrawMode = mode;
    // The special modes see that the mode is no longer theirs.
    uncheckGroupExcept(m_modeToolGroup, nullptr);
    if (QX2EditorWidget* view = currentEditor())
        view->setDrawMode(QX2EditorWidget::DrawMode(mode));
}

// m_currentDrawAction is left untouched here, which is what makes the way back possible. With the
// pencil in use, wires on stores DrawWires and unchecks the pencil; wires off finds its own mode
// still current and checks the pencil, whose handler then restores DrawPencil.
void TesslarMain::chooseSpecialMode(int action, int mode, bool checked)
{
    if (checked) {
        // Stored first, so that the handlers of the actions unchecked here
        // find the new mode and leave it alone.
        m_currentDrawMode = mode;
        // The drawing tool has to lose its check: checking it again later emits toggled only if
        // the state changes, and without that signal the mode would never be set back.
        uncheckGroupExcept(m_drawToolGroup, nullptr);
        // Turning hints on while wires are on unchecks wires, whose handler finds DrawInspectHint
        // stored and so does not bring the drawing tool back.
        uncheckGroupExcept(m_modeToolGroup, m_actions[action]);
        if (QX2EditorWidget* view = currentEditor())
            view->setDrawMode(QX2EditorWidget::DrawMode(mode));
        return;
    }
    // The user switched the mode off: back to the last drawing tool.
    if (m_currentDrawMode == mode)
        m_actions[m_currentDrawAction]->setChecked(true);
}

void TesslarMain::onSelectToggled(bool checked)
{
    chooseTool(ActSelect, checked);
}

void TesslarMain::onDrawPencilAction(bool checked)
{
    chooseTool(ActPencil, checked);
}

void TesslarMain::onDrawLineAction(bool checked)
{
    chooseTool(ActLine, checked);
}

void TesslarMain::onDrawRectAction(bool checked)
{
    chooseTool(ActRect, checked);
}

void TesslarMain::onDrawFillAction(bool checked)
{
    chooseTool(ActBox, checked);
}

void TesslarMain::onDrawFloodAction(bool checked)
{
    chooseTool(ActFlood, checked);
}

void TesslarMain::onPathMakerAction(bool checked)
{
    chooseTool(ActPathMaker, checked);
}

void TesslarMain::onDrawWireAction(bool checked)
{
    chooseTool(ActWires, checked);
}

void TesslarMain::onInspectHints(bool checked)
{
    chooseTool(ActHints, checked);
}

void TesslarMain::onInspectTiles(bool checked)
{
    chooseTool(ActInspect, checked);
}

void TesslarMain::onToggleGreensAction()
{
    guarded([&] {
        QX2EditorWidget* view = currentEditor();
        if (!view)
            return;
        EditStep step(view, TesslarHistory::EditTiles);
        qx2::ToggleGreens(view->map);
        step.end();
    });
}

void TesslarMain::setPaintFlagOfAllViews(int flag, bool on)
{
    for (int i = 0; i < m_editorTabs->count(); ++i) {
        // A tab for which getEditorAt returns null is passed over.
        if (QX2EditorWidget* view = getEditorAt(i)) {
            if (on)
                view->setPaintFlag(flag);
            else
                view->clearPaintFlag(flag);
        }
    }
}

void TesslarMain::onViewViewportToggled(bool checked)
{
    setPaintFlagOfAllViews(QX2EditorWidget::ShowViewport, checked);
}

void TesslarMain::onViewMonsterPathsToggled(bool checked)
{
    setPaintFlagOfAllViews(QX2EditorWidget::ShowMonsterPaths, checked);
}

void TesslarMain::onTilePicked(int x, int y)
{
    guarded([&] {
        QX2EditorWidget* view = currentEditor();
        // The last valid column is width - 1: on a map 10 wide, x may be 0 to 9. In a mode other
        // than the two inspect modes, a valid position still changes nothing.
        if (!view || x < 0 || y < 0 || x >= view->map->mapData.width || y >= view->map->mapData.height)
            return;
        qx2::Map* map = view->map;

        if (m_currentDrawMode == QX2EditorWidget::DrawInspectHint) {
            if (!map->mapData.tileAt(x, y).isClue())
                return;
            HintEditDialog dialog(x, y, this);
            dialog.setHintText(fromLatin1String(map->clueForTile(x, y)));
            // The lambda may hold the dialog by reference because the dialog is the sender: the
            // connection ends when it is destroyed at the end of this branch.
            connect(&dialog, &HintEditDialog::textRefused, this,
                    [this, &dialog](const QString& message) { refuseText(&dialog, message); });
            if (Prompts::Current().runDialog(&dialog) != QDialog::Accepted)
                return;
            // The step is opened only after the dialog was accepted, so a cancelled one leaves no
            // step behind.
            EditStep step(view, TesslarHistory::EditTiles);
            map->setClueForTile(x, y, toLatin1String(dialog.hintText()));
            step.end();
            updateMapProperties(map);
        } else if (m_currentDrawMode == QX2EditorWidget::DrawInspectTile) {
            TileInspector inspector(this);
            inspector.setTileset(m_currentTileset);
            inspector.loadTile(map->mapData.tileAt(x, y));
            if (Prompts::Current().runDialog(&inspector) != QDialog::Accepted)
                return;
            // Through putTile, so that a clue tile made or removed here gains or
            // loses its notes section inside the same step.
            EditStep step(view, TesslarHistory::EditTiles);
            view->putTile(inspector.tile, x, y, QX2EditorWidget::CombineReplace);
            step.end();
            updateMapProperties(map);
        }
    });
}

void TesslarMain::setZoomFactor(double factor)
{
    // Stored even when it is 0, the value for fit to window, since loadTileset and setTileScale
    // read it to decide whether to apply the zoom again.
    m_zoomFactor = factor;
    if (factor == 0.0) {
        fitZoom();
        return;
    }
    for (int i = 0; i < m_editorTabs->count(); ++i) {
        // The tileset's scale comes on top of the chosen factor: 1.5 with a displayScale of 2 sets
        // a zoom of 3. A current tileset is needed as soon as a tab is open.
        if (QX2EditorWidget* view = getEditorAt(i))
            view->setZoom(factor * m_currentTileset->displayScale);
    }
}

void TesslarMain::onZoomCust()
{
    // The prompt works in percent and the window in factors: 0.75 is offered as 75, and an entered
    // 150 becomes 1.5.
    double percent = 0.0;
    if (Prompts::Current().inputDouble(this, tr("Set Custom Zoom"), tr("Custom Zoom Percentage"),
                                       m_zoomFactor * 100.0, MinimumZoom * 100.0, MaximumZoom * 100.0, 2,
                                       &percent))
        setZoomFactor(percent / 100.0);
    // A preset factor, or fit to window after a cancel, checks its own
    // action again; any other factor stays on "Custom...".
    checkZoomAction();
}

void TesslarMain::onZoomFit()
{
    m_zoomFactor = 0.0;
    fitZoom();
}

// If the drawing tool is checked already, setChecked emits nothing and only the tile changes.
void TesslarMain::setLeftTile(const qx2::Tile& tile)
{
    // Leaves a special mode for the last drawing tool.
    m_actions[m_currentDrawAction]->setChecked(true);
    m_leftTile = tile;
    emit leftTileChanged(m_leftTile);
}

void TesslarMain::setRightTile(const qx2::Tile& tile)
{
    m_actions[m_currentDrawAction]->setChecked(true);
    m_rightTile = tile;
    emit rightTileChanged(m_rightTile);
}

bool TesslarMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        // Shift is let through because some glyphs are typed with it. Ctrl and Alt combinations go
        // on as ordinary key events.
        const bool plain = modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier;
        if (plain && IsGlyphKey(key->key())) {
            // The left tile comes first: the right one takes the key only when the left is not a
            // glyph. Returning true consumes the key, so the watched widget does not get it as
            // well.
            if (m_leftTile.type == Tile::Glyph) {
                // The key code is the glyph itself: the A key gives 65, with or without Shift. The
                // tile is changed in place, not through setLeftTile, so a special mode stays on.
                m_leftTile.modifier = uint32_t(key->key());
                emit leftTileChanged(m_leftTile);
                return true;
            }
            if (m_rightTile.type == Tile::Glyph) {
                m_rightTile.modifier = uint32_t(key->key());
                emit rightTileChanged(m_rightTile);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TesslarMain::rotateTiles(void (qx2::Tile::*turn)())
{
    // A copy is turned and handed to the setter, which stores it and emits the change. Rotating
    // therefore also leaves a special mode for the last drawing tool.
    Tile left = m_leftTile;
    (left.*turn)();
    setLeftTile(left);
    Tile right = m_rightTile;
    (right.*turn)();
    setRightTile(right);
}

void TesslarMain::onRotateLeft()
{
    rotateTiles(&Tile::rotateLeft);
}

void TesslarMain::onRotateRight()
{
    rotateTiles(&Tile::rotateRight);
}
