#pragma once

// What the editing tests of the window share: dialogs answered by the
// test, actions by number, tiles, the dock's widgets and mouse clicks on
// map cells.

#include "mainwindowfixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QUndoStack>

#include <functional>

namespace EditorTest {

// Also answers the window's own dialogs: `onDialog` may fill the dialog and
// returns its result; without one every dialog is cancelled.
class DialogPrompts : public TesslarPrompts {
public:
    int runDialog(QDialog* dialog) override
    {
        dialogTitles << dialog->windowTitle();
        return onDialog ? onDialog(dialog) : QDialog::Rejected;
    }

    std::function<int(QDialog*)> onDialog;
    QStringList dialogTitles;
};

inline QAction* Action(TesslarMain& window, int number)
{
    return MainWindowProbe::action(window, number);
}

inline qx2::Tile MakeTile(uint8_t type, uint32_t modifier = 0)
{
    qx2::Tile tile;
    tile.type = type;
    tile.modifier = modifier;
    tile.checkLower();
    return tile;
}

// A map tab of side by side cells with clue tiles at `clues` and these notes.
inline QX2EditorWidget* ClueMapTab(TesslarMain& window, std::initializer_list<QPoint> clues, const char* notes,
                                   int side = 10)
{
    QX2EditorWidget* view = NewMapTab(window, side, side);
    for (const QPoint& cell : clues)
        view->map->mapData.tileAt(cell.x(), cell.y()) = MakeTile(qx2::Tile::Clue);
    view->map->note = notes;
    return view;
}

// The control beside a label of the properties dock.
template <typename Widget>
Widget* Beside(TesslarMain& window, const char* label)
{
    QLabel* found = LabelBeside(window, QString::fromLatin1(label));
    return found ? qobject_cast<Widget*>(found->buddy()) : nullptr;
}

inline QCheckBox* CheckBox(TesslarMain& window, const char* text)
{
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (box->text() == QLatin1String(text))
            return box;
    }
    return nullptr;
}

// What the tests read of a view's own state, in one place.
inline double ViewZoom(const QX2EditorWidget* view)
{
    return view->zoomFactor();
}

inline int ViewDrawMode(const QX2EditorWidget* view)
{
    return int(view->currentDrawMode());
}

inline bool ViewHasPaintFlag(const QX2EditorWidget* view, int flag)
{
    return view->hasPaintFlag(flag);
}

// The middle of a cell in the view's own coordinates.
inline QPoint CellCentre(const QX2EditorWidget* view, int x, int y)
{
    const double side = view->currentTileset()->tileSize * ViewZoom(view);
    return QPoint(int((x + 0.5) * side), int((y + 0.5) * side));
}

inline void ClickCell(QX2EditorWidget* view, int x, int y, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseClick(view, button, modifiers, CellCentre(view, x, y));
}

inline void DragCells(QX2EditorWidget* view, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(view, button, Qt::NoModifier, CellCentre(view, from.x(), from.y()));
    QMouseEvent move(QEvent::MouseMove, CellCentre(view, to.x(), to.y()), Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, button, Qt::NoModifier, CellCentre(view, to.x(), to.y()));
}

inline int UndoSteps(const QX2EditorWidget* view)
{
    return view->undoStack->count();
}

inline int LastStepType(const QX2EditorWidget* view)
{
    const QUndoStack* stack = view->undoStack;
    return stack->index() > 0 ? stack->command(stack->index() - 1)->id() : -1;
}

}
