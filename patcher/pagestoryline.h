#pragma once

#include "mendpage.h"
#include "overriderow.h"

#include <vector>

namespace Hexmender {

// The page "Storyline": the story parts and the two end-game texts.
class PageStoryline : public MendPage {
    Q_OBJECT

public:
    explicit PageStoryline(QWidget* parent = nullptr);

    void setValues(const MendSettings* settings) override;
    void setDefaults(const MendSettings* settings) override;
    void saveTo(MendSettings* settings) override;

private:
    std::vector<OverrideRow> rows;
};

}
