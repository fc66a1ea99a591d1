#include "tesslarmain.h"

void TesslarMain::onImportQX1Action()
{
}
