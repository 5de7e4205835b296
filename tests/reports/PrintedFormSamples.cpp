// The card list's printed forms from the demo store, as PDF files to look at (not a test):
//   build/tools/velmar-printed-form-samples <folder> [card number]
// Writes card.pdf (the card with the most sales, or the one given), tags.pdf (the price
// tags of every card) and empty-tags.pdf.
#include "BandedReport.h"
#include "CardPrints.h"
#include "DatabaseFactory.h"
#include "Dataset.h"
#include "DateSerial.h"
#include "DemoStoreGenerator.h"
#include "Field.h"
#include "Parameter.h"
#include "ProgramValues.h"
#include "ReportOutput.h"
#include "SqliteHandle.h"
#include "TApplication.h"
#include "TDMSprav.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QVariant scalar(TDMSprav &module, const QString &sql)
{
    Dataset query(module.ADOConnection1);
    query.setSql({sql});
    query.open();
    return query.isEmpty() ? QVariant() : query.field(0)->value();
}

void openStore(TDMSprav &module, const QString &path)
{
    module.ADOConnection1->open(path);
    for (Dataset *query : {module.qGorod, module.qStreetAll, module.qKem, module.qConst, module.qFiz, module.qCardGrid})
        query->open();
}

void makeCardCurrent(TDMSprav &module, int card)
{
    module.qCardGrid->locate(QStringLiteral("ID"), card);
    module.qTovarTek->close();
    module.qTovarTek->paramByName(QStringLiteral("Id_Card"))->setValue(card);
    module.qTovarTek->open();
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
    AppDir = QStringLiteral(VELMAR_DIST_DIR);

    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("demo.db"));
    DatabaseFactory::createEmpty(database);
    {
        SqliteHandle db(database, false);
        DemoStoreGenerator(db, 1).generate(DemoStoreSize::small(), int(DateSerial::fromDate(QDate(2026, 12, 1))));
    }
    TDMSprav module;
    openStore(module, database);
    const int card = args.size() > 2 ? args[2].toInt()
                                     : scalar(module, QStringLiteral("Select t.Id_Card From Tovar t Join DProdano d On d.ID_Tovar=t.Id "
                                                                     "Group By t.Id_Card Order By Count(*) Desc Limit 1"))
                                           .toInt();
    makeCardCurrent(module, card);

    CardPrints prints(&module, nullptr);
    prints.FrameM1_ReportClick();
    ReportOutput::exportPdf(prints.rCard->prepared(), out + QStringLiteral("/card.pdf"));
    prints.N17Click();
    ReportOutput::exportPdf(prints.rCard->prepared(), out + QStringLiteral("/tags.pdf"));
    prints.N23Click();
    ReportOutput::exportPdf(prints.rCard->prepared(), out + QStringLiteral("/empty-tags.pdf"));
    QTextStream(stdout) << "card " << card << " -> " << out << "\n";
    return 0;
}
