#pragma once

#include "mendsettings.h"

#include <string>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QString;
class QWidget;

namespace Hexmender {

// One text field of the record in three columns of a grid row: the
// Override check box with the row label, the editor, and the stock value.
class OverrideRow {
public:
    using Field = OptionalField<std::string> MendSettings::*;
    enum Kind { SingleLine, MultiLine };

    // A row of a page's table; a row without a label is a gap.
    struct RowInfo {
        const char* label;
        Field field;
        int limit;
        Kind kind;
    };

    OverrideRow(QGridLayout* grid, int row, const QString& label, Field field, int limit, Kind kind,
                QWidget* parent);

    // showStart puts the cursor of a single-line field at the beginning,
    // so that a message longer than the field shows from its start.
    void setValue(const MendSettings& settings, bool showStart);
    void setDefault(const MendSettings& stock);
    void saveTo(MendSettings& settings) const;

    QCheckBox* checkBox;
    QWidget* editor;
    QWidget* defaultField;

    // A stock value in full: wrapped where the column is narrower than the
    // text, and selectable.
    static QLabel* StockLabel(QWidget* parent);

    // Throws a qxl::FormatError naming the field when the text holds a
    // character outside Latin-1, which the executable cannot store.
    static void CheckLatin1(const QString& text, const QString& field);

    // The headings "Override" and "Default" above the editors, in the
    // page's translation context.
    static void AddHeadings(QGridLayout* grid, int row, const char* context, QWidget* parent);
    // The grid of a page that scrolls: the page's margin-free layout holds
    // a frameless scroll area whose widget carries the grid.
    static QGridLayout* ScrolledGrid(QWidget* page);
    static void AddGap(QGridLayout* grid, int row);
    static void AddStretch(QGridLayout* grid, int row);
    // Headings in grid row 0 and the rows of the table from grid row 1 on;
    // returns the first grid row after them.
    static int AddRows(QGridLayout* grid, const RowInfo* rowInfos, int count, const char* context,
                       QWidget* parent, std::vector<OverrideRow>& rows);

private:
    Field field;
    Kind kind;
};

}
