#include "tesslarmain.h"

#include "map.h"

void TesslarMain::loadFile(const QString&)
{
}

bool TesslarMain::loadMap(const QString&, bool)
{
    return false;
}

void TesslarMain::editScript(const QString&)
{
}

void TesslarMain::createNewMap()
{
}

void TesslarMain::createNewScript()
{
}

bool TesslarMain::saveTab(int)
{
    return false;
}

bool TesslarMain::saveTabAs(int)
{
    return false;
}

bool TesslarMain::saveMap(qx2::Map*, const QString&)
{
    return false;
}

bool TesslarMain::saveScript(const QString&, const QString&)
{
    return false;
}

void TesslarMain::populateRecentFiles()
{
}

void TesslarMain::onOpenAction()
{
}

void TesslarMain::onSaveAction()
{
}

void TesslarMain::onSaveAsAction()
{
}
