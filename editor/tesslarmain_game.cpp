#include "tesslarmain.h"

bool TesslarMain::loadScript(const QString&)
{
    return false;
}

void TesslarMain::loadEditorForItem(QListWidgetItem*)
{
}

void TesslarMain::setGameName(const QString&, const QString&)
{
}

void TesslarMain::closeScript()
{
}
