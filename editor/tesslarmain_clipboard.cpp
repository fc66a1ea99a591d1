#include "tesslarmain.h"

void TesslarMain::onClipboardDataChanged()
{
}

void TesslarMain::onCutAction()
{
}

void TesslarMain::onCopyAction()
{
}

void TesslarMain::onPasteAction()
{
}

void TesslarMain::onClearAction()
{
}

void TesslarMain::onUndoAction()
{
}

void TesslarMain::onRedoAction()
{
}
