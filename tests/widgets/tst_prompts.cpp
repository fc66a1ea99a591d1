/*
 * Drives the message boxes of Prompts with scripted button presses and checks what they show and
 * return. Both tests run from data tables: a row names a kind of box or a button, a
 * MessageBoxAnswer is told what to press, and then the box is opened. That order matters, because
 * the prompt call returns with the choice already made. Afterwards the answer object holds what it
 * saw, and this is compared with what went in.
 */
#include "messageboxanswer.h"
#include "prompts.h"

#include <QtTest>

// The boxes of the desktop, as both programs show them.
class TestPrompts : public QObject {
    Q_OBJECT

private slots:
    void boxesShowTextAsWritten_data();
    void boxesShowTextAsWritten();
    void questionGivesTheButtonClicked_data();
    void questionGivesTheButtonClicked();
};

void TestPrompts::boxesShowTextAsWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("critical") << "critical";
    QTest::newRow("warning") << "warning";
    QTest::newRow("information") << "information";
    QTest::newRow("yes or no") << "yesno";
    QTest::newRow("question") << "question";
}

void TestPrompts::boxesShowTextAsWritten()
{
    QFETCH(QString, kind);
    // Shown as rich text, the tags would vanish and the name would turn bold, so this string tells
    // the two formats apart.
    const QString text = QStringLiteral("Could not open <b>R&D</b>.q2m for reading.");
    MessageBoxAnswer answer;
    Prompts& prompts = Prompts::Current();
    if (kind == "critical") {
        answer.answerNext();
        prompts.critical(nullptr, "Title", text);
    } else if (kind == "warning") {
        answer.answerNext();
        prompts.warning(nullptr, "Title", text);
    } else if (kind == "information") {
        answer.answerNext();
        prompts.information(nullptr, "Title", text);
    } else if (kind == "yesno") {
        answer.answerNext(QMessageBox::No);
        QVERIFY(!prompts.askYesNo(nullptr, "Title", text));
    } else {
        answer.answerNext(QMessageBox::Cancel);
        prompts.question(nullptr, "Title", text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                         QMessageBox::NoButton);
    }
    // Checked first, since the fields below say something about the prompt only if a box was met.
    QVERIFY(answer.seen);
    QCOMPARE(answer.title, QStringLiteral("Title"));
    QCOMPARE(answer.text, text);
    QCOMPARE(answer.format, Qt::PlainText);
}

void TestPrompts::questionGivesTheButtonClicked_data()
{
    // Buttons travel as int and are cast back in the test, so the table needs no metatype for the
    // enum.
    QTest::addColumn<int>("button");
    QTest::newRow("yes") << int(QMessageBox::Yes);
    QTest::newRow("no") << int(QMessageBox::No);
    QTest::newRow("cancel") << int(QMessageBox::Cancel);
}

void TestPrompts::questionGivesTheButtonClicked()
{
    QFETCH(int, button);
    MessageBoxAnswer answer;
    answer.answerNext(QMessageBox::StandardButton(button));
    const QMessageBox::StandardButton chosen = Prompts::Current().question(
        nullptr, "Save Map", "Save changes to new map before closing?",
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton);
    QCOMPARE(int(chosen), button);
}

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
