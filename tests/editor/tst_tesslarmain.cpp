#include "mainwindowfixture.h"

#include <QDockWidget>
#include <QToolBar>

using namespace EditorTest;

class TestTesslarMain : public QObject {
    Q_OBJECT

private slots:
    void startsWithTilesetDocksAndToolbars();
};

void TestTesslarMain::startsWithTilesetDocksAndToolbars()
{
    auto window = NewWindow();
    QVERIFY(MainWindowProbe::tileset(*window));
    QCOMPARE(MainWindowProbe::tileset(*window)->filename, QStringLiteral("QX2.tis"));
    for (const char* name : { "GameDock", "MapPropsDock", "SortedTilesDock", "AllTilesDock" })
        QVERIFY2(window->findChild<QDockWidget*>(QLatin1String(name)), name);
    for (const char* name : { "ToolbarMain", "ToolbarTools" })
        QVERIFY2(window->findChild<QToolBar*>(QLatin1String(name)), name);
    for (int n = 0; n < TesslarMain::ActionCount; ++n)
        QVERIFY(MainWindowProbe::action(*window, n));
}

TESSLAR_TEST_MAIN(TestTesslarMain)
#include "tst_tesslarmain.moc"
