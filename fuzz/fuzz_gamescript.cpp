/*
 * Runs the fuzzer's bytes as a script file through both GameScript and ScriptMapLoader.
 */
#include "fuzz_common.h"
#include "gamescript.h"
#include "scriptmaploader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        ScriptMapLoader::SetErrorReporter([](const QString&, const QString&) { });
        return true;
    }();
    (void)quiet;
    const QString path = ScratchFile(data, size, ".q2g");
    ReadGuarded([&] {
        qx2::GameScript script;
        script.read(path);
    });
    // Runs outside ReadGuarded, so here even a RuntimeError would end the run.
    ScriptMapLoader loader;
    loader.loadScript(path);
    return 0;
}
