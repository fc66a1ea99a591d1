#include "tesslarmain.h"

#include "mapdata.h"

QString formatQuibs(const std::pair<int, int>&)
{
    return QString();
}

QString formatPoints(const std::pair<int, int>&)
{
    return QString();
}

void TesslarMain::updateCounters(const qx2::MapData&)
{
}

void TesslarMain::updateMapProperties(qx2::Map*)
{
}

void TesslarMain::onTitleChanged(const QString&)
{
}

void TesslarMain::onAuthorChanged(const QString&)
{
}

void TesslarMain::onLockChanged(const QString&)
{
}

void TesslarMain::onEditorVersionChanged(const QString&)
{
}

void TesslarMain::onTimeLimitChanged(int)
{
}

void TesslarMain::onViewportChanged()
{
}

void TesslarMain::onBlobPatternChanged()
{
}

void TesslarMain::onHideLogicChanged()
{
}

void TesslarMain::onQX1BootsChanged()
{
}

void TesslarMain::onReadOnlyChanged()
{
}

void TesslarMain::onClueChanged()
{
}

void TesslarMain::onNoteChanged()
{
}

void TesslarMain::onResizeMap()
{
}
