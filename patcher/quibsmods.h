#pragma once

#include <cstdint>

namespace qxl {

class Stream;

enum QXPatchState {
    Unpatched = 0,
    Patched = 1,
    Unrecognized = 2,
};

// Level numbers and code patches of the first game's executable, found by
// comparing fixed file regions with the game's own and the patched bytes.
// The stream stays owned by the caller; every call seeks for itself.
class QuibsMods {
public:
    explicit QuibsMods(Stream* stream) : m_stream(stream) { }

    int get_LastLevel();
    void set_LastLevel(int level);
    int get_FakeLastLevel();
    void set_FakeLastLevel(int level);

    bool get_AlwaysFirstTry();
    void set_AlwaysFirstTry(bool patched);

    QXPatchState get_QXPatch();
    void set_QXPatch(QXPatchState state);
    QXPatchState get_FullSec();
    void set_FullSec(QXPatchState state);
    QXPatchState get_Glacix();
    void set_Glacix(QXPatchState state);
    QXPatchState validate_Glacix();

private:
    Stream* m_stream;
};

}
