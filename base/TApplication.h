#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>

// The application object: its title, how long a hint stays up, and the
// program-wide error report. An exception that escapes an event handler or a
// slot anywhere is caught here and handed to the exception handler (the main
// window's), and the program goes on with the next event.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    using ExceptionHandler = std::function<void(const QString &message)>;
    // Takes an error that its owner answers in its own way (true), before the handler.
    using ExceptionFilter = std::function<bool(std::exception_ptr error)>;

    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The title of the program: the caption of its simple message boxes.
    static QString title();
    static void setTitle(const QString &title);

    // How long a hint (tool tip) stays up, in milliseconds; -1 leaves Qt's own.
    static int hintHidePause();
    static void setHintHidePause(int milliseconds);

    // Whoever shows errors program-wide; without one, handleException shows
    // the bare message in a simple box.
    static void setOnException(ExceptionHandler handler);
    // An error that the filter takes is not reported again (the main window's note of a
    // broken link to the server stands for every action it refuses); null for none.
    static void setExceptionFilter(ExceptionFilter filter);

    // Reports an error that nothing else handled; the message is taken from the
    // exception (what(), as UTF-8).
    static void handleException(std::exception_ptr error);

    static QString exceptionMessage(std::exception_ptr error);

    // Russian (Russia) formats, and Qt's Russian texts on standard buttons ("Да", "Нет").
    static void installRussianUi();

    // The program's texts break lines with CR, LF or both; on screen each such break is
    // one line break, and breaks at the very end are dropped.
    static QString displayText(const QString &text);

    // A modal message box over the active window, the title as caption when
    // caption is empty; returns the button pressed. The text is shown as displayText.
    // Without a default button Enter presses the first accepting one (Yes, OK).
    static QMessageBox::StandardButton messageBox(
        const QString &text, const QString &caption = QString(),
        QMessageBox::Icon icon = QMessageBox::NoIcon,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

private:
    static void applyHintHidePause(QObject *receiver);
    static void keepCaptionWhole(QMessageBox &box);
};
