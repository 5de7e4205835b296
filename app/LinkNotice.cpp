/*
 * A small window, built once and then shown and hidden as needed, that reports a lost link without
 * disturbing the typing. Window flags, a button that refuses the focus and a final reactivation of
 * the earlier window work together for that.
 */
#include "LinkNotice.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// From the main window's top right corner: below the menu bar, off the dialogs that open
// in the middle.
constexpr int marginFromCorner = 24;
constexpr int textWidth = 360;

} // namespace

LinkNotice::LinkNotice(QWidget *mainWindow) : QFrame(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("LinkNotice"));
    setWindowTitle(title());
    // Asks the window system not to activate the notice when it appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::StyledPanel);

    message = new QLabel(text(), this);
    message->setObjectName(QStringLiteral("message"));
    message->setWordWrap(true);
    // With a fixed width the wrapped text has a definite height, which adjustSize needs.
    message->setFixedWidth(textWidth);

    bClose = new QPushButton(QStringLiteral("Закрыть"), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setFocusPolicy(Qt::NoFocus);
    // Hidden, not deleted, so the same notice can be shown again.
    connect(bClose, &QPushButton::clicked, this, &QWidget::hide);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addLayout(buttons);
}

QString LinkNotice::text()
{
    return QStringLiteral("Связь с сервером базы данных потеряна. Программа подключается к серверу снова.\n\n"
                          "Ничего не закрывайте: открытое окно сохраняет введённое, и запись можно будет сохранить, "
                          "когда связь восстановится. Списки будут прочитаны заново.");
}

void LinkNotice::showBesideWindow()
{
    // The size comes first because the position depends on the width: with a right edge at 1199
    // and a width of 400, x is 1199 - 400 - 24 = 775.
    adjustSize();
    if (const QWidget *window = parentWidget()) {
        const QRect frame = window->geometry();
        move(frame.right() - width() - marginFromCorner, frame.top() + marginFromCorner);
    }
    // Where the clerk types keeps the keys, whatever the window system does with a new window.
    QWidget *typing = QApplication::activeWindow();
    show();
    raise();
    if (typing && typing != this)
        typing->activateWindow();
}
