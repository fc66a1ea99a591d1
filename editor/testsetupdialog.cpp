#include "testsetupdialog.h"

TestSetupDialog::TestSetupDialog(QWidget* parent) : QDialog(parent)
{
}

void TestSetupDialog::onSaveSettings()
{
    accept();
}

void TestSetupDialog::onBrowseProton()
{
}

void TestSetupDialog::onBrowseSteamRoot()
{
}

void TestSetupDialog::onBrowseQuibs2()
{
}
