#pragma once

#include "mendsettings.h"

#include <cstdint>

// The fields of MendSettings by kind, each table in the order of the
// record: patch-file keys, places in the executable and stock values.
namespace MendFields {

struct TextField {
    const char* key;
    OptionalField<std::string> MendSettings::*field;
    uint32_t offset;
    int capacity;
    const char* stock;
};

struct FlagField {
    const char* key;
    OptionalField<bool> MendSettings::*field;
};

struct NumberField {
    const char* key;
    OptionalField<int> MendSettings::*field;
    int stock;
};

// A resource of the executable, by type and name; "200" names the digits
// bitmap, which is found by its integer id.
struct ResourceField {
    const char* key;
    OptionalField<QByteArray> MendSettings::*field;
    int type;
    const char* name;
};

constexpr int TextCount = 54;
constexpr int FlagCount = 4;
constexpr int NumberCount = 2;
constexpr int ResourceCount = 9;
constexpr int BitmapCount = 7;

// The texts come in three runs: the first four before the code patches,
// the cheat text (the last) after the resources.
constexpr int LeadingTextCount = 4;
constexpr int CheatText = TextCount - 1;

// The title is written a second time here; only the first copy is read.
constexpr uint32_t PrgTitleCopyOffset = 18536;

constexpr int BitmapType = 2;
constexpr int MenuType = 4;
constexpr int AcceleratorType = 9;
constexpr int DigitsBitmap = 4;
constexpr int DigitsId = 200;

extern const TextField Texts[TextCount];
extern const FlagField Flags[FlagCount];
extern const NumberField Numbers[NumberCount];
extern const ResourceField Resources[ResourceCount];

}
