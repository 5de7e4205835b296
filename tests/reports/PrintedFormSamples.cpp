// The card list's printed forms from the demo store, as PDF files to look at (not a test):
//   build/tools/velmar-printed-form-samples <folder> [card number]
// Writes card.pdf (the card with the most sales, or the one given), tags.pdf (the price
// tags of every card) and empty-tags.pdf; then the designer on each template as PNGs
// (designer-Card.png …, expression-editor.png, page-setup.png), and moved-card.pdf: the
// card after the consignor's name was dragged 20 mm right in the designer and saved (in
// a copy of the templates).
#include "BandedReport.h"
#include "CardPrints.h"
#include "CardTemplateSources.h"
#include "DatabaseFactory.h"
#include "Dataset.h"
#include "DateSerial.h"
#include "DemoStoreGenerator.h"
#include "DesignCanvas.h"
#include "ExpressionEditor.h"
#include "Field.h"
#include "Parameter.h"
#include "PageSetupDialog.h"
#include "ProgramValues.h"
#include "ReportDesigner.h"
#include "ReportOutput.h"
#include "SqliteHandle.h"
#include "TApplication.h"
#include "TDMSprav.h"
#include "TemplateDocument.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// An empty result gives a null QVariant, which toInt() turns into 0.
QVariant scalar(TDMSprav &module, const QString &sql)
{
    Dataset query(module.ADOConnection1);
    query.setSql({sql});
    query.open();
    return query.isEmpty() ? QVariant() : query.field(0)->value();
}

// The connection has to be open before the queries that read through it.
void openStore(TDMSprav &module, const QString &path)
{
    module.ADOConnection1->open(path);
    for (Dataset *query : {module.qGorod, module.qStreetAll, module.qKem, module.qConst, module.qFiz, module.qCardGrid})
        query->open();
}

// Moving the grid is not enough: the goods come from a query with the card as its parameter, so
// that one is closed, given the new card and opened again.
void makeCardCurrent(TDMSprav &module, int card)
{
    module.qCardGrid->locate(QStringLiteral("ID"), card);
    module.qTovarTek->close();
    module.qTovarTek->paramByName(QStringLiteral("Id_Card"))->setValue(card);
    module.qTovarTek->open();
}

// The short wait lets the event loop lay out and paint the window; grabbed straight after show()
// it might not have its final look.
void grab(QWidget &window, const QString &file)
{
    window.show();
    QTest::qWait(100);
    window.grab().save(file);
}

// The first object of a band whose text holds the text.
ObjectRef objectWithText(const ReportTemplate &report, const QString &text)
{
    for (int band = 0; band < int(report.bands.size()); ++band) {
        const auto &objects = report.bands[size_t(band)].objects;
        for (int i = 0; i < int(objects.size()); ++i) {
            // A part of the text is enough, so a caller can give a single field expression out of
            // a longer object. Bands and objects are searched in template order and the first hit
            // wins.
            if (objects[size_t(i)].text.contains(text))
                return ObjectRef{band, i};
        }
    }
    return ObjectRef{};
}

// Loads each template in turn into the one report prints.rCard, so whatever that report held
// before is replaced. Nothing is saved here, which leaves the template files as they were.
void designerSnapshots(CardPrints &prints, TDMSprav &module, const QString &out)
{
    const DesignerSources sources = CardTemplateSources::build(&module, prints.qCenniki);
    // Template name and a piece of text that picks the object to show selected. The texts contain
    // Cyrillic and are read as UTF-8 below, while the names are plain ASCII.
    const std::pair<const char *, const char *> templates[] = {
        {"Card", "[dsCard.\"Cena1\"]"}, {"Cenniki", "EAN13"}, {"CennikiEmpty", "Цена"}};
    for (const auto &[name, selected] : templates) {
        prints.rCard->loadFromFile(Folders.programFolder() + QStringLiteral("/frReports/") + QLatin1String(name) + QStringLiteral(".frf"));
        // A new designer for each pass, built after the load so that it opens on the template just
        // read.
        ReportDesigner designer(prints.rCard, sources);
        designer.resize(1500, 950);
        designer.document()->select({objectWithText(designer.document()->model(), QString::fromUtf8(selected))});
        grab(designer, out + QStringLiteral("/designer-") + QLatin1String(name) + QStringLiteral(".png"));
    }
    ExpressionEditor editor(sources);
    editor.setText(QStringLiteral("Тел. [qConst.\"Predpriyatie\"], цена [FORMAT(dsCenniki.\"CenaTek\", '# ##0.00')] руб."));
    grab(editor, out + QStringLiteral("/expression-editor.png"));
    // Shows the page of the template loaded last in the loop, CennikiEmpty.
    PageSetupDialog page(prints.rCard->reportTemplate().page);
    grab(page, out + QStringLiteral("/page-setup.png"));
}

// In a copy of the templates: the consignor's name dragged 20 mm right on the card
// template with the mouse, saved, and the card printed again.
void movedCard(CardPrints &prints, TDMSprav &module, const QString &out)
{
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath(QStringLiteral("frReports")));
    for (const QString &name : QDir(Folders.programFolder() + QStringLiteral("/frReports")).entryList(QDir::Files))
        QFile::copy(Folders.programFolder() + QStringLiteral("/frReports/") + name, folder.filePath(QStringLiteral("frReports/") + name));
    // Kept so that Folders, which the whole program shares, can be set back at the end.
    const QString distDir = Folders.programFolder();
    // Switched before the template is loaded, so that loading and saving both work on the copy and
    // the shipped Card.frf keeps its layout.
    Folders = ProgramFolders::portable(folder.path());
    prints.rCard->loadFromFile(Folders.programFolder() + QStringLiteral("/frReports/Card.frf"));
    ReportDesigner designer(prints.rCard, CardTemplateSources::build(&module, prints.qCenniki));
    designer.resize(1500, 950);
    designer.show();
    QTest::qWait(100);
    DesignCanvas *canvas = designer.canvas();
    // The canvas gives the rectangle in its own coordinates, which are also those the mouse events
    // below use. The designer is shown first so that the canvas has its final size and scale.
    const QPoint from = canvas->objectRect(objectWithText(designer.document()->model(), QStringLiteral("[qFiz.\"Name\"]")))
                            .center()
                            .toPoint();
    // The distance is cut to whole pixels: at 3.78 pixels per mm, 75.6 becomes 75, so the move may
    // fall just short of 20 mm.
    const QPoint to = from + QPoint(int(20 * canvas->pixelsPerMm()), 0);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    // A stop halfway makes this a drag with several moves, as a hand would do it, rather than one
    // jump to the end.
    QTest::mouseMove(canvas, (from + to) / 2);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    designer.action(QStringLiteral("save"))->trigger();
    designer.grab().save(out + QStringLiteral("/designer-moved.png"));
    designer.close();
    // Printed while Folders still points at the copy, so the card can pick up the saved position.
    prints.FrameM1_ReportClick();
    ReportOutput::exportPdf(prints.rCard->prepared(), out + QStringLiteral("/moved-card.pdf"));
    // Has to happen before the function returns, because the temporary folder is deleted then.
    Folders = ProgramFolders::portable(distDir);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TApplication::installRussianUi();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: velmar-printed-form-samples <folder> [card number]\n";
        return 2;
    }
    const QString out = QDir(args[1]).absolutePath();
    QDir().mkpath(out);
    // Set before any report is loaded: the templates are looked up under the program folder. The
    // shipped folder is used directly, as only movedCard saves a template, and it works on a copy.
    Folders = ProgramFolders::portable(QStringLiteral(VELMAR_DIST_DIR));

    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("demo.db"));
    DatabaseFactory::createEmpty(database);
    {
        // The block closes the generator's handle before the module opens the file.
        SqliteHandle db(database, false);
        DemoStoreGenerator(db, 1).generate(DemoStoreSize::small(), int(DateSerial::fromDate(QDate(2026, 12, 1))));
    }
    TDMSprav module;
    openStore(module, database);
    // Without an argument the card with the most sale rows is taken; rows are counted, not
    // quantities sold. An argument that is not a number becomes 0.
    const int card = args.size() > 2 ? args[2].toInt()
                                     : scalar(module, QStringLiteral("Select t.Id_Card From Tovar t Join DProdano d On d.ID_Tovar=t.Id "
                                                                     "Group By t.Id_Card Order By Count(*) Desc Limit 1"))
                                           .toInt();
    makeCardCurrent(module, card);

    CardPrints prints(&module, nullptr);
    // The three clicks prepare their output in the same rCard, so each result is exported before
    // the next click replaces it.
    prints.FrameM1_ReportClick();
    ReportOutput::exportPdf(prints.rCard->prepared(), out + QStringLiteral("/card.pdf"));
    prints.N17Click();
    ReportOutput::exportPdf(prints.rCard->prepared(), out + QStringLiteral("/tags.pdf"));
    prints.N23Click();
    ReportOutput::exportPdf(prints.rCard->prepared(), out + QStringLiteral("/empty-tags.pdf"));
    // Comes after the three PDFs because it loads other templates into rCard; movedCard loads the
    // card template again for itself.
    designerSnapshots(prints, module, out);
    movedCard(prints, module, out);
    QTextStream(stdout) << "card " << card << " -> " << out << "\n";
    return 0;
}
