#pragma once

#include "mendpage.h"
#include "overriderow.h"

#include <vector>

namespace Hexmender {

// The page "Miscellaneous": the death messages and the game's other messages.
class PageMisc : public MendPage {
    Q_OBJECT

public:
    explicit PageMisc(QWidget* parent = nullptr);

    void setValues(const MendSettings* settings) override;
    void setDefaults(const MendSettings* settings) override;
    void saveTo(MendSettings* settings) override;

private:
    std::vector<OverrideRow> rows;
};

}
