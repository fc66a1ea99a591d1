#pragma once

#include "settingskeys.h"

#include <QDialog>

class QLineEdit;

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
