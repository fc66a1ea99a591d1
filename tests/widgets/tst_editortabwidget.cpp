/*
 * Exercises a tab widget that keeps one replaceable floating tab among permanent ones. The state
 * lives in the tab bar's tab data: 1 marks the floating tab, and promoting it writes 0.
 * addFloatingTab() appends when there is no floating tab and otherwise swaps the page in place,
 * while promoteTab() or a left double click makes the tab permanent. Tests that click or grab
 * pixels first show the widget and wait until it is exposed, since they need a real layout.
 */
#include "editortabwidget.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QtTest>

class TestEditorTabWidget : public QObject {
    Q_OBJECT

private slots:
    void setUpAsEditorTabs();
    void firstFloatingTabIsAppended();
    void floatingTabIsReplacedInPlace();
    void replacingKeepsCurrentTab();
    void addingTheFloatingPageAgain();
    void promote();
    void titlesRoundTrip_data();
    void titlesRoundTrip();
    void floatingLabelIsItalic();
    void middleClickRequestsClose();
    void doubleClickPromotes();

private:
    static QImage grabTab(EditorTabWidget& tabs, int index);
};

namespace {

// A tab whose data was never set holds an invalid QVariant, which converts to 0, so it counts as
// permanent just like a promoted tab.
bool floating(EditorTabWidget& tabs, int index)
{
    return tabs.tabBar()->tabData(index).toInt() == 1;
}

// Three permanent tabs "A", "B", "C".
void addPermanentTabs(EditorTabWidget& tabs)
{
    for (const char* title : { "A", "B", "C" })
        tabs.addTab(new QLabel(title), title);
}

}

// Returns the inner part of a tab as pixels, so that two tabs can be compared by their drawing.
// The margin of 4 on each side turns a tab of 100 x 30 into an image of 92 x 22. Images of
// different sizes are unequal, so callers must compare tabs of the same size.
QImage TestEditorTabWidget::grabTab(EditorTabWidget& tabs, int index)
{
    // The label only: neighbouring tabs share their borders.
    const QRect label = tabs.tabBar()->tabRect(index).adjusted(4, 4, -4, -4);
    return tabs.tabBar()->grab(label).toImage();
}

void TestEditorTabWidget::setUpAsEditorTabs()
{
    EditorTabWidget tabs;
    QVERIFY(tabs.isMovable());
    QVERIFY(tabs.tabsClosable());
    QVERIFY(tabs.tabBar()->parent() == &tabs);
}

void TestEditorTabWidget::firstFloatingTabIsAppended()
{
    EditorTabWidget tabs;
    addPermanentTabs(tabs);
    // With the middle tab current, a floating tab that made itself current would show up as a
    // changed index below.
    tabs.setCurrentIndex(1);
    auto page = new QLabel("preview");
    tabs.addFloatingTab(page, "preview.q2m");

    QCOMPARE(tabs.count(), 4);
    QCOMPARE(tabs.widget(3), page);
    QVERIFY(floating(tabs, 3));
    for (int i = 0; i < 3; ++i)
        QVERIFY(!floating(tabs, i));
    QCOMPARE(tabs.currentIndex(), 1);
}

void TestEditorTabWidget::floatingTabIsReplacedInPlace()
{
    EditorTabWidget tabs;
    tabs.addTab(new QLabel("A"), "A");
    // The QPointer becomes null when the page is destroyed. No event loop runs before the check,
    // so the old page has to be deleted during the call; a deferred deletion would leave the
    // pointer set.
    QPointer<QWidget> old = new QLabel("old");
    tabs.addFloatingTab(old, "old.q2m");
    // A tab behind the floating one tells replacing in place from removing and appending: the new
    // page must take index 1 and "C" must stay at 2.
    tabs.addTab(new QLabel("C"), "C");

    auto page = new QLabel("new");
    tabs.addFloatingTab(page, "new.q2m");
    QVERIFY(old.isNull());
    QCOMPARE(tabs.count(), 3);
    QCOMPARE(tabs.widget(1), page);
    QCOMPARE(tabs.tabText(1), QString("new.q2m"));
    QVERIFY(floating(tabs, 1));
    QVERIFY(!floating(tabs, 0));
    QVERIFY(!floating(tabs, 2));
    QCOMPARE(tabs.tabText(2), QString("C"));
}

void TestEditorTabWidget::replacingKeepsCurrentTab()
{
    EditorTabWidget tabs;
    addPermanentTabs(tabs);
    tabs.addFloatingTab(new QLabel("old"), "old.q2m");
    // Moving gives the order old, A, B, C, so index 2 below is "B". The replaced tab lies before
    // the current one, where a removal and insertion could shift the selection; the page is
    // compared, not just the index.
    tabs.tabBar()->moveTab(3, 0);
    tabs.setCurrentIndex(2);
    QWidget* current = tabs.currentWidget();

    tabs.addFloatingTab(new QLabel("new"), "new.q2m");
    QCOMPARE(tabs.tabText(0), QString("new.q2m"));
    QVERIFY(floating(tabs, 0));
    QCOMPARE(tabs.currentWidget(), current);
}

void TestEditorTabWidget::addingTheFloatingPageAgain()
{
    EditorTabWidget tabs;
    addPermanentTabs(tabs);
    QPointer<QWidget> page = new QLabel("preview");
    tabs.addFloatingTab(page, "first.q2m");
    // Here the page to be replaced is also the new page. Deleting the old page first would destroy
    // the one being added, so only the title may change.
    tabs.addFloatingTab(page, "second.q2m");
    QVERIFY(!page.isNull());
    QCOMPARE(tabs.count(), 4);
    QCOMPARE(tabs.widget(3), page.data());
    QCOMPARE(tabs.tabText(3), QString("second.q2m"));
    QVERIFY(floating(tabs, 3));
}

void TestEditorTabWidget::promote()
{
    EditorTabWidget tabs;
    addPermanentTabs(tabs);
    tabs.addFloatingTab(new QLabel("preview"), "preview.q2m");
    // The order is now A, preview, B, C, with "B" made current.
    tabs.tabBar()->moveTab(3, 1);
    tabs.setCurrentIndex(2);

    // Promoting a permanent tab must not even write a 0. The exact comparison with an invalid
    // QVariant shows this, where floating() could not tell the two apart.
    tabs.promoteTab(0);
    QCOMPARE(tabs.tabBar()->tabData(0), QVariant());
    QVERIFY(floating(tabs, 1));

    tabs.promoteTab(1);
    QCOMPARE(tabs.tabBar()->tabData(1), QVariant(0));
    QCOMPARE(tabs.currentIndex(), 2);
    tabs.promoteTab(7); // out of range: nothing to do

    // The promoted tab is no longer a candidate for replacement, so this page is appended: four
    // tabs become five and the new one sits at index 4.
    tabs.addFloatingTab(new QLabel("next"), "next.q2m");
    QCOMPARE(tabs.count(), 5);
    QCOMPARE(tabs.tabText(1), QString("preview.q2m"));
    QVERIFY(floating(tabs, 4));
}

// "title" is what callers set and read back, "shown" the raw text in the bar. A single & in a tab
// bar marks a shortcut letter, so each one is doubled on its own: "a&&b" becomes "a&&&&b".
void TestEditorTabWidget::titlesRoundTrip_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "level.q2m" << "level.q2m";
    QTest::newRow("between letters") << "R&D.q2m" << "R&&D.q2m";
    QTest::newRow("doubled") << "a&&b" << "a&&&&b";
    QTest::newRow("at the end") << "tiles&" << "tiles&&";
    QTest::newRow("alone") << "&" << "&&";
}

// Marking a tab modified and clean again, as the main window does, must
// give back the title it started with.
void TestEditorTabWidget::titlesRoundTrip()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);

    EditorTabWidget tabs;
    tabs.addFloatingTab(new QLabel, title);
    tabs.addTab(new QLabel, QString());
    // Tab 0 got its title from addFloatingTab() and tab 1 gets it from setTabText(), so the loop
    // covers both ways in.
    tabs.setTabText(1, title);

    for (int i = 0; i < 2; ++i) {
        QCOMPARE(tabs.tabText(i), title);
        QCOMPARE(tabs.tabBar()->tabText(i), shown);

        // Writing back what was read must not double the ampersands again; "R&&D.q2m" in the bar
        // would otherwise grow to "R&&&&D.q2m".
        tabs.setTabText(i, tabs.tabText(i));
        QCOMPARE(tabs.tabBar()->tabText(i), shown);

        tabs.setTabText(i, tabs.tabText(i) + " *");
        QCOMPARE(tabs.tabText(i), title + " *");
        // Drops the two characters of " *".
        tabs.setTabText(i, tabs.tabText(i).chopped(2));
        QCOMPARE(tabs.tabText(i), title);
        QCOMPARE(tabs.tabBar()->tabText(i), shown);
    }
}

void TestEditorTabWidget::floatingLabelIsItalic()
{
    // Two tabs of the same title in the middle of the bar, the second one
    // floating, so that the two are drawn alike apart from the font.
    EditorTabWidget tabs;
    // This first tab stays current, so neither of the two compared tabs is drawn as selected.
    tabs.addTab(new QLabel, "current");
    tabs.addTab(new QLabel, "same title");
    tabs.addFloatingTab(new QLabel, "same title");
    tabs.addTab(new QLabel, "last");
    tabs.resize(600, 200);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    // With equal sizes, a difference between the grabs can only come from the pixels.
    QCOMPARE(tabs.tabBar()->tabRect(1).size(), tabs.tabBar()->tabRect(2).size());

    QVERIFY(grabTab(tabs, 1) != grabTab(tabs, 2));
    tabs.promoteTab(2);
    // Promoting is the only change since the last comparison, so the earlier difference came from
    // the floating state.
    QCOMPARE(grabTab(tabs, 1), grabTab(tabs, 2));
}

void TestEditorTabWidget::middleClickRequestsClose()
{
    EditorTabWidget tabs;
    addPermanentTabs(tabs);
    tabs.resize(600, 200);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    QTabBar* bar = tabs.tabBar();
    QSignalSpy closing(&tabs, &QTabWidget::tabCloseRequested);

    QTest::mouseClick(bar, Qt::MiddleButton, Qt::NoModifier, bar->tabRect(1).center());
    QCOMPARE(closing.count(), 1);
    QCOMPARE(closing.at(0).at(0).toInt(), 1);
    // The middle click only emits the request; the tab stays until a receiver of the signal
    // removes it.
    QCOMPARE(tabs.count(), 3);

    // A point 20 pixels right of the last tab. It relies on the width of 600 leaving free space
    // there, which the tabAt() check confirms before the click.
    const QPoint empty(bar->tabRect(2).right() + 20, bar->height() / 2);
    QCOMPARE(bar->tabAt(empty), -1);
    QTest::mouseClick(bar, Qt::MiddleButton, Qt::NoModifier, empty);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
    QCOMPARE(closing.count(), 1);
}

void TestEditorTabWidget::doubleClickPromotes()
{
    EditorTabWidget tabs;
    addPermanentTabs(tabs);
    tabs.addFloatingTab(new QLabel, "preview.q2m");
    tabs.resize(600, 200);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    QTabBar* bar = tabs.tabBar();

    // A double click on a permanent tab must leave the floating tab elsewhere in the bar as it is.
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    QVERIFY(!floating(tabs, 0));
    QVERIFY(floating(tabs, 3));

    QTest::mouseDClick(bar, Qt::RightButton, Qt::NoModifier, bar->tabRect(3).center());
    QVERIFY(floating(tabs, 3));

    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(3).center());
    // The data is exactly 0, the same value that promoteTab() leaves behind.
    QCOMPARE(bar->tabData(3), QVariant(0));
}

QTEST_MAIN(TestEditorTabWidget)
#include "tst_editortabwidget.moc"
