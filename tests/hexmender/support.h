/*
 * Scripts the user's side of a window test: while a ScriptedPrompts object lives it answers the
 * dialogs and boxes, and free functions find widgets by visible text, read or fill their editors,
 * and compare records field by field. A test queues file names before it triggers an action and
 * reads the recorded lists afterwards. Look-ups need the exact text, ampersand and colon included,
 * and give null when nothing matches.
 */
#pragma once

// What the Hexmender window tests share: scripted answers for every modal
// box and file dialog, widget look-ups by label, and record comparison.

#include "filebytes.h"
#include "mendfields.h"
#include "mendsettings.h"
#include "prompts.h"

#include <QAbstractButton>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVector>
#include <QWidget>

namespace Support {

struct Message {
    QString kind; // "critical" or "warning"
    QString title;
    QString text;
};

struct Dialog {
    QString caption;
    QString folder;
    QString filter;
};

// Answers the file dialogs from a queue (an empty queue cancels), records
// every box, and answers questions with `answer`.
class ScriptedPrompts : public Prompts {
public:
    // Two of these must not overlap: the first to be destroyed installs null while the other is
    // still in use.
    ScriptedPrompts() { Install(this); }
    ~ScriptedPrompts() override { Install(nullptr); }

    QString openFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        return answerDialog(caption, folder, filter);
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override
    {
        // Filled by save dialogs only, so its indexes do not run parallel to those of dialogs.
        suffixes.append(defaultSuffix);
        return answerDialog(caption, folder, filter);
    }
    void critical(QWidget*, const QString& title, const QString& text) override
    {
        messages.append({ "critical", title, text });
    }
    void warning(QWidget*, const QString& title, const QString& text) override
    {
        messages.append({ "warning", title, text });
    }
    bool askYesNo(QWidget*, const QString& title, const QString& text) override
    {
        // Kept apart from messages, so a test can demand that no error was shown even where a
        // question was asked.
        questions.append({ "question", title, text });
        return answer;
    }

    // Open and save dialogs take from the front of this one queue, so names go in the order in
    // which the dialogs will appear.
    QStringList fileNames;
    QVector<Dialog> dialogs;
    QVector<Message> messages;
    QVector<Message> questions;
    QStringList suffixes;
    bool answer = true;

private:
    QString answerDialog(const QString& caption, const QString& folder, const QString& filter)
    {
        // Recorded before the answer is chosen, so a cancelled dialog counts too.
        dialogs.append({ caption, folder, filter });
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
};

inline QString Describe(const QVector<Message>& messages)
{
    QStringList lines;
    for (const Message& m : messages)
        lines << m.kind + ": " + m.title + ": " + m.text;
    return lines.join(" | ");
}

// The widget in the given column of the grid row whose column 0 (or any
// column) holds the label or button with this text.
inline QWidget* Beside(QWidget* root, const QString& text, int column = 1)
{
    QList<QWidget*> candidates;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (button->text() == text)
            candidates << button;
    }
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text() == text)
            candidates << label;
    }
    for (QWidget* widget : candidates) {
        auto* grid = qobject_cast<QGridLayout*>(widget->parentWidget()->layout());
        if (!grid)
            continue;
        int row, col, rows, cols;
        grid->getItemPosition(grid->indexOf(widget), &row, &col, &rows, &cols);
        // A row with nothing in that column does not end the search; the next candidate with the
        // same text is tried.
        if (QLayoutItem* item = grid->itemAtPosition(row, column))
            return item->widget();
    }
    return nullptr;
}

template <typename T>
T* Labelled(QWidget* root, const QString& text)
{
    for (T* widget : root->findChildren<T*>()) {
        if (widget->text() == text)
            return widget;
    }
    return nullptr;
}

inline QGroupBox* Group(QWidget* root, const QString& title)
{
    for (QGroupBox* box : root->findChildren<QGroupBox*>()) {
        if (box->title() == title)
            return box;
    }
    return nullptr;
}

inline QString EditorText(QWidget* editor)
{
    // A null editor fails each cast and ends at the empty string, so a missing row reads the same
    // as a blank one.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        return plain->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(editor))
        return label->text();
    return QString();
}

// As if typed: the editor's own limit applies.
inline void SetEditorText(QWidget* editor, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // insert() adds at the cursor, so the old text has to go first.
        line->clear();
        line->insert(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
        // The insertion replaces the selection, and with it the whole old text.
        plain->selectAll();
        plain->insertPlainText(text);
    }
}

inline QString Latin1(const std::string& text)
{
    // The explicit length keeps any zero bytes inside the text.
    return QString::fromLatin1(text.data(), int(text.size()));
}

// The keys of the fields in which two records differ.
inline QStringList Differences(const MendSettings& a, const MendSettings& b)
{
    using namespace MendFields;
    QStringList keys;
    for (const TextField& f : Texts) {
        // Presence and value both count: two absent fields with different leftover values are
        // reported as a difference.
        if ((a.*f.field).present != (b.*f.field).present || (a.*f.field).value != (b.*f.field).value)
            keys << f.key;
    }
    for (const FlagField& f : Flags) {
        if ((a.*f.field).present != (b.*f.field).present || (a.*f.field).value != (b.*f.field).value)
            keys << f.key;
    }
    for (const NumberField& f : Numbers) {
        if ((a.*f.field).present != (b.*f.field).present || (a.*f.field).value != (b.*f.field).value)
            keys << f.key;
    }
    for (const ResourceField& f : Resources) {
        if ((a.*f.field).present != (b.*f.field).present || (a.*f.field).value != (b.*f.field).value)
            keys << f.key;
    }
    return keys;
}

inline int PresentCount(const MendSettings& record)
{
    // Counts the fields that differ from a default-built record.
    MendSettings empty;
    return Differences(record, empty).size();
}

using fixture::ReadAll;
using fixture::WriteBytes;

inline quint32 Le32At(const QByteArray& bytes, int at)
{
    quint32 value = 0;
    // Runs from the highest byte down: C8 00 00 00 gives 200. The uchar cast keeps C8 from being
    // sign-extended. Four bytes must exist from the given offset.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uchar(bytes[at + i]);
    return value;
}

}
