#include "ReopenAllQueries.h"

#include "Dataset.h"
#include "TDMSprav.h"
#include "TFormProgressBar.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>

#include <exception>

namespace {

void showInMessageBox(const QString &text)
{
    // The message keeps its CR line breaks; the box breaks lines on LF.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), shown, QMessageBox::Ok);
    box.exec();
}

ReopenFailureReporter &reporter()
{
    static ReopenFailureReporter current = showInMessageBox;
    return current;
}

void reopen(Dataset *query)
{
    try {
        query->close();
        query->open();
    } catch (const std::exception &) {
        reporter()(reopenFailureText(*query));
    }
}

} // namespace

QString reopenFailureText(const Dataset &query)
{
    QString text = QStringLiteral("Нет возможности открыть таблицу!\rDMSprav.") + query.objectName()
                 + QLatin1Char('\r');
    for (const QString &line : query.sql())
        text += line + QLatin1String("\r\n");
    return text;
}

ReopenFailureReporter setReopenFailureReporter(ReopenFailureReporter replacement)
{
    ReopenFailureReporter previous = reporter();
    reporter() = replacement ? std::move(replacement) : ReopenFailureReporter(showInMessageBox);
    return previous;
}

void ReopenAllQueries()
{
    if (!DMSprav)
        return;
    if (!FormProgressBar)
        new TFormProgressBar(); // kept for the life of the program, as if made at start-up
    QProgressBar *bar = FormProgressBar->PB;
    const QObjectList components = DMSprav->children();
    bar->setMinimum(0);
    bar->setMaximum(int(components.size()));
    bar->setValue(0);
    FormProgressBar->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (QObject *component : components) {
        bar->setValue(bar->value() + 1);
        bar->repaint();
        if (auto *query = qobject_cast<Dataset *>(component))
            reopen(query);
    }
    FormProgressBar->hide();
}
