#pragma once

// Every key the editor keeps its settings under, in one style: a key is
// read as QLatin1String(key). The texts are those of settings files
// already stored and must stay as they are.

// The window, its views and its dialogs.
namespace SettingsKeys {
inline constexpr char WindowSize[] = "WindowSize";
inline constexpr char WindowMaximized[] = "WindowMaximized";
inline constexpr char WindowState[] = "WindowState";
inline constexpr char ZoomFactor[] = "ZoomFactor";
inline constexpr char ViewViewport[] = "ViewViewport";
inline constexpr char ViewMonsterPaths[] = "ViewMonsterPaths";
inline constexpr char TilesetName[] = "TilesetName";
inline constexpr char TilesetScale[] = "TilesetScale";
// The folders the open and save dialogs and the import dialog start in.
inline constexpr char DialogDir[] = "DialogDir";
inline constexpr char ImportDialogDir[] = "Import/DialogDir";
// The kept save list that the user has been told of.
inline constexpr char PlaytestKeptListTold[] = "PlaytestKeptListTold";
}

// The settings that the two playtests read. Only the test setup dialog
// writes the first four; the application ids are never written by the
// editor.
namespace TestSettings {
inline constexpr char ProtonExe[] = "ProtonExe";
inline constexpr char SteamRoot[] = "SteamRoot";
inline constexpr char Quibs2Exe[] = "Quibs2Exe";
inline constexpr char PixaUrl[] = "PixaUrl";
// Steam application ids of the two releases; absent, the game runs without one.
inline constexpr char SecondGameAppId[] = "SecondGameAppId";
inline constexpr char FirstGameAppId[] = "FirstGameAppId";

// The browser player's address while none is stored.
inline constexpr char DefaultPixaUrl[] = "https://pixaweb.example/";
}
