/*
 * Builds a small fixed-size dialog with three selectable text lines and an OK button. The
 * constructor leaves the labels empty; they are written through the public members and need their
 * texts before the dialog is shown, because showEvent computes the size from them and locks it.
 */
#include "TFormRes.h"

#include "WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int clientWidth = 393;
constexpr int clientHeight = 189;

QLabel *makeLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse); // paths can be copied
    return label;
}

} // namespace

TFormRes::TFormRes(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormRes"));
    setWindowTitle(QStringLiteral("Ресурсы программы"));

    Label1 = makeLabel(QStringLiteral("Label1"), this);
    Label2 = makeLabel(QStringLiteral("Label2"), this);
    Label6 = makeLabel(QStringLiteral("Label6"), this);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label6);
    // Takes up the spare height, keeping the lines at the top and the button at the bottom.
    layout->addStretch(1);
    layout->addLayout(buttons);
}

// The texts are written after creation, so the size follows them here: the
// design size, wider when a long path needs it.
void TFormRes::showEvent(QShowEvent *event)
{
    // expandedTo takes the larger value in each direction: a hint of 520 by 150 gives 520 by 189.
    setFixedSize(sizeHint().expandedTo(QSize(clientWidth, clientHeight)));
    QDialog::showEvent(event);
    WindowPlacement::centreOnDesktop(this);
}
