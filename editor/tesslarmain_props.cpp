#include "tesslarmain.h"

#include "editstep.h"
#include "latin1.h"
#include "map.h"
#include "mapdata.h"
#include "prompts.h"
#include "qx2editorwidget.h"
#include "qx2scripteditor.h"
#include "resizedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSpinBox>

namespace {

// One undo step that stores `value` in `field`, or nothing when they are
// already equal (a widget being filled from the map).
template <typename T>
void StoreIfChanged(QX2EditorWidget* view, TesslarHistory::Type type, T& field, const T& value)
{
    if (field == value)
        return;
    EditStep step(view, type);
    field = value;
    step.end();
}

// The stored number of a combo box; an empty selection reads as 0.
int ComboValue(const QComboBox* combo)
{
    const QVariant data = combo->currentData(Qt::UserRole);
    return data.isValid() ? data.toInt() : 0;
}

// Selects the item whose data is `value`. A number that no fixed item has
// gets an extra item of its own, so that showing it keeps it.
void ShowComboValue(QComboBox* combo, int value)
{
    const int fixedItems = 3;
    if (combo->count() > fixedItems)
        combo->removeItem(fixedItems);
    int index = combo->findData(value, Qt::UserRole);
    if (index < 0) {
        combo->addItem(TesslarMain::tr("Other (%1)").arg(value), value);
        index = fixedItems;
    }
    combo->setCurrentIndex(index);
}

void ShowText(QLineEdit* edit, const std::string& text)
{
    const QString shown = fromLatin1String(text);
    if (edit->text() != shown)
        edit->setText(shown);
}

// Setting the same text again would move the cursor and highlight it anew.
void ShowText(QX2ScriptEditor* editor, const std::string& text)
{
    const QString shown = fromLatin1String(text);
    if (editor->toPlainText() != shown)
        editor->setPlainText(shown);
}

// What an editor's text stores: the filled value while the text reads as
// the fill left it, so that undoing what was typed changes nothing.
std::string EditedText(const QX2ScriptEditor* editor, const std::string& filled, const QString& shown)
{
    const QString text = editor->toPlainText();
    return text == shown ? filled : toLatin1String(text);
}

}

QString formatQuibs(const std::pair<int, int>& quibs)
{
    if (quibs.first == quibs.second)
        return QString::number(quibs.first);
    return TesslarMain::tr("%1 (of %2)").arg(quibs.first).arg(quibs.second);
}

QString formatPoints(const std::pair<int, int>& points)
{
    const int doublers = points.second;
    if (doublers <= 0)
        return QString::number(points.first);
    if (doublers < 16)
        return TesslarMain::tr("%1 (x%2)").arg(points.first).arg(1 << doublers);
    return TesslarMain::tr("%1 (x2^%2)").arg(points.first).arg(doublers);
}

void TesslarMain::updateCounters(const qx2::MapData& mapData)
{
    // A step that changed clue tiles asked for the whole dock; it is shown
    // once, now that the step is closed.
    if (m_propsRefreshPending) {
        if (QX2EditorWidget* view = currentEditor()) {
            if (&view->map->mapData == &mapData) {
                updateMapProperties(view->map);
                return;
            }
        }
    }
    m_quibsEdit->setText(formatQuibs(mapData.countQuibs()));
    m_pointsEdit->setText(formatPoints(mapData.countPoints()));
}

void TesslarMain::updateMapProperties(qx2::Map* map)
{
    if (!map)
        return;
    // Inside an open step (a stroke, a fill, a paste) the dock is filled
    // once when the step closes, not once for every clue tile it touches.
    QX2EditorWidget* view = currentEditor();
    if (view && view->map == map && view->isEditOpen()) {
        m_propsRefreshPending = true;
        return;
    }
    // A dock behind another tab, or closed, is filled when it is shown: the
    // notes of thousands of clue tiles take long to lay out.
    if (!m_mapPropsShown) {
        m_propsRefreshPending = true;
        return;
    }
    m_propsRefreshPending = false;

    // Showing a map never edits it.
    const QScopedValueRollback<bool> filling(m_fillingMapProps, true);
    ShowText(m_titleEdit, map->title);
    ShowText(m_authorEdit, map->author);
    ShowText(m_lockEdit, map->lock);
    ShowText(m_versionEdit, map->editorVersion);
    m_sizeEdit->setText(tr("%1 x %2").arg(map->mapData.width).arg(map->mapData.height));
    m_quibsEdit->setText(formatQuibs(map->mapData.countQuibs()));
    m_pointsEdit->setText(formatPoints(map->mapData.countPoints()));
    m_timeLimitSpin->setValue(map->option.timeLimit);
    ShowComboValue(m_viewCombo, map->option.view);
    ShowComboValue(m_blobsCombo, map->option.blobPattern);
    m_hideLogicCheck->setChecked(map->option.hideLogic);
    m_qx1BootsCheck->setChecked(map->option.qx1Boots);
    m_readOnlyCheck->setChecked(map->readOnly);
    ShowText(m_clueEditor, map->clue);
    ShowText(m_notesEditor, map->note);
    m_filledClue = { map->clue, m_clueEditor->toPlainText() };
    m_filledNote = { map->note, m_notesEditor->toPlainText() };
}

void TesslarMain::onMapPropsShown(bool visible)
{
    // Also told when the dock's tab is chosen or another tab covers it.
    m_mapPropsShown = visible;
    QX2EditorWidget* view = currentEditor();
    if (visible && m_propsRefreshPending && view)
        updateMapProperties(view->map);
}

QX2EditorWidget* TesslarMain::propsTarget() const
{
    return m_fillingMapProps ? nullptr : currentEditor();
}

void TesslarMain::onTitleChanged(const QString& text)
{
    guarded([&] {
        if (QX2EditorWidget* view = propsTarget())
            StoreIfChanged(view, TesslarHistory::EditTitle, view->map->title, toLatin1String(text));
    });
}

void TesslarMain::onAuthorChanged(const QString& text)
{
    guarded([&] {
        if (QX2EditorWidget* view = propsTarget())
            StoreIfChanged(view, TesslarHistory::EditAuthor, view->map->author, toLatin1String(text));
    });
}

void TesslarMain::onLockChanged(const QString& text)
{
    guarded([&] {
        if (QX2EditorWidget* view = propsTarget())
            StoreIfChanged(view, TesslarHistory::EditLock, view->map->lock, toLatin1String(text));
    });
}

void TesslarMain::onEditorVersionChanged(const QString& text)
{
    guarded([&] {
        if (QX2EditorWidget* view = propsTarget())
            StoreIfChanged(view, TesslarHistory::EditVersion, view->map->editorVersion, toLatin1String(text));
    });
}

void TesslarMain::onTimeLimitChanged(int value)
{
    guarded([&] {
        if (QX2EditorWidget* view = propsTarget())
            StoreIfChanged(view, TesslarHistory::EditTimeLimit, view->map->option.timeLimit, uint16_t(value));
    });
}

void TesslarMain::onViewportChanged()
{
    guarded([&] {
        if (QX2EditorWidget* view = propsTarget())
            StoreIfChanged(view, TesslarHistory::EditOptions, view->map->option.view, ComboValue(m_viewCombo));
    });
}

void TesslarMain::onBlobPatternChanged()
{
    guarded([&] {
        if (QX2EditorWidget* view = propsTarget())
            StoreIfChanged(view, TesslarHistory::EditOptions, view->map->option.blobPattern, ComboValue(m_blobsCombo));
    });
}

void TesslarMain::onHideLogicChanged()
{
    guarded([&] {
        if (QX2EditorWidget* view = propsTarget())
            StoreIfChanged(view, TesslarHistory::EditOptions, view->map->option.hideLogic, m_hideLogicCheck->isChecked());
    });
}

void TesslarMain::onQX1BootsChanged()
{
    guarded([&] {
        if (QX2EditorWidget* view = propsTarget())
            StoreIfChanged(view, TesslarHistory::EditOptions, view->map->option.qx1Boots, m_qx1BootsCheck->isChecked());
    });
}

void TesslarMain::onReadOnlyChanged()
{
    guarded([&] {
        if (QX2EditorWidget* view = propsTarget())
            StoreIfChanged(view, TesslarHistory::EditOptions, view->map->readOnly, m_readOnlyCheck->isChecked());
    });
}

void TesslarMain::onClueChanged()
{
    guarded([&] {
        if (QX2EditorWidget* view = propsTarget())
            StoreIfChanged(view, TesslarHistory::EditClue, view->map->clue,
                           EditedText(m_clueEditor, m_filledClue.value, m_filledClue.shown));
    });
}

void TesslarMain::onNoteChanged()
{
    guarded([&] {
        if (QX2EditorWidget* view = propsTarget())
            StoreIfChanged(view, TesslarHistory::EditNote, view->map->note,
                           EditedText(m_notesEditor, m_filledNote.value, m_filledNote.shown));
    });
}

void TesslarMain::onResizeMap()
{
    guarded([&] {
        QX2EditorWidget* view = currentEditor();
        if (!view)
            return;
        const qx2::MapData& cells = view->map->mapData;
        ResizeDialog dialog(QSize(cells.width, cells.height), this);
        if (Prompts::Current().runDialog(&dialog) != QDialog::Accepted)
            return;
        view->resizeMap(dialog.requestedSize());
        updateMapProperties(view->map);
    });
}
