/*
 * Ties the patchable values to their patch-file keys and, where a kind has them, to places in the
 * executable and stock values, and runs the record's operations over these tables. The rows hold
 * pointers to members, so one loop can clear or preset a whole kind of field. Row order matters,
 * as bitmap numbers index Resources directly. The rest compares a record with an earlier one,
 * passes warnings to one shared handler and finds a resource by type and name.
 */
#include "mendsettings.h"

#include "mendfields.h"
#include "resourcedirectory.h"

#include <cstdio>

namespace MendFields {

// Offsets and capacities go together: the Tool sound has 9 bytes from 19466 to 19474, byte 19475
// is left over, and Door starts at 19476. A larger capacity would let a text run into its
// neighbour. A new row needs a larger TextCount too; a count above the number of rows would leave
// null member pointers for the loops below to follow.
const TextField Texts[TextCount] = {
    { "PrgTitle", &MendSettings::prgTitle, 19734, 16,
      "Brickbolt Deluxe" },
    { "EntPack", &MendSettings::entPack, 19048, 11,
      "entpack.ini" },
    { "EntPackEntry", &MendSettings::entPackEntry, 19060, 16,
      "Brickbolt Deluxe" },
    { "QuibsDAT", &MendSettings::quibsDat, 19156, 9,
      "QUIBS.DAT" },
    { "Default Sounds/Tool", &MendSettings::soundTool, 19466, 9,
      "blip2.wav" },
    { "Default Sounds/Door", &MendSettings::soundDoor, 19476, 8,
      "door.wav" },
    { "Default Sounds/Death", &MendSettings::soundDeath, 19485, 10,
      "bummer.wav" },
    { "Default Sounds/LevComplete", &MendSettings::soundLevComplete, 19496, 10,
      "ditty1.wav" },
    { "Default Sounds/Socket", &MendSettings::soundSocket, 19507, 10,
      "chimes.wav" },
    { "Default Sounds/HitWall", &MendSettings::soundHitWall, 19518, 8,
      "oof3.wav" },
    { "Default Sounds/Thief", &MendSettings::soundThief, 19527, 10,
      "strike.wav" },
    { "Default Sounds/Sound", &MendSettings::soundSound, 19538, 10,
      "chimes.wav" },
    { "Default Sounds/Quib", &MendSettings::soundQuib, 19549, 10,
      "click3.wav" },
    { "Default Sounds/Button", &MendSettings::soundButton, 19560, 8,
      "pop2.wav" },
    { "Default Sounds/Water", &MendSettings::soundWater, 19569, 10,
      "water2.wav" },
    { "Default Sounds/Bomb", &MendSettings::soundBomb, 19580, 8,
      "hit3.wav" },
    { "Default Sounds/Teleporter", &MendSettings::soundTeleporter, 19589, 12,
      "teleport.wav" },
    { "Default Sounds/Timer", &MendSettings::soundTimer, 19602, 10,
      "click1.wav" },
    { "Default Sounds/Bell", &MendSettings::soundBell, 19613, 8,
      "bell.wav" },
    { "Default Sounds/Midi1", &MendSettings::midi1, 19622, 10,
      "quib01.mid" },
    { "Default Sounds/Midi2", &MendSettings::midi2, 19633, 10,
      "quib02.mid" },
    { "Default Sounds/Midi3", &MendSettings::midi3, 19644, 10,
      "canyon.mid" },
    { "Part Texts/Part1", &MendSettings::part1, 22230, 129,
      "(Level 50)\n\nYou have reached the Copper Halls. The old machi"
      "nes still hum down here, and the quibs glow brighter with ev"
      "ery step you take on." },
    { "Part Texts/Part2", &MendSettings::part2, 22360, 114,
      "(Level 60)\n\nBeyond the halls lies the Drowned Works. Mind th"
      "e water, and never trust a floor that looks too clean to sta"
      "nd on." },
    { "Part Texts/Part3", &MendSettings::part3, 22475, 121,
      "(Level 70)\n\nThe sockets whisper of a keeper who sealed the l"
      "ower gates. Gather all the quibs you find and the way below "
      "will open up." },
    { "Part Texts/Part4", &MendSettings::part4, 22597, 123,
      "(Level 80)\n\nThieves roam these corridors, eager to steal you"
      "r tools. Keep your boots close and watch the shadows behind "
      "every door now." },
    { "Part Texts/Part5", &MendSettings::part5, 22721, 120,
      "(Level 90)\n\nHalf of the realm is behind you now. The bricks "
      "grow older here, and some of them remember how to move on th"
      "eir own. Go!" },
    { "Part Texts/Part6", &MendSettings::part6, 22842, 114,
      "(Level 100)\n\nThe Ember Vaults burn hot. Fire boots carry you"
      " over the flames, but nothing will save you from one careles"
      "s step." },
    { "Part Texts/Part7", &MendSettings::part7, 22957, 125,
      "(Level 110)\n\nA cold wind blows from the north. The keeper's "
      "workshop is near, and its guardians never sleep. Trust in yo"
      "ur wits, not luck." },
    { "Part Texts/Part8", &MendSettings::part8, 23083, 101,
      "(Level 120)\n\nYou hear the great socket humming far below. On"
      "ly a few gates stand between you and its heart, hero!!" },
    { "Part Texts/Part9", &MendSettings::part9, 23185, 131,
      "(Level 130)\n\nThe keeper's last traps are the cruellest of al"
      "l. Every quib here was hidden by a patient and clever mind. "
      "Think twice, move once!!" },
    { "Part Texts/Part10", &MendSettings::part10, 23317, 60,
      "(Level 140)\n\nThe heart of Brickbolt lies just ahead. One las"
      "t climb, hero" },
    { "End Game/Msg1", &MendSettings::endGameMsg1, 21614, 57,
      "Congratulations! You have solved every level.\nWell done!!" },
    { "End Game/Msg2", &MendSettings::endGameMsg2, 21672, 154,
      "The great socket roars to life, and light returns to every h"
      "all of Brickbolt. The keeper's gates stand open once more, a"
      "nd the quibs shine for all to see." },
    { "End Level/FirstTry", &MendSettings::firstTry, 21300, 18,
      "Solved first time!" },
    { "End Level/GoZapclub", &MendSettings::goZapclub, 21319, 14,
      "Go Zapclub go!" },
    { "End Level/Finished", &MendSettings::finished, 21334, 20,
      "Finished. Well done." },
    { "End Level/AtLast", &MendSettings::atLast, 21355, 20,
      "At last! You did it!" },
    { "End Level/TimeRecord", &MendSettings::timeRecord, 21431, 50,
      "You set a time record for this level. Well played!" },
    { "End Level/BeatTR", &MendSettings::beatTR, 21485, 49,
      "You beat the time record by %d seconds! Great, %s" },
    { "End Level/IncScore", &MendSettings::incScore, 21538, 54,
      "Your score has risen to %li points for this level, %s!" },
    { "End Game/MsgScore", &MendSettings::msgScore, 21828, 381,
      "You have reached the end of Brickbolt after solving %d level"
      "s. Your total score is %li points, which puts you among the "
      "very finest brick wranglers that the realm has ever known. W"
      "rite it down and show it to all of your friends!\n\nThank you "
      "for playing. Every level can be played again to improve your"
      " time and your score, so please come back later and try to b"
      "eat your very best!!!" },
    { "Miscellaneous/Death1", &MendSettings::death1, 18806, 49,
      "Ouch!  You can't walk on fire without fire boots!" },
    { "Miscellaneous/Death2", &MendSettings::death2, 18856, 40,
      "Ooops!  You can't swim without flippers!" },
    { "Miscellaneous/Death3", &MendSettings::death3, 18898, 29,
      "Boom!  Don't touch the bombs!" },
    { "Miscellaneous/Death4", &MendSettings::death4, 18928, 35,
      "Ouch!  You were crushed by a block!" },
    { "Miscellaneous/Death5", &MendSettings::death5, 18964, 30,
      "Oops! Watch out for creatures!" },
    { "Miscellaneous/Death6", &MendSettings::death6, 18996, 19,
      "Oops! Out of time!!" },
    { "Miscellaneous/NewGame", &MendSettings::newGame, 18594, 157,
      "Starting a new game will reset your progress to the very fir"
      "st level.\nAll of the passwords you have found will be kept. "
      " Do you want to start a new game now?" },
    { "Miscellaneous/SkipLev", &MendSettings::skipLev, 20748, 88,
      "You have tried this level many times.\nWould you like to skip"
      " ahead to the next one, now?" },
    { "Miscellaneous/NoTimers", &MendSettings::noTimers, 18554, 39,
      "There are no system timers left to use." },
    { "Miscellaneous/NoMemory", &MendSettings::noMemory, 18752, 52,
      "Not enough memory is available to run Brickbolt now." },
    { "Miscellaneous/CorruptDAT", &MendSettings::corruptDat, 20838, 39,
      "QUIBS.DAT is missing or cannot be read." },
    { "Menus/Cheat", &MendSettings::cheat, 20017, 17,
      "&Ignore Passwords" },
};

// These rows have no stock column: setKnownDefaults sets each flag to false, which is a value of
// its own and differs from a cleared field.
const FlagField Flags[FlagCount] = {
    { "Code Patches/AlwaysFirstTry", &MendSettings::alwaysFirstTry },
    { "Code Patches/QXPatch", &MendSettings::qxPatch },
    { "Code Patches/FullSec", &MendSettings::fullSec },
    { "Code Patches/Glacix", &MendSettings::glacix },
};

const NumberField Numbers[NumberCount] = {
    { "End Game/FLevNum", &MendSettings::fakeLastLevel, 144 },
    { "End Game/LevNum", &MendSettings::lastLevel, 149 },
};

// The first seven rows are the bitmaps, and their positions are the numbers that bitmapField
// takes, so RC200 must stay in row 4 to match DigitsBitmap. The menu and its accelerator table
// share the name QUIBSMENU and differ in type, 4 and 9, so a search by name alone would not do.
const ResourceField Resources[ResourceCount] = {
    { "Graphics/OBJ32_4", &MendSettings::bitmapObj32_4, BitmapType, "OBJ32_4" },
    { "Graphics/OBJ32_4E", &MendSettings::bitmapObj32_4E, BitmapType, "OBJ32_4E" },
    { "Graphics/OBJ32_1", &MendSettings::bitmapObj32_1, BitmapType, "OBJ32_1" },
    { "Graphics/BACKGROUND", &MendSettings::bitmapBackground, BitmapType, "BACKGROUND" },
    { "Graphics/RC200", &MendSettings::bitmapRc200, BitmapType, "200" },
    { "Graphics/INFOWND", &MendSettings::bitmapInfoWnd, BitmapType, "INFOWND" },
    { "Graphics/QUIBEND", &MendSettings::bitmapQuibEnd, BitmapType, "QUIBEND" },
    { "Menus/QUIBSMENU", &MendSettings::menu, MenuType, "QUIBSMENU" },
    { "Menus/QUIBSMENU_Accel", &MendSettings::menuAccel, AcceleratorType, "QUIBSMENU" },
};

}

namespace {

// A function-local static exists from the first call on, even one made while other globals are
// still being set up. Until a handler is installed it tests false.
MendSettings::WarningHandler& CurrentWarningHandler()
{
    static MendSettings::WarningHandler handler;
    return handler;
}

}

// The ->* operator turns a row's member pointer into the field of this record. A new field needs a
// table row, or it would keep its old value here and survive Clear All.
void MendSettings::clearAll()
{
    using namespace MendFields;
    for (const TextField& text : Texts)
        (this->*text.field).clear();
    for (const FlagField& flag : Flags)
        (this->*flag.field).clear();
    for (const NumberField& number : Numbers)
        (this->*number.field).clear();
    for (const ResourceField& resource : Resources)
        (this->*resource.field).clear();
}

// Gives the texts, numbers and flags explicit stock values, so this is a full record and not one
// of overrides. Resources have no stock bytes in the tables and are left cleared.
void MendSettings::setKnownDefaults()
{
    using namespace MendFields;
    for (const TextField& text : Texts)
        (this->*text.field).set(text.stock);
    for (const FlagField& flag : Flags)
        (this->*flag.field).set(false);
    for (const NumberField& number : Numbers)
        (this->*number.field).set(number.stock);
    for (const ResourceField& resource : Resources)
        (this->*resource.field).clear();
}

// Takes out what the executable already has, going by the record loaded from it. Texts, numbers
// and the flags other than Glacix stay even when equal.
void MendSettings::dropUnchanged(const MendSettings& loaded)
{
    for (const MendFields::ResourceField& resource : MendFields::Resources) {
        OptionalField<QByteArray>& value = this->*resource.field;
        const OptionalField<QByteArray>& before = loaded.*resource.field;
        // Unchanged means that the loaded bytes begin with the new ones, so extra bytes at the end
        // of the loaded copy do not matter: 100 new bytes match a loaded 112 that starts with
        // them, but 112 new bytes never match a loaded 100. An empty array would match anything,
        // so it is excluded and stays in the record.
        if (value.present && before.present && !value.value.isEmpty() && before.value.startsWith(value.value))
            value.clear();
    }
    // Switching the patch counts as a change: loaded true and new true clears the field, loaded
    // true and new false keeps it. With no loaded value the field also stays.
    if (glacix.present && loaded.glacix.present && glacix.value == loaded.glacix.value)
        glacix.clear();
}

OptionalField<QByteArray>& MendSettings::bitmapField(int number)
{
    // Numbers outside 0 to 6 fall back to the first bitmap. The limit is BitmapCount and not
    // ResourceCount, so 7 gives OBJ32_4 and not the menu in row 7.
    if (number < 0 || number >= MendFields::BitmapCount)
        number = 0;
    return this->*MendFields::Resources[number].field;
}

const OptionalField<QByteArray>& MendSettings::bitmapField(int number) const
{
    // The cast is allowed because the other overload only selects a field and writes nothing. The
    // range rule stays in one place this way.
    return const_cast<MendSettings*>(this)->bitmapField(number);
}

void MendSettings::SetWarningHandler(WarningHandler handler)
{
    CurrentWarningHandler() = std::move(handler);
}

void MendSettings::Warn(const QString& title, const QString& text)
{
    const WarningHandler& handler = CurrentWarningHandler();
    // Without a handler the text goes to stderr, so a program with no window still reports it.
    if (handler)
        handler(title, text);
    else
        fprintf(stderr, "Warning: %s: %s\n", qUtf8Printable(title), qUtf8Printable(text));
}

Win16::Resource* findResource(Win16::ResourceDirectory& directory, int type, const std::string& name)
{
    for (Win16::ResourceGroup& group : directory.groups) {
        // The top bit of a type id marks an integer type in the Win16 resource table, so it is
        // masked off before comparing: 0x8002 becomes 2, BitmapType.
        if ((group.typeId & 0x7FFF) != type)
            continue;
        for (Win16::Resource& resource : group.resources) {
            // The name must match exactly, case included, and the first match wins. The pointer
            // leads into the directory, so it is good only while the directory and its resources
            // stay in place.
            if (resource.name() == name)
                return &resource;
        }
    }
    // Null tells the caller that no group of this type has the name.
    return nullptr;
}
