#include "tesslarmain.h"

void uncheckGroupExcept(QActionGroup*, QAction*)
{
}

void TesslarMain::onSelectToggled(bool)
{
}

void TesslarMain::onDrawPencilAction(bool)
{
}

void TesslarMain::onDrawLineAction(bool)
{
}

void TesslarMain::onDrawRectAction(bool)
{
}

void TesslarMain::onDrawFillAction(bool)
{
}

void TesslarMain::onDrawFloodAction(bool)
{
}

void TesslarMain::onPathMakerAction(bool)
{
}

void TesslarMain::onDrawWireAction(bool)
{
}

void TesslarMain::onInspectHints(bool)
{
}

void TesslarMain::onInspectTiles(bool)
{
}

void TesslarMain::onToggleGreensAction()
{
}

void TesslarMain::onViewViewportToggled(bool)
{
}

void TesslarMain::onViewMonsterPathsToggled(bool)
{
}

void TesslarMain::onTilePicked(int, int)
{
}

void TesslarMain::setZoomFactor(double)
{
}

void TesslarMain::onZoomCust()
{
}

void TesslarMain::onZoomFit()
{
}

void TesslarMain::setLeftTile(const qx2::Tile&)
{
}

void TesslarMain::setRightTile(const qx2::Tile&)
{
}

bool TesslarMain::eventFilter(QObject* watched, QEvent* event)
{
    return QMainWindow::eventFilter(watched, event);
}

void TesslarMain::onRotateLeft()
{
}

void TesslarMain::onRotateRight()
{
}
