// The modal helper the tests rely on: expected windows are answered in order and
// recorded, and a window nobody expects fails the test and is closed instead of hanging it.
#include "Modals.h"
#include "VelmarTestMain.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

class tst_Modals : public QObject
{
    Q_OBJECT

private:
    static QMessageBox::StandardButton ask(const QString &text)
    {
        return QMessageBox::question(nullptr, QStringLiteral("Вопрос"), text, QMessageBox::Yes | QMessageBox::No);
    }
    static void tell(const QString &text) { QMessageBox::information(nullptr, QStringLiteral("Сообщение"), text); }

private slots:
    void boxesAreAnsweredInOrderAndRecorded()
    {
        QStringList journal{QStringLiteral("до")};
        Modals::journalInto(&journal);
        Modals::answerBox(QMessageBox::Yes);
        Modals::answerBox(QMessageBox::No);

        QCOMPARE(ask(QStringLiteral("Первый?")), QMessageBox::Yes);
        QCOMPARE(ask(QStringLiteral("Второй?")), QMessageBox::No);

        QCOMPARE(Modals::texts(), (QStringList{"Первый?", "Второй?"}));
        QCOMPARE(journal, (QStringList{"до", "Первый?", "Второй?"}));
        const Modals::Box last = Modals::lastBox();
        QCOMPARE(last.caption, QStringLiteral("Вопрос"));
        QCOMPARE(last.icon, QMessageBox::Question);
        QCOMPARE(last.answer, QMessageBox::No);
        QCOMPARE(last.buttons.size(), 2);
    }

    // A standing OK meets a question: the user refuses it.
    void standingAnswerRefusesWhereItsButtonIsMissing()
    {
        Modals::answerEveryBox(QMessageBox::Ok);
        tell(QStringLiteral("Сохранено"));
        QCOMPARE(ask(QStringLiteral("Удалить?")), QMessageBox::No);
        QCOMPARE(Modals::texts(), (QStringList{"Сохранено", "Удалить?"}));
    }

    // The act of a dialog answers the boxes the dialog opens in turn; a dialog the act
    // leaves open is closed, so that exec() returns.
    void dialogActRunsInsideDialogAndLeftOpenIsRejected()
    {
        QDialog dialog;
        QString asked;
        Modals::whenShown(&dialog, [&] {
            Modals::answerBox(QMessageBox::Yes);
            asked = ask(QStringLiteral("Внутри?")) == QMessageBox::Yes ? QStringLiteral("да") : QStringLiteral("нет");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(asked, QStringLiteral("да"));
    }

    void nextDialogIsAnyDialogButNotABox()
    {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("fOther"));
        QString shown;
        Modals::onNextDialog([&](QWidget *window) {
            shown = window->objectName();
            static_cast<QDialog *>(window)->accept();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(shown, QStringLiteral("fOther"));
    }

    void expectationEndsWithItsTestFunction_data()
    {
        QTest::addColumn<bool>("expect");
        QTest::newRow("made") << true;
        QTest::newRow("next row: gone") << false;
    }

    void expectationEndsWithItsTestFunction()
    {
        QFETCH(bool, expect);
        if (expect) {
            Modals::answerBox(QMessageBox::Ok);
            return;
        }
        QEXPECT_FAIL("", "the answer of the row before does not carry over", Continue);
        tell(QStringLiteral("Никто не ждёт"));
        QCOMPARE(Modals::texts(), QStringList{QStringLiteral("Никто не ждёт")});
    }

    // The box is closed at once (the call returns) and the test fails, naming it.
    void unexpectedBoxFailsAndIsClosed()
    {
        QEXPECT_FAIL("", "an unexpected box fails the test", Continue);
        QCOMPARE(ask(QStringLiteral("Неожиданный вопрос")), QMessageBox::No);
        QCOMPARE(Modals::texts(), QStringList{QStringLiteral("Неожиданный вопрос")});
    }

    void unexpectedDialogFailsAndIsRejected()
    {
        QDialog dialog;
        QEXPECT_FAIL("", "an unexpected dialog fails the test", Continue);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    void expectedButtonMissingFailsTheTest()
    {
        Modals::answerBox(QMessageBox::Yes);
        QEXPECT_FAIL("", "the box has no Yes", Continue);
        tell(QStringLiteral("Только OK"));
        QCOMPARE(Modals::lastBox().answer, QMessageBox::Ok);
    }
};

VELMAR_TEST_MAIN(tst_Modals)
#include "tst_Modals.moc"
