#pragma once

#include <QDialog>

class QLineEdit;

// The settings that the two playtests read. Only the dialog writes the
// first four; the application ids are never written by the editor.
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

// The paths and the address that the two playtests read; stored only when
// the user presses Save.
class TestSetupDialog : public QDialog {
    Q_OBJECT

public:
    explicit TestSetupDialog(QWidget* parent = nullptr);

    // The stored address, or the default one when none is stored (an empty
    // stored address stays empty).
    static QString storedPixaUrl();

private slots:
    void onSaveSettings();
    void onBrowseProton();
    void onBrowseSteamRoot();
    void onBrowseQuibs2();

private:
    QLineEdit* protonExeEdit = nullptr;
    QLineEdit* steamRootEdit = nullptr;
    QLineEdit* quibs2ExeEdit = nullptr;
    QLineEdit* pixaUrlEdit = nullptr;
};
