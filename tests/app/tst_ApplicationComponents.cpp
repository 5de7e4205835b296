/*
 * Tests the program-wide list of components: lookup by name and type, the order of destruction,
 * and components deleted behind the list's back. The tests fill the one shared list through make()
 * or add(), and cleanup() empties it after each of them.
 */
#include "ApplicationComponents.h"
#include "VelmarTestMain.h"

#include <QDialog>
#include <QTest>

class tst_ApplicationComponents : public QObject
{
    Q_OBJECT

private:
    static QObject *make(const char *name, QStringList *destroyed = nullptr)
    {
        auto *component = new QObject;
        component->setObjectName(QLatin1String(name));
        // The list is written to during destruction, so it must outlive the component; name must
        // too, which string literals do.
        if (destroyed)
            QObject::connect(component, &QObject::destroyed,
                             [destroyed, name] { destroyed->append(QLatin1String(name)); });
        ApplicationComponents::add(component);
        return component;
    }

private slots:
    // Runs even after a failed check, so leftovers can't be found by the next test.
    void cleanup() { ApplicationComponents::destroyAll(); }

    void findsByNameWithoutRegardToCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        QTest::newRow("as written") << "fDProdano" << "fDProdano";
        QTest::newRow("lower case") << "fdprodano" << "fDProdano";
        QTest::newRow("upper case") << "FORM1" << "Form1";
        // Part of a name must not match: "fD" finds nothing although fDProdano is there.
        QTest::newRow("prefix only") << "fD" << "";
        QTest::newRow("unknown") << "fNothing" << "";
    }

    void findsByNameWithoutRegardToCase()
    {
        QFETCH(QString, name);
        QFETCH(QString, found);
        make("Form1");
        make("fDProdano");
        QObject *component = ApplicationComponents::find(name);
        // A null result is turned into an empty string, which is how the table's rows say "not
        // found".
        QCOMPARE(component ? component->objectName() : QString(), found);
    }

    void findsTypedOrNothing()
    {
        auto *dialog = new QDialog;
        dialog->setObjectName(QStringLiteral("fPath"));
        ApplicationComponents::add(dialog);
        make("DMSprav");
        QCOMPARE(ApplicationComponents::find<QDialog>(QStringLiteral("fpath")), dialog);
        // The name exists, but its object is a plain QObject, so the typed search gives null.
        QCOMPARE(ApplicationComponents::find<QDialog>(QStringLiteral("DMSprav")), nullptr);
    }

    void destroysLastCreatedFirst()
    {
        QStringList destroyed;
        make("DMSprav", &destroyed);
        make("Form1", &destroyed);
        make("FormRes", &destroyed);
        ApplicationComponents::destroyAll();
        QCOMPARE(destroyed, (QStringList{"FormRes", "Form1", "DMSprav"}));
        QVERIFY(ApplicationComponents::all().isEmpty());
        QCOMPARE(ApplicationComponents::find(QStringLiteral("Form1")), nullptr);
    }

    void forgetsComponentDestroyedElsewhere()
    {
        make("DMSprav");
        // Deleted directly, not through the list, which must drop its entry by itself: two of the
        // three remain.
        delete make("Form1");
        make("FormRes");
        QCOMPARE(ApplicationComponents::find(QStringLiteral("Form1")), nullptr);
        QCOMPARE(ApplicationComponents::all().size(), 2);
        ApplicationComponents::destroyAll(); // must not touch the deleted one
    }
};

VELMAR_TEST_MAIN(tst_ApplicationComponents)
#include "tst_ApplicationComponents.moc"
