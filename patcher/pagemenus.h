#pragma once

#include "accelresource.h"
#include "mendpage.h"
#include "menuresource.h"
#include "overriderow.h"

#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace Hexmender {

// The page "Menus": the game's menu as a tree with the accelerators of
// its items, and the text of the cheat menu item. Each tree item holds
// its Win16::RcMenuItem under Qt::UserRole and, when it has one, its
// Win16::Accelerator under Qt::UserRole + 1.
class PageMenus : public MendPage {
    Q_OBJECT

public:
    explicit PageMenus(QWidget* parent = nullptr);

    void setValues(const MendSettings* settings) override;
    void setDefaults(const MendSettings* settings) override;
    void saveTo(MendSettings* settings) override;

    // Shown for an item without text.
    static const QString SeparatorText;

public slots:
    void menuItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void updateMenuItem(QTreeWidgetItem* item);

private:
    void addMenuItems(const std::vector<Win16::RcMenuItem>& items,
                      const std::vector<Win16::Accelerator>& accelerators, QTreeWidgetItem* parent);
    std::vector<Win16::RcMenuItem> collectMenuItems(QTreeWidgetItem* item,
                                                    std::vector<Win16::Accelerator>& accelerators);
    void onAddItem();
    void onRemoveItem();

    QGroupBox* replaceMenus;
    QTreeWidget* tree;
    QAction* addItemAction;
    QAction* removeItemAction;

    QWidget* panel;
    QLineEdit* textEdit;
    QLineEdit* shortcutEdit;
    QSpinBox* idBox;
    QCheckBox* grayedBox;
    QCheckBox* disabledBox;
    QCheckBox* checkedBox;
    QGroupBox* acceleratorBox;
    QSpinBox* keyCodeBox;
    QCheckBox* virtualKeyBox;
    QCheckBox* noHighlightBox;
    QCheckBox* shiftBox;
    QCheckBox* ctrlBox;
    QCheckBox* altBox;

    std::optional<OverrideRow> cheatRow;

    // Accelerator entries of the stored table that no menu item carries
    // (keys without a menu command); written back with the others.
    std::vector<Win16::Accelerator> unattached;
};

}
