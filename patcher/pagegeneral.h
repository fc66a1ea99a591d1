#pragma once

#include "mendpage.h"
#include "mendsettings.h"
#include "overriderow.h"

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace Hexmender {

// The page "General": the title, the INI file and entry, the data file,
// the four code patches and the two last-level numbers.
class PageGeneral : public MendPage {
    Q_OBJECT

public:
    explicit PageGeneral(QWidget* parent = nullptr);

    void setValues(const MendSettings* settings) override;
    void setDefaults(const MendSettings* settings) override;
    void saveTo(MendSettings* settings) override;

private:
    // A code patch: ticked applies it, unticked restores the game's code,
    // partly ticked leaves the executable alone.
    struct PatchBox {
        QCheckBox* checkBox;
        OptionalField<bool> MendSettings::*field;
    };

    // A level number, an Override row with a spin box.
    struct NumberRow {
        QCheckBox* checkBox;
        QSpinBox* editor;
        QLabel* defaultField;
        OptionalField<int> MendSettings::*field;
    };

    std::vector<OverrideRow> textRows;
    std::vector<PatchBox> patchBoxes;
    std::vector<NumberRow> numberRows;
};

}
