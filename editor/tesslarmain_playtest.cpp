#include "tesslarmain.h"

void TesslarMain::onTestQuibs2()
{
}

void TesslarMain::onTestPixa()
{
}

void TesslarMain::onProcessError(QProcess::ProcessError)
{
}

void TesslarMain::onProcessFinished(int, QProcess::ExitStatus)
{
}
