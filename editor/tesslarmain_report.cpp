#include "tesslarmain.h"

void TesslarMain::onReportAction()
{
}
