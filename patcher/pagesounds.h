#pragma once

#include "mendpage.h"
#include "overriderow.h"

#include <vector>

namespace Hexmender {

// The page "Sounds & Music": the file names of the game's sounds and tunes.
class PageSounds : public MendPage {
    Q_OBJECT

public:
    explicit PageSounds(QWidget* parent = nullptr);

    void setValues(const MendSettings* settings) override;
    void setDefaults(const MendSettings* settings) override;
    void saveTo(MendSettings* settings) override;

private:
    std::vector<OverrideRow> rows;
};

}
