/*
 * Builds a fixed-size dialog with program, system and memory details. The constructor creates the
 * controls, arranges them and then fills in the texts read at run time, in that order, because the
 * later steps use the widgets made by the first. Those texts aren't read again, whereas size and
 * position are worked out anew on each show.
 */
#include "TFormAbout.h"

#include "ApplicationComponents.h"
#include "ProgramPicture.h"
#include "ProgramVersion.h"
#include "SystemFigures.h"
#include "WindowPlacement.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

const QSize imageSize(72, 100);

QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// CustomizeWindowHint switches off the default title-bar hints, so just the listed title, system
// menu and close button are asked for.
TFormAbout::TFormAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    createControls();
    layOut();
    FormCreate();
}

QString TFormAbout::notice()
{
    return QStringLiteral("Учет товара, принятого на комиссию:\n"
                          "учетные карточки комитентов, продажи,\n"
                          "возвраты, уценки, акты и товарные отчеты.\n"
                          "\n"
                          "Справка по программе: меню\n"
                          "«Помощь», пункт «Справка».");
}

void TFormAbout::createControls()
{
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Panel);
    Bevel1->setFrameShadow(QFrame::Sunken);

    Image1 = makeLabel(QStringLiteral("Image1"), QString(), Bevel1);
    Image1->setFixedSize(imageSize);
    Image1->setScaledContents(true); // the picture is stretched to its frame
    // Requested at 216 by 300, three times the label's size, so there is detail to spare on
    // high-density screens.
    Image1->setPixmap(ProgramPicture::pixmap(imageSize * 3));

    lName = makeLabel(QStringLiteral("lName"), QString(), Bevel1);
    // Starts from the label's own font, so the title keeps the typeface in use; 10 points become
    // 18.
    QFont title = lName->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.8);
    lName->setFont(title);

    Label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("v") + ProgramVersion::number(), Bevel1);
    OS = makeLabel(QStringLiteral("OS"), QString(), Bevel1);
    OS->setAlignment(Qt::AlignCenter);
    OS->setWordWrap(true);
    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("Доступная физическая память:"), Bevel1);
    PhysMem = makeLabel(QStringLiteral("PhysMem"), QString(), Bevel1);

    Memo1 = new QTextEdit(Bevel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(notice());
    // setAlignment affects the current paragraph or the selected ones, so without selecting
    // everything just one line would be centred.
    Memo1->selectAll();
    Memo1->setAlignment(Qt::AlignCenter);
    // A fresh cursor at the start drops that selection, which would otherwise stay highlighted.
    Memo1->setTextCursor(QTextCursor(Memo1->document()));
    // Room for seven text lines, one more than the notice has, plus 8 pixels.
    Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 7 + 8);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

// The nested layouts have no parent until they are added to an outer one, which then owns them.
// Bevel1 arranges its own children in a grid; the dialog's layout holds just that frame and the
// button row.
void TFormAbout::layOut()
{
    auto *heading = new QVBoxLayout;
    heading->addStretch(1);
    heading->addWidget(lName);
    heading->addWidget(Label2);
    heading->addStretch(1);

    auto *memory = new QHBoxLayout;
    memory->setSpacing(6);
    memory->addStretch(1);
    memory->addWidget(Label1);
    memory->addWidget(PhysMem);
    memory->addStretch(1);

    auto *content = new QGridLayout(Bevel1);
    content->setContentsMargins(12, 12, 12, 12);
    content->setVerticalSpacing(10);
    content->setHorizontalSpacing(16);
    content->addWidget(Image1, 0, 0);
    content->addLayout(heading, 0, 1);
    content->addWidget(OS, 1, 0, 1, 2);
    content->addLayout(memory, 2, 0, 1, 2);
    content->addWidget(Memo1, 3, 0, 1, 2);
    content->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Bevel1);
    layout->addLayout(buttons);
}

void TFormAbout::FormCreate()
{
    OS->setText(SystemFigures::osLine(SystemFigures::currentOs()));
    PhysMem->setText(SystemFigures::physicalMemoryText(SystemFigures::physicalMemoryBytes()));
    lName->setText(mainWindowCaption());
}

QString TFormAbout::mainWindowCaption()
{
    // Form1 must exist, with its title set, before this dialog is constructed; otherwise the name
    // label stays empty.
    auto *mainWindow = ApplicationComponents::find<QWidget>(QStringLiteral("Form1"));
    return mainWindow ? mainWindow->windowTitle() : QString();
}

void TFormAbout::showEvent(QShowEvent *event)
{
    // The width is at least 380 and the height follows the contents. The size is fixed before the
    // window is centred, because the centred position depends on it.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    QDialog::showEvent(event);
    WindowPlacement::centreOnDesktop(this);
}
