#pragma once

#include "mendpage.h"
#include "overriderow.h"

#include <vector>

namespace Hexmender {

// The page "Scores & Records": the end-of-level and end-game score messages.
class PageScores : public MendPage {
    Q_OBJECT

public:
    explicit PageScores(QWidget* parent = nullptr);

    void setValues(const MendSettings* settings) override;
    void setDefaults(const MendSettings* settings) override;
    void saveTo(MendSettings* settings) override;

private:
    std::vector<OverrideRow> rows;
};

}
