/*
 * Checks that a label holding a path too wide for it shows a shortened form that keeps both ends,
 * while text() still returns the whole path.
 */
#include "ElidedLabel.h"
#include "VelmarTestMain.h"

#include <QTest>

class tst_ElidedLabel : public QObject
{
    Q_OBJECT

private slots:
    void showsShortenedPathButKeepsWholeText_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("fits") << "/opt/Велмар/Velmar.db" << false;
        QTest::newRow("too long")
            << "/home/магазин/документы/архив/две тысячи двадцать четвертый год/копии/Velmar.db" << true;
    }

    void showsShortenedPathButKeepsWholeText()
    {
        QFETCH(QString, path);
        QFETCH(bool, shortened);
        ElidedLabel label(path);
        // The width decides both rows: in the font in use the short path must fit into 260 pixels
        // and the long one must not.
        label.setFixedWidth(260);
        label.show();
        QCOMPARE(label.text(), path);
        QCOMPARE(label.shownText() != path, shortened);
        QVERIFY(label.fontMetrics().horizontalAdvance(label.shownText()) <= label.contentsRect().width());
        if (shortened) {
            QVERIFY(label.shownText().startsWith(QStringLiteral("/home/")));
            QVERIFY(label.shownText().endsWith(QStringLiteral("Velmar.db")));
        }
    }
};

VELMAR_TEST_MAIN(tst_ElidedLabel)
#include "tst_ElidedLabel.moc"
