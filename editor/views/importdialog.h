#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace qx2 {
class Map;
}

namespace qxl {
class Levelset;
}

// Lists the levels of a first-release levelset and converts the chosen one
// into a new map.
class ImportDialog : public QDialog {
    Q_OBJECT

public:
    explicit ImportDialog(QWidget* parent = nullptr);
    ~ImportDialog() override;

    // On failure the level list is empty and *error says why, naming the
    // file; the caller shows it.
    bool loadLevelset(const QString& path, QString* error);
    // A new map holding one reference, which the caller takes over; null
    // when there is no level. Stores the chosen level's position in index.
    qx2::Map* importMap(int* index = nullptr);

private:
    qxl::Levelset* levelset = nullptr;
    QComboBox* levelCombo = nullptr;
    QCheckBox* autoResizeBox = nullptr;
};
