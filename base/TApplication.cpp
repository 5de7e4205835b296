/*
 * Puts a net under Qt's event delivery and holds the settings of program-wide messages. notify
 * catches what an event handler throws and passes it to handleException, which asks the filter
 * first, then the handler, and falls back on messageBox. The title, hint pause, filter and handler
 * belong to the process rather than to the object, so the static methods reach them from anywhere.
 */
#include "TApplication.h"

#include "MessageDetails.h"

#include "CaptionWidth.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

namespace {

// This and the three below are built on first use, so they do not depend on the order in which
// source files initialise their globals.
QString &titleText()
{
    static QString text;
    return text;
}

int &hintPause()
{
    static int milliseconds = -1;
    return milliseconds;
}

TApplication::ExceptionHandler &exceptionHandler()
{
    static TApplication::ExceptionHandler handler;
    return handler;
}

TApplication::ExceptionFilter &exceptionFilter()
{
    static TApplication::ExceptionFilter filter;
    return filter;
}

} // namespace

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        // The duration has to be set before the event is passed on, since the widget shows its
        // hint while handling it.
        if (event->type() == QEvent::ToolTip)
            applyHintHidePause(receiver);
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
        return false;
    }
}

QString TApplication::title()
{
    return titleText();
}

// The title is the program's display name too: boxes made without a caption of their
// own show it, never the executable's name.
void TApplication::setTitle(const QString &title)
{
    titleText() = title;
    QGuiApplication::setApplicationDisplayName(title);
}

int TApplication::hintHidePause()
{
    return hintPause();
}

void TApplication::setHintHidePause(int milliseconds)
{
    hintPause() = milliseconds;
}

void TApplication::setOnException(ExceptionHandler handler)
{
    exceptionHandler() = std::move(handler);
}

void TApplication::setExceptionFilter(ExceptionFilter filter)
{
    exceptionFilter() = std::move(filter);
}

void TApplication::handleException(std::exception_ptr error)
{
    // Both functions are empty until set, and calling an empty std::function throws, hence the
    // tests. A filter that returns true ends the report: neither handler nor box follows.
    if (exceptionFilter() && exceptionFilter()(error))
        return;
    const QString message = exceptionMessage(error);
    if (exceptionHandler())
        exceptionHandler()(message);
    else
        messageBox(message);
}

QString TApplication::exceptionMessage(std::exception_ptr error)
{
    try {
        // Rethrowing is how the type behind the pointer is found, so error must not be null.
        // Anything not derived from std::exception carries no text and gets the fixed message.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Неизвестная ошибка");
    }
}

void TApplication::installRussianUi()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The application owns the translator, so it must exist before this call. If no translation
    // file loads, Qt's own texts stay untranslated, while the Russian formats set above still
    // apply.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

QString TApplication::displayText(const QString &text)
{
    QString shown = text;
    // Pairs go first, or each would become two breaks: "A\r\nB\r\r\n" turns into "A\nB\n\n" and
    // ends as "A\nB".
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    return shown;
}

// A message box sizes itself to its text; a strut across its grid keeps it at least as
// wide as its caption, which the desktop would cut otherwise.
void TApplication::keepCaptionWhole(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    // The strut lies inside the grid's margins, so they come off the caption's width, the left one
    // counted twice for both sides.
    const int width = CaptionWidth::of(box.windowTitle(), &box) - 2 * grid->contentsMargins().left();
    // A row of its own across all columns, with no height; the grid takes ownership of the spacer.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

QMessageBox::StandardButton TApplication::messageBox(const QString &text, const QString &caption,
                                                     QMessageBox::Icon icon,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    // A modal dialog comes before the active window, so that the box belongs to the dialog the
    // user is in. With neither, the box has no owner.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(icon, caption.isEmpty() ? title() : caption, displayText(MessageDetails::text(text)), buttons,
                    owner);
    // What an engine or a library said in its own words waits under "Показать подробности...".
    box.setDetailedText(MessageDetails::details(text));
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    keepCaptionWhole(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Qt has no program-wide hint duration: each widget gets it just before its
// first hint, unless it chose its own.
void TApplication::applyHintHidePause(QObject *receiver)
{
    auto *widget = qobject_cast<QWidget *>(receiver);
    // A negative duration means the widget chose none. Once set here it is no longer negative, so
    // a later change of the pause does not reach that widget.
    if (widget && hintPause() >= 0 && widget->toolTipDuration() < 0)
        widget->setToolTipDuration(hintPause());
}
