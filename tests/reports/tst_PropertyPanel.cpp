// The property panel: a change applies to every selected object as one undoable edit,
// the panel shows the model again after undo, and a band's options change the band.
#include "DesignerSources.h"
#include "PropertyPanel.h"
#include "ReportFixture.h"
#include "TemplateDocument.h"
#include "VelmarTestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTest>

using namespace ReportFixture;

// The tests work on a TemplateDocument and a PropertyPanel bound to it: they select something in
// the document, change fields of the panel as a user would, and read the result from the model.
// Undo goes through the document, and the panel has to follow.
class tst_PropertyPanel : public QObject
{
    Q_OBJECT

private slots:
    void changeAppliesToEverySelectedObject();
    void bandOptionsChangeTheBand();
    void aBandIsNotOfferedAsItsOwnChild();

private:
    // Finds a field by object name and type. A wrong name or type ends the run through qFatal, so
    // callers may use the pointer without a check; it still belongs to the panel.
    template<class T>
    static T *field(PropertyPanel &panel, const char *name)
    {
        T *found = panel.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no field %s", name);
        return found;
    }
};

namespace {

// Band 0 holds two objects at x 0 and 30, band 1 one object at x 0. A call builds the same model
// anew, so a test can compare its document with an untouched one.
ReportTemplate fixture()
{
    ReportTemplate report = smallPage();
    report.bands.push_back(band(BandKind::PageHeader, 10, QString(),
                                {text(QStringLiteral("a"), 0, 5, 0, 20), text(QStringLiteral("b"), 2, 5, 30, 10)}));
    report.bands.push_back(band(BandKind::MasterData, 6, QStringLiteral("dsCard"), {text(QStringLiteral("c"))}));
    return report;
}

// The last value decides whether a band may print from the source row by row; with false, as for
// qConst, it is kept out of the band's list.
DesignerSources offered()
{
    DesignerSources sources;
    sources.add({QStringLiteral("dsCard"), QStringLiteral("Товары карточки"), {}, true});
    sources.add({QStringLiteral("dsCenniki"), QStringLiteral("Ценники"), {}, true});
    sources.add({QStringLiteral("qConst"), QStringLiteral("Магазин"), {}, false});
    return sources;
}

} // namespace

void tst_PropertyPanel::changeAppliesToEverySelectedObject()
{
    TemplateDocument doc;
    doc.setModel(fixture(), QString());
    const DesignerSources sources = offered();
    PropertyPanel panel(&doc, sources);
    // The order matters: the panel shows the values of the object selected first, so x is 30 from
    // object 1 and not 0 from object 0.
    doc.select({{0, 1}, {0, 0}});
    QCOMPARE(field<QDoubleSpinBox>(panel, "x")->value(), 30.0);

    field<QDoubleSpinBox>(panel, "x")->setValue(12.5);
    field<QCheckBox>(panel, "bold")->setChecked(true);
    field<QCheckBox>(panel, "frameLeft")->setChecked(true);
    field<QComboBox>(panel, "format")->setCurrentText(QStringLiteral("# ##0.00"));
    for (int i : {0, 1}) {
        const ReportObject &object = doc.model().bands[0].objects[size_t(i)];
        QCOMPARE(object.rect.left(), 12.5);
        QVERIFY(object.font.bold);
        QCOMPARE(object.frames, int(FrameLeft));
        QCOMPARE(object.format, QStringLiteral("# ##0.00"));
    }
    // The object of the other band was not selected and must keep its place.
    QCOMPARE(doc.model().bands[1].objects[0].rect.left(), 0.0);
    // Four fields were changed on two objects, and that makes four steps to undo, not eight.
    // Setting the model adds none.
    QCOMPARE(doc.undoStack()->count(), 4);

    while (doc.undoStack()->canUndo())
        doc.undoStack()->undo();
    QVERIFY(doc.model() == fixture());
    doc.select({{0, 1}});
    QCOMPARE(field<QDoubleSpinBox>(panel, "x")->value(), 30.0);
    QVERIFY(!field<QCheckBox>(panel, "bold")->isChecked());
    QCOMPARE(doc.undoStack()->count(), 4); // showing the model again pushes nothing
}

void tst_PropertyPanel::bandOptionsChangeTheBand()
{
    TemplateDocument doc;
    doc.setModel(fixture(), QString());
    const DesignerSources sources = offered();
    PropertyPanel panel(&doc, sources);
    doc.selectBand(1);
    auto *source = field<QComboBox>(panel, "source");
    QCOMPARE(source->currentData().toString(), QStringLiteral("dsCard"));
    QCOMPARE(source->findData(QStringLiteral("qConst")), -1); // read as the current record only
    // The entry is looked up by its data, the name of the source, since the text shown is a title
    // such as "Ценники".
    source->setCurrentIndex(source->findData(QStringLiteral("dsCenniki")));
    field<QCheckBox>(panel, "keepTogether")->setChecked(true);
    field<QDoubleSpinBox>(panel, "bandHeight")->setValue(14);
    const ReportBand &band = doc.model().bands[1];
    QCOMPARE(band.dataSource, QStringLiteral("dsCenniki"));
    QVERIFY(band.keepTogether);
    QCOMPARE(band.height, 14.0);
    // Takes back just the latest edit, the height from 14 to 6; the source and keepTogether stay
    // changed. The reference to the band is not used after this point.
    doc.undoStack()->undo();
    QCOMPARE(field<QDoubleSpinBox>(panel, "bandHeight")->value(), 6.0);
}

// A child band chosen for itself would print under itself for ever.
void tst_PropertyPanel::aBandIsNotOfferedAsItsOwnChild()
{
    // The fixture has bands 0 and 1, so the two child bands added here get the indexes 2 and 3.
    ReportTemplate report = fixture();
    for (const char *name : {"Примечание", "Подпись"}) {
        report.bands.push_back(textBand(BandKind::Child, 5, QStringLiteral("под строкой")));
        report.bands.back().name = QString::fromUtf8(name);
    }
    TemplateDocument doc;
    doc.setModel(report, QString());
    const DesignerSources sources = offered();
    PropertyPanel panel(&doc, sources);
    // The same combo box is used across both selections, so the panel has to refill its list when
    // another band is selected. Band 2 must miss its own name but offer band 3, while band 1 is
    // offered band 2.
    auto *child = field<QComboBox>(panel, "child");
    doc.selectBand(2);
    QCOMPARE(child->findData(QStringLiteral("Примечание")), -1);
    QVERIFY(child->findData(QStringLiteral("Подпись")) > 0);
    doc.selectBand(1);
    QVERIFY(child->findData(QStringLiteral("Примечание")) > 0);
}

VELMAR_TEST_MAIN(tst_PropertyPanel)
#include "tst_PropertyPanel.moc"
