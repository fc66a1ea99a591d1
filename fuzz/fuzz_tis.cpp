/*
 * Loads the fuzzer's bytes as a tileset, through a scratch file because load() takes a path.
 */
#include "fuzz_common.h"
#include "qx2etileset.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Pixmaps need a GUI application; one for the whole run.
    static int argc = 1;
    // QGuiApplication keeps using argc and argv after construction, so they are static.
    static char name[] = "fuzz_tis";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QString path = ScratchFile(data, size, ".tis");
    ReadGuarded([&] {
        QX2ETileset tileset;
        tileset.load(path);
    });
    return 0;
}
