#pragma once

#include "latin1.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

namespace Win16 {
class ResourceDirectory;
struct Resource;
}

// A value that is either set (to be written) or absent (left alone).
template <typename T>
struct OptionalField {
    bool present = false;
    T value {};

    void set(const T& newValue)
    {
        present = true;
        value = newValue;
    }
    void clear()
    {
        present = false;
        value = T();
    }
};

// Every value that Hexmender can change in the first game's executable,
// named after its patch-file key. Texts are Latin-1 bytes with "\n" line
// breaks; bitmaps are device-independent bitmaps without a file header.
class MendSettings {
public:
    using WarningHandler = std::function<void(const QString& title, const QString& text)>;

    MendSettings() = default;

    void clearAll();
    void setKnownDefaults();

    // Each returns false when the file cannot be opened and throws from the
    // qxl::RuntimeError family on any other failure; a failure leaves the
    // record (or the file) as it was.
    bool loadFromExe(const QString& path);
    bool writeToExe(const QString& path) const;
    bool loadFromPatch(const QString& path);
    bool writeToPatch(const QString& path) const;

    // Clears the resources and the Glacix flag that repeat what `loaded`
    // holds, a resource also when it is the loaded bytes without the fill
    // of its last unit: writing them again could only undo a code patch
    // that lies in the resources.
    void dropUnchanged(const MendSettings& loaded);

    // Bitmap 0 to 6 of the bitmap pages; any other number selects bitmap 0.
    OptionalField<QByteArray>& bitmapField(int number);
    const OptionalField<QByteArray>& bitmapField(int number) const;

    // Warnings that do not stop an operation (a code patch that cannot be
    // applied, an unusable bitmap file) go here; the default writes them
    // to standard error.
    static void SetWarningHandler(WarningHandler handler);
    static void Warn(const QString& title, const QString& text);

    OptionalField<std::string> prgTitle;
    OptionalField<std::string> entPack;
    OptionalField<std::string> entPackEntry;
    OptionalField<std::string> quibsDat;
    OptionalField<bool> alwaysFirstTry;
    OptionalField<bool> qxPatch;
    OptionalField<bool> fullSec;
    OptionalField<bool> glacix;
    OptionalField<int> fakeLastLevel;
    OptionalField<int> lastLevel;
    OptionalField<std::string> soundTool;
    OptionalField<std::string> soundDoor;
    OptionalField<std::string> soundDeath;
    OptionalField<std::string> soundLevComplete;
    OptionalField<std::string> soundSocket;
    OptionalField<std::string> soundHitWall;
    OptionalField<std::string> soundThief;
    OptionalField<std::string> soundSound;
    OptionalField<std::string> soundQuib;
    OptionalField<std::string> soundButton;
    OptionalField<std::string> soundWater;
    OptionalField<std::string> soundBomb;
    OptionalField<std::string> soundTeleporter;
    OptionalField<std::string> soundTimer;
    OptionalField<std::string> soundBell;
    OptionalField<std::string> midi1;
    OptionalField<std::string> midi2;
    OptionalField<std::string> midi3;
    OptionalField<std::string> part1;
    OptionalField<std::string> part2;
    OptionalField<std::string> part3;
    OptionalField<std::string> part4;
    OptionalField<std::string> part5;
    OptionalField<std::string> part6;
    OptionalField<std::string> part7;
    OptionalField<std::string> part8;
    OptionalField<std::string> part9;
    OptionalField<std::string> part10;
    OptionalField<std::string> endGameMsg1;
    OptionalField<std::string> endGameMsg2;
    OptionalField<std::string> firstTry;
    OptionalField<std::string> goZapclub;
    OptionalField<std::string> finished;
    OptionalField<std::string> atLast;
    OptionalField<std::string> timeRecord;
    OptionalField<std::string> beatTR;
    OptionalField<std::string> incScore;
    OptionalField<std::string> msgScore;
    OptionalField<std::string> death1;
    OptionalField<std::string> death2;
    OptionalField<std::string> death3;
    OptionalField<std::string> death4;
    OptionalField<std::string> death5;
    OptionalField<std::string> death6;
    OptionalField<std::string> newGame;
    OptionalField<std::string> skipLev;
    OptionalField<std::string> noTimers;
    OptionalField<std::string> noMemory;
    OptionalField<std::string> corruptDat;
    OptionalField<QByteArray> bitmapObj32_4;
    OptionalField<QByteArray> bitmapObj32_4E;
    OptionalField<QByteArray> bitmapObj32_1;
    OptionalField<QByteArray> bitmapBackground;
    OptionalField<QByteArray> bitmapRc200;
    OptionalField<QByteArray> bitmapInfoWnd;
    OptionalField<QByteArray> bitmapQuibEnd;
    OptionalField<QByteArray> menu;
    OptionalField<QByteArray> menuAccel;
    OptionalField<std::string> cheat;
};


// The first entry of a group of the type (low 15 bits) whose name equals
// the wanted one byte for byte; null when there is none.
Win16::Resource* findResource(Win16::ResourceDirectory& directory, int type, const std::string& name);
