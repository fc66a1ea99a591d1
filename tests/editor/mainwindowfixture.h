#pragma once

// What the Tesslar window tests share: a private home and settings store,
// scripted answers for every box and file dialog, and look-ups of the
// window's actions, tabs and state.
//
// The build writes the default tileset to <build>/share/quarnex, beside the
// tests' folder <build>/bin, which is the first folder the window searches;
// so every window made here finds one.

#include "editortabwidget.h"
#include "map.h"
#include "prompts.h"
#include "qx2editorwidget.h"
#include "qx2etileset.h"
#include "qx2scripteditor.h"
#include "tesslarmain.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QByteArray>
#include <QFileInfo>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QQueue>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <QtTest>

#include <memory>

namespace EditorTest {

struct Box {
    QString kind; // "critical", "warning", "information", "question" or "input"
    QString title;
    QString text;
};

// Answers the file dialogs from `fileNames` (an empty queue cancels) and
// the questions from `answers` (an empty queue answers `otherAnswer`);
// records every box shown.
class TesslarPrompts : public Prompts {
public:
    TesslarPrompts() { Install(this); }
    ~TesslarPrompts() override { Install(nullptr); }

    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        return nextFileName(caption);
    }
    // Like the desktop's dialog, a name typed without a suffix gets the
    // default one.
    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString&,
                         const QString& defaultSuffix) override
    {
        QString name = nextFileName(caption);
        if (!name.isEmpty() && !defaultSuffix.isEmpty() && !QFileInfo(name).fileName().contains(QLatin1Char('.')))
            name += QLatin1Char('.') + defaultSuffix;
        return name;
    }
    QString existingDirectory(QWidget*, const QString& caption, const QString&) override
    {
        return nextFileName(caption);
    }
    void critical(QWidget*, const QString& title, const QString& text) override
    {
        boxes.append({ QStringLiteral("critical"), title, text });
    }
    void warning(QWidget*, const QString& title, const QString& text) override
    {
        boxes.append({ QStringLiteral("warning"), title, text });
    }
    void information(QWidget*, const QString& title, const QString& text) override
    {
        boxes.append({ QStringLiteral("information"), title, text });
    }
    bool askYesNo(QWidget*, const QString& title, const QString& text) override
    {
        boxes.append({ QStringLiteral("question"), title, text });
        return nextAnswer() == QMessageBox::Yes;
    }
    QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton) override
    {
        boxes.append({ QStringLiteral("question"), title, text });
        questionButtons.append(buttons);
        return nextAnswer();
    }

    // Answered from `numbers`, held inside the range as the dialog's spin
    // box holds what is typed; an empty queue cancels.
    bool inputDouble(QWidget*, const QString& title, const QString& label, double, double min, double max, int,
                     double* result) override
    {
        boxes.append({ QStringLiteral("input"), title, label });
        if (numbers.isEmpty())
            return false;
        *result = qBound(min, numbers.dequeue(), max);
        return true;
    }

    // The boxes of one kind, as "title: text".
    QStringList shown(const QString& kind) const
    {
        QStringList lines;
        for (const Box& box : boxes) {
            if (box.kind == kind)
                lines << box.title + QStringLiteral(": ") + box.text;
        }
        return lines;
    }

    QStringList fileNames;
    QStringList dialogCaptions;
    QQueue<double> numbers;
    QQueue<QMessageBox::StandardButton> answers;
    QMessageBox::StandardButton otherAnswer = QMessageBox::Cancel;
    QVector<Box> boxes;
    QVector<QMessageBox::StandardButtons> questionButtons;

private:
    QString nextFileName(const QString& caption)
    {
        dialogCaptions << caption;
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QMessageBox::StandardButton nextAnswer() { return answers.isEmpty() ? otherAnswer : answers.dequeue(); }
};

// A home folder of the test's own, made before QApplication so that the
// settings store, the ".quarnex" tileset folder and the standard locations
// all lie inside it. Lives until the process ends.
inline QTemporaryDir& PrivateHome()
{
    static QTemporaryDir home;
    return home;
}

inline void IsolateHome()
{
    const QByteArray home = PrivateHome().path().toLocal8Bit();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_RUNTIME_DIR", home + "/.runtime");
}

inline void ClearSettings()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

inline QAction* ActionByText(QWidget& window, const QString& text)
{
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

inline QLabel* LabelBeside(QWidget& window, const QString& text)
{
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

}

// Reaches into the window for what the tests look at.
struct MainWindowProbe {
    static EditorTabWidget* tabs(TesslarMain& w) { return w.m_editorTabs; }
    static QAction* action(TesslarMain& w, int number) { return w.m_actions[number]; }
    static QActionGroup* drawToolGroup(TesslarMain& w) { return w.m_drawToolGroup; }
    static QActionGroup* modeToolGroup(TesslarMain& w) { return w.m_modeToolGroup; }
    static QActionGroup* tilesetGroup(TesslarMain& w) { return w.m_tilesetGroup; }
    static QActionGroup* scaleGroup(TesslarMain& w) { return w.m_scaleGroup; }
    static QMenu* tilesetMenu(TesslarMain& w) { return w.m_tilesetMenu; }
    static QMenu* recentMenu(TesslarMain& w) { return w.m_recentMenu; }
    static QX2ETileset* tileset(TesslarMain& w) { return w.m_currentTileset; }
    static double zoomFactor(TesslarMain& w) { return w.m_zoomFactor; }
    static int currentDrawAction(TesslarMain& w) { return w.m_currentDrawAction; }
    static int currentDrawMode(TesslarMain& w) { return w.m_currentDrawMode; }
    static const qx2::Tile& leftTile(TesslarMain& w) { return w.m_leftTile; }
    static const qx2::Tile& rightTile(TesslarMain& w) { return w.m_rightTile; }
    static QWidget* gamePanel(TesslarMain& w) { return w.m_gamePanel; }
    static QWidget* mapPropsPanel(TesslarMain& w) { return w.m_mapPropsPanel; }
    static QLabel* gameHeader(TesslarMain& w) { return w.m_gameHeader; }
    static QListWidget* mapList(TesslarMain& w) { return w.m_mapList; }
    static QLabel* positionLabel(TesslarMain& w) { return w.m_positionLabel; }
    static QString currentGameScript(TesslarMain& w) { return w.m_currentGameScript; }
    static QProcess* testProcess(TesslarMain& w) { return w.m_testProcess; }
};

namespace EditorTest {

// A map tab with a fresh map of the given size; the tab holds the only
// reference.
inline QX2EditorWidget* NewMapTab(TesslarMain& window, int width = 32, int height = 32,
                                  const QString& fileName = QString(), bool floating = false)
{
    qx2::MapRef map = qx2::MapRef::Adopt(new qx2::Map);
    map->mapData.resize(uint8_t(width), uint8_t(height));
    return window.addEditor(map.get(), fileName, floating);
}

inline QX2EditorWidget* CurrentMapView(TesslarMain& window)
{
    return window.currentEditor();
}

// A window as the program makes it, with the settings store emptied first.
inline std::unique_ptr<TesslarMain> NewWindow(bool clearSettings = true)
{
    if (clearSettings)
        ClearSettings();
    return std::make_unique<TesslarMain>();
}

}

namespace EditorTest {

// The names that place the settings store, as the program sets them.
inline void UseProgramNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quarnex"));
    QCoreApplication::setApplicationName(QStringLiteral("Tesslar"));
}

// main() of a window test: the private home is set before the application
// exists.
template <typename TestObject>
int RunWindowTests(int argc, char* argv[])
{
    IsolateHome();
    QApplication app(argc, argv);
    UseProgramNames();
    QStandardPaths::setTestModeEnabled(true);
    TestObject tc;
    return QTest::qExec(&tc, argc, argv);
}

}

#define TESSLAR_TEST_MAIN(TestObject)                                          \
    int main(int argc, char* argv[])                                           \
    {                                                                          \
        return EditorTest::RunWindowTests<TestObject>(argc, argv);             \
    }
