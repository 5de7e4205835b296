/*
 * Shows the properties of the selected object or the current band and turns changes of its fields
 * into edits of the document. A signal of the document runs refresh, which picks a page and has
 * showObject or showBand load the fields with their signals blocked. A change by the user runs the
 * field's lambda, which hands the document a small function through changeObjects or changeBand.
 * The panel keeps no values of its own beyond what the widgets show. The build functions must run
 * before the first refresh, as they create the widgets it fills.
 */
#include "PropertyPanel.h"

#include "BandCaption.h"
#include "DesignerSources.h"
#include "ReportError.h"
#include "TApplication.h"
#include "TemplateDocument.h"
#include "TemplateEdits.h"

#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Merge ids of the panel's edits: changes of one field in a row are one edit.
enum Merge { MergeX = 100, MergeY, MergeWidth, MergeHeight, MergeSize, MergeFrameWidth, MergeBandHeight, MergeRows };

QString kindName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text: return QStringLiteral("Текст");
    case ObjectKind::Line: return QStringLiteral("Линия");
    case ObjectKind::Rectangle: return QStringLiteral("Прямоугольник");
    case ObjectKind::Picture: return QStringLiteral("Рисунок");
    case ObjectKind::Barcode: return QStringLiteral("Штрихкод");
    }
    // The switch has no default, so a compiler can warn about a kind added to ObjectKind but not
    // here. Such a kind gets an empty caption.
    return QString();
}

void showColour(QToolButton *button, const QColor &colour)
{
    QPixmap swatch(28, 14);
    // An invalid colour stands for one that is not set; the swatch shows it as white, the same as
    // a real white.
    swatch.fill(colour.isValid() ? colour : QColor(Qt::white));
    button->setIcon(QIcon(swatch));
}

// Returns the form through the reference for the caller to fill. The box is created without a
// parent; it gets one from addWidget, because the layout passed in already belongs to a page.
QGroupBox *group(QVBoxLayout *layout, const QString &title, QFormLayout *&form)
{
    auto *box = new QGroupBox(title);
    form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addWidget(box);
    return box;
}

// Adding the widgets to the layout makes the holder their parent, whatever parent they were
// created with. The holder itself has none until the caller puts it into a form.
QWidget *row(std::initializer_list<QWidget *> widgets)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch();
    return holder;
}

} // namespace

PropertyPanel::PropertyPanel(TemplateDocument *document, const DesignerSources &sources, QWidget *parent)
    : QWidget(parent), document_(document), sources_(sources), pages_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("PropertyPanel"));
    nothing_ = new QLabel(QStringLiteral("Щёлкните объект или полосу шаблона, чтобы увидеть и изменить их "
                                         "свойства.\n\nНовый объект: кнопки «Текст», «Линия», «Рамка», «Рисунок», "
                                         "«Штрихкод» вставляют его в выбранную полосу."),
                          pages_);
    nothing_->setWordWrap(true);
    nothing_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    nothing_->setMargin(8);
    // The order of the pages is fixed: this one is 0, the object page 1 and the band page 2.
    // refresh selects them by these numbers, so the build calls below must keep their order.
    pages_->addWidget(nothing_);
    buildObjectPage();
    buildBandPage();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);
    connect(document_, &TemplateDocument::modelChanged, this, &PropertyPanel::refresh);
    connect(document_, &TemplateDocument::selectionChanged, this, &PropertyPanel::refresh);
    // Object names let the widgets be looked up from outside. The table copies the pointers, so it
    // has to come after the build functions have set them.
    const std::pair<QWidget *, const char *> named[] = {
        {x_, "x"},           {y_, "y"},         {width_, "width"},      {height_, "height"},   {bold_, "bold"},
        {frameLeft_, "frameLeft"}, {format_, "format"}, {bandHeight_, "bandHeight"}, {source_, "source"},
        {keepTogether_, "keepTogether"}, {child_, "child"}};
    for (const auto &[widget, name] : named)
        widget->setObjectName(QLatin1String(name));
    // Nothing has been signalled yet at this point, so the page for the present state of the
    // document is chosen by hand.
    refresh();
}

QDoubleSpinBox *PropertyPanel::millimetres(QWidget *parent, double maximum)
{
    auto *spin = new QDoubleSpinBox(parent);
    spin->setRange(0, maximum);
    spin->setDecimals(1);
    spin->setSingleStep(0.5);
    spin->setSuffix(QStringLiteral(" мм"));
    // Without keyboard tracking valueChanged waits until Enter is pressed or the field loses
    // focus. Typing 125 then makes one edit, not three for 1, 12 and 125.
    spin->setKeyboardTracking(false);
    return spin;
}

void PropertyPanel::changeObjects(const QString &text, const std::function<void(ReportObject &)> &change, int mergeId)
{
    // The function changes one property and leaves the others as each object has them, so it suits
    // several objects at once. The callers' lambdas capture locals by reference, so they may run
    // only during this call and must not be kept for later.
    document_->changeSelected(text, change, mergeId);
}

void PropertyPanel::changeBand(const QString &text, const std::function<void(ReportBand &)> &change, int mergeId)
{
    // With no current band the index is negative and the edit is dropped.
    if (document_->currentBand() >= 0)
        document_->changeBand(document_->currentBand(), text, change, mergeId);
}

// Makes a check box tied to one bool of the object. The caption serves twice, as the label of the
// box and as the text of the edit. The caption and the setter are captured by value, because the
// connection lives on after this function returns.
QCheckBox *PropertyPanel::objectFlag(QFormLayout *form, const QString &caption,
                                     std::function<void(ReportObject &, bool)> set)
{
    auto *box = new QCheckBox(caption);
    form->addRow(box);
    connect(box, &QCheckBox::toggled, this, [this, caption, set](bool on) {
        changeObjects(caption, [&](ReportObject &o) { set(o, on); });
    });
    return box;
}

// The pointer to member says which colour of ReportObject the button edits, so one function serves
// the line, text and fill colours.
QToolButton *PropertyPanel::colourButton(QWidget *parent, const QString &title, QColor ReportObject::*colour)
{
    auto *button = new QToolButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(28, 14));
    button->setToolTip(title);
    connect(button, &QToolButton::clicked, this, [this, title, colour] {
        const ObjectRefs &selection = document_->selection();
        if (selection.isEmpty())
            return;
        // The dialog opens with the colour of the first selected object, the same one whose values
        // the panel shows.
        const ObjectRef ref = selection.first();
        const ReportObject &first = document_->model().bands[size_t(ref.band)].objects[size_t(ref.index)];
        const QColor chosen = QColorDialog::getColor(first.*colour, this, title);
        // Cancelling the dialog returns an invalid colour, so the objects keep theirs and no edit
        // is made.
        if (chosen.isValid())
            changeObjects(title, [&](ReportObject &o) { o.*colour = chosen; });
    });
    return button;
}

void PropertyPanel::buildObjectPage()
{
    auto *scroll = new QScrollArea(pages_);
    // The page follows the width of the panel and scrolls only up and down, which is why the
    // horizontal bar can be switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget(scroll);
    auto *layout = new QVBoxLayout(page);
    // The calls set the order of the groups from top to bottom.
    buildObjectGroup(page, layout);
    buildGeometryGroup(page, layout);
    buildTextGroup(page, layout);
    buildFontGroup(page, layout);
    buildFrameGroup(page, layout);
    layout->addStretch();
    // The page is handed over once its layout is in place; QScrollArea needs that to size and show
    // it, and takes ownership of it here.
    scroll->setWidget(page);
    pages_->addWidget(scroll);
}

void PropertyPanel::buildObjectGroup(QWidget *page, QVBoxLayout *layout)
{
    QFormLayout *form = nullptr;
    group(layout, QStringLiteral("Объект"), form);
    kind_ = new QLabel(page);
    name_ = new QLineEdit(page);
    form->addRow(QStringLiteral("Вид:"), kind_);
    form->addRow(QStringLiteral("Имя:"), name_);
    // editingFinished gives one edit for the finished name, on Enter or on leaving the field,
    // where textChanged would give one for each letter.
    connect(name_, &QLineEdit::editingFinished, this, [this] {
        const QString name = name_->text().trimmed();
        changeObjects(QStringLiteral("имя объекта"), [&](ReportObject &o) { o.name = name; });
    });
}

void PropertyPanel::buildGeometryGroup(QWidget *page, QVBoxLayout *layout)
{
    QFormLayout *form = nullptr;
    group(layout, QStringLiteral("Положение и размер"), form);
    x_ = millimetres(page, 1000);
    y_ = millimetres(page, 1000);
    width_ = millimetres(page, 1000);
    height_ = millimetres(page, 1000);
    form->addRow(QStringLiteral("Слева:"), x_);
    form->addRow(QStringLiteral("Сверху:"), y_);
    form->addRow(QStringLiteral("Ширина:"), width_);
    form->addRow(QStringLiteral("Высота:"), height_);
    const std::pair<QDoubleSpinBox *, int> geometry[] = {{x_, MergeX}, {y_, MergeY}, {width_, MergeWidth}, {height_, MergeHeight}};
    for (const auto &[spin, merge] : geometry) {
        // Each lambda gets its own copies of the spin box and the merge id, since the loop
        // variables are gone by the time it runs. The four fields have different ids, so a change
        // of x does not merge with a change of width.
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, spin = spin, merge = merge](double value) {
            changeObjects(
                QStringLiteral("положение и размер"),
                [&](ReportObject &o) {
                    // moveLeft and moveTop shift the rectangle and keep its size. With setLeft,
                    // moving a 40 mm wide object from 10 to 15 would shrink it to 35. setWidth and
                    // setHeight in turn keep the left and top edges where they are.
                    if (spin == x_)
                        o.rect.moveLeft(value);
                    else if (spin == y_)
                        o.rect.moveTop(value);
                    else if (spin == width_)
                        o.rect.setWidth(value);
                    else
                        o.rect.setHeight(value);
                },
                merge);
        });
    }
}

void PropertyPanel::buildTextGroup(QWidget *page, QVBoxLayout *layout)
{
    QFormLayout *form = nullptr;
    group(layout, QStringLiteral("Текст"), form);
    text_ = new QLineEdit(page);
    // This field only displays the text. Changing it goes through the button, which passes the
    // request on by editTextRequested.
    text_->setReadOnly(true);
    editText_ = new QPushButton(QStringLiteral("Изменить текст..."), page);
    form->addRow(text_);
    form->addRow(editText_);
    connect(editText_, &QPushButton::clicked, this, &PropertyPanel::editTextRequested);
    format_ = new QComboBox(page);
    // The items are only suggestions, as a format may also be typed freely; the empty first item
    // stands for no format.
    format_->setEditable(true);
    format_->addItems({QString(), QStringLiteral("# ##0.00"), QStringLiteral("# ##0.00 руб."), QStringLiteral("0.00"),
                       QStringLiteral("0.##"), QStringLiteral("#,##0"), QStringLiteral("DD.MM.YYYY"),
                       QStringLiteral("DD.MM.YY"), QStringLiteral("HH:NN")});
    form->addRow(QStringLiteral("Формат значений:"), format_);
    connect(format_, &QComboBox::currentTextChanged, this, [this](const QString &format) {
        changeObjects(QStringLiteral("формат"), [&](ReportObject &o) { o.format = format; });
    });
    barcodeType_ = new QComboBox(page);
    // The second argument is what the object stores. The caption can be reworded freely, but
    // changing this string would break the match with templates that already hold it.
    barcodeType_->addItem(QStringLiteral("EAN-13"), QStringLiteral("ean13"));
    barcodeType_->addItem(QStringLiteral("Code 128"), QStringLiteral("code128"));
    form->addRow(QStringLiteral("Штрихкод:"), barcodeType_);
    connect(barcodeType_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QString type = barcodeType_->itemData(index).toString();
        changeObjects(QStringLiteral("вид штрихкода"), [&](ReportObject &o) { o.barcodeType = type; });
    });
    picture_ = new QPushButton(QStringLiteral("Загрузить рисунок..."), page);
    form->addRow(picture_);
    connect(picture_, &QPushButton::clicked, this, &PropertyPanel::loadPicture);
}

void PropertyPanel::buildFontGroup(QWidget *page, QVBoxLayout *layout)
{
    QFormLayout *form = nullptr;
    group(layout, QStringLiteral("Шрифт и выравнивание"), form);
    family_ = new QFontComboBox(page);
    size_ = new QDoubleSpinBox(page);
    // setValue holds a size outside 4 to 72 within these limits, but only in the field: the object
    // keeps its own size until the user changes it here.
    size_->setRange(4, 72);
    size_->setDecimals(1);
    size_->setSuffix(QStringLiteral(" пт"));
    size_->setKeyboardTracking(false);
    form->addRow(QStringLiteral("Шрифт:"), family_);
    form->addRow(QStringLiteral("Размер:"), size_);
    connect(family_, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        changeObjects(QStringLiteral("шрифт"), [&](ReportObject &o) { o.font.family = font.family(); });
    });
    connect(size_, &QDoubleSpinBox::valueChanged, this, [this](double size) {
        changeObjects(QStringLiteral("размер шрифта"), [&](ReportObject &o) { o.font.size = size; }, MergeSize);
    });
    bold_ = new QCheckBox(QStringLiteral("Жирный"), page);
    italic_ = new QCheckBox(QStringLiteral("Курсив"), page);
    underline_ = new QCheckBox(QStringLiteral("Подчёркнутый"), page);
    form->addRow(row({bold_, italic_, underline_}));
    connect(bold_, &QCheckBox::toggled, this, [this](bool on) {
        changeObjects(QStringLiteral("жирный"), [&](ReportObject &o) { o.font.bold = on; });
    });
    connect(italic_, &QCheckBox::toggled, this, [this](bool on) {
        changeObjects(QStringLiteral("курсив"), [&](ReportObject &o) { o.font.italic = on; });
    });
    connect(underline_, &QCheckBox::toggled, this, [this](bool on) {
        changeObjects(QStringLiteral("подчёркнутый"), [&](ReportObject &o) { o.font.underline = on; });
    });
    horizontal_ = new QComboBox(page);
    // Each item carries its Qt alignment flag, which the handler below writes and showObject looks
    // up, so the order of the items is free.
    horizontal_->addItem(QStringLiteral("слева"), int(Qt::AlignLeft));
    horizontal_->addItem(QStringLiteral("по центру"), int(Qt::AlignHCenter));
    horizontal_->addItem(QStringLiteral("справа"), int(Qt::AlignRight));
    vertical_ = new QComboBox(page);
    vertical_->addItem(QStringLiteral("сверху"), int(Qt::AlignTop));
    vertical_->addItem(QStringLiteral("по центру"), int(Qt::AlignVCenter));
    vertical_->addItem(QStringLiteral("снизу"), int(Qt::AlignBottom));
    form->addRow(QStringLiteral("По горизонтали:"), horizontal_);
    form->addRow(QStringLiteral("По вертикали:"), vertical_);
    for (QComboBox *combo : {horizontal_, vertical_}) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] {
            // Clears only the bits of its own direction before setting the new flag. Left and
            // vertically centred is 0x81; choosing right clears the horizontal mask 0x1f, leaving
            // 0x80, and adds 0x02 to give 0x82. Without the mask left and right would both be set.
            const int mask = combo == horizontal_ ? int(Qt::AlignHorizontal_Mask) : int(Qt::AlignVertical_Mask);
            const int flag = combo->currentData().toInt();
            changeObjects(QStringLiteral("выравнивание текста"),
                          [&](ReportObject &o) { o.alignment = (o.alignment & ~mask) | flag; });
        });
    }
    wrap_ = objectFlag(form, QStringLiteral("Переносить слова"), [](ReportObject &o, bool on) { o.wordWrap = on; });
    stretch_ = objectFlag(form, QStringLiteral("Растягивать по тексту и до низа полосы"),
                          [](ReportObject &o, bool on) { o.stretch = on; });
}

void PropertyPanel::buildFrameGroup(QWidget *page, QVBoxLayout *layout)
{
    QFormLayout *form = nullptr;
    group(layout, QStringLiteral("Рамка и цвета"), form);
    frameLeft_ = new QCheckBox(QStringLiteral("слева"), page);
    frameTop_ = new QCheckBox(QStringLiteral("сверху"), page);
    frameRight_ = new QCheckBox(QStringLiteral("справа"), page);
    frameBottom_ = new QCheckBox(QStringLiteral("снизу"), page);
    form->addRow(QStringLiteral("Линии рамки:"), row({frameLeft_, frameRight_}));
    form->addRow(QString(), row({frameTop_, frameBottom_}));
    const std::pair<QCheckBox *, int> sides[] = {
        {frameLeft_, FrameLeft}, {frameTop_, FrameTop}, {frameRight_, FrameRight}, {frameBottom_, FrameBottom}};
    for (const auto &[box, side] : sides) {
        connect(box, &QCheckBox::toggled, this, [this, side = side](bool on) {
            // Sets or clears one bit, so each selected object keeps its own other sides: ticking
            // the left side adds it to an object that has only the bottom.
            changeObjects(QStringLiteral("рамка"), [&](ReportObject &o) { o.frames = on ? o.frames | side : o.frames & ~side; });
        });
    }
    frameWidth_ = millimetres(page, 5);
    // Lines need a finer step than positions, so the defaults from millimetres are narrowed to
    // hundredths, with 0.1 mm for each click of the arrows.
    frameWidth_->setDecimals(2);
    frameWidth_->setSingleStep(0.1);
    form->addRow(QStringLiteral("Толщина линий:"), frameWidth_);
    connect(frameWidth_, &QDoubleSpinBox::valueChanged, this, [this](double width) {
        changeObjects(QStringLiteral("толщина линий"), [&](ReportObject &o) { o.frameWidth = width; }, MergeFrameWidth);
    });
    frameColour_ = colourButton(page, QStringLiteral("Цвет линий"), &ReportObject::frameColor);
    textColour_ = colourButton(page, QStringLiteral("Цвет текста"), &ReportObject::textColor);
    fillColour_ = colourButton(page, QStringLiteral("Цвет заливки"), &ReportObject::fillColor);
    fill_ = new QCheckBox(QStringLiteral("залить"), page);
    form->addRow(QStringLiteral("Цвет линий:"), frameColour_);
    form->addRow(QStringLiteral("Цвет текста:"), textColour_);
    form->addRow(QStringLiteral("Заливка:"), row({fill_, fillColour_}));
    connect(fill_, &QCheckBox::toggled, this, [this](bool on) {
        changeObjects(QStringLiteral("заливка"), [&](ReportObject &o) {
            // An invalid fill colour means the object is not filled, so clearing the box discards
            // the colour. Ticking it gives the light grey only to objects without a fill; those
            // already filled keep their colour.
            if (!on)
                o.fillColor = QColor();
            else if (!o.fillColor.isValid())
                o.fillColor = QColor(0xf2, 0xf2, 0xf2);
        });
    });
}

void PropertyPanel::buildBandPage()
{
    auto *page = new QWidget(pages_);
    auto *layout = new QVBoxLayout(page);
    QFormLayout *form = nullptr;
    group(layout, QStringLiteral("Полоса"), form);

    bandKind_ = new QComboBox(page);
    // The kind is stored as an int with each item and cast back in the handler. showBand must
    // search with the same int for the lookup to succeed.
    for (BandKind kind : BandCaption::kinds())
        bandKind_->addItem(BandCaption::kindName(kind), int(kind));
    form->addRow(QStringLiteral("Вид:"), bandKind_);
    connect(bandKind_, &QComboBox::currentIndexChanged, this, [this] {
        const auto kind = BandKind(bandKind_->currentData().toInt());
        changeBand(QStringLiteral("вид полосы"), [&](ReportBand &b) { b.kind = kind; });
    });
    bandName_ = new QLineEdit(page);
    form->addRow(QStringLiteral("Имя:"), bandName_);
    connect(bandName_, &QLineEdit::editingFinished, this, [this] {
        const QString name = bandName_->text().trimmed();
        changeBand(QStringLiteral("имя полосы"), [&](ReportBand &b) { b.name = name; });
    });
    bandHeight_ = millimetres(page, 1000);
    // Raises the lower limit from the 0 set by millimetres, so no smaller band height can be
    // entered here.
    bandHeight_->setMinimum(TemplateEdits::minimumBandHeight);
    form->addRow(QStringLiteral("Высота:"), bandHeight_);
    connect(bandHeight_, &QDoubleSpinBox::valueChanged, this, [this](double height) {
        changeBand(QStringLiteral("высота полосы"), [&](ReportBand &b) { b.height = height; }, MergeBandHeight);
    });
    source_ = new QComboBox(page);
    // The empty alias is the data of this item, so a band without a source finds it in showBand
    // like any other.
    source_->addItem(QStringLiteral("(нет)"), QString());
    for (const DesignerSources::Source &source : sources_.sources()) {
        // Sources read only as their current record are left out, as a band cannot go through
        // their rows.
        if (source.forBands)
            source_->addItem(source.caption.isEmpty() ? source.alias : source.alias + QStringLiteral(" — ") + source.caption,
                             source.alias);
    }
    form->addRow(QStringLiteral("Источник данных:"), source_);
    connect(source_, &QComboBox::currentIndexChanged, this, [this] {
        const QString alias = source_->currentData().toString();
        changeBand(QStringLiteral("источник данных"), [&](ReportBand &b) { b.dataSource = alias; });
    });
    rows_ = new QSpinBox(page);
    rows_->setRange(0, 1000);
    rows_->setKeyboardTracking(false);
    rows_->setToolTip(QStringLiteral("Полоса данных без источника печатается столько раз (пустой лист ценников)"));
    form->addRow(QStringLiteral("Пустых строк:"), rows_);
    connect(rows_, &QSpinBox::valueChanged, this, [this](int rows) {
        changeBand(QStringLiteral("пустые строки"), [&](ReportBand &b) { b.rows = rows; }, MergeRows);
    });
    // The counterpart of objectFlag for bands. The outer lambda uses the local form and page by
    // reference and is called only inside this function; the inner one outlives it and therefore
    // holds the caption and setter by value.
    const auto bandFlag = [&](const QString &caption, std::function<void(ReportBand &, bool)> set) {
        auto *box = new QCheckBox(caption, page);
        form->addRow(box);
        connect(box, &QCheckBox::toggled, this,
                [this, caption, set](bool on) { changeBand(caption, [&](ReportBand &b) { set(b, on); }); });
        return box;
    };
    bandStretch_ = bandFlag(QStringLiteral("Растягивается по тексту"), [](ReportBand &b, bool on) { b.stretch = on; });
    keepTogether_ = bandFlag(QStringLiteral("Не разрывать строку с подчинёнными данными"),
                             [](ReportBand &b, bool on) { b.keepTogether = on; });
    newPage_ = bandFlag(QStringLiteral("С новой страницы"), [](ReportBand &b, bool on) { b.startNewPage = on; });
    firstPage_ = bandFlag(QStringLiteral("Печатать на первой странице"),
                          [](ReportBand &b, bool on) { b.printOnFirstPage = on; });
    // Stays empty here, because the choices are the bands of the model; showBand fills the list
    // each time.
    child_ = new QComboBox(page);
    form->addRow(QStringLiteral("Дочерняя полоса:"), child_);
    connect(child_, &QComboBox::currentIndexChanged, this, [this] {
        const QString child = child_->currentData().toString();
        changeBand(QStringLiteral("дочерняя полоса"), [&](ReportBand &b) { b.child = child; });
    });
    layout->addStretch();
    pages_->addWidget(page);
}

void PropertyPanel::refresh()
{
    const ObjectRefs &selection = document_->selection();
    const ReportTemplate &model = document_->model();
    // A selected object takes precedence over the current band. The reference is tested before it
    // is used as an index, and when it no longer fits the model the panel falls through to the
    // band or to the hint.
    if (!selection.isEmpty() && TemplateEdits::isValid(model, selection.first())) {
        showObject(model.bands[size_t(selection.first().band)].objects[size_t(selection.first().index)],
                   int(selection.size()));
        pages_->setCurrentIndex(1);
    } else if (document_->currentBand() >= 0 && document_->currentBand() < int(model.bands.size())) {
        showBand(model.bands[size_t(document_->currentBand())]);
        pages_->setCurrentIndex(2);
    } else {
        pages_->setCurrentIndex(0);
    }
}

void PropertyPanel::showObject(const ReportObject &object, int count)
{
    // Setting a field would emit its change signal and run changeObjects, writing the values just
    // shown back as edits, to other selected objects as well. A new field that is connected to an
    // edit has to be added to this list.
    const QList<QWidget *> fields{name_,      x_,         y_,         width_,    height_,      text_,       format_,
                                  barcodeType_, family_, size_,      bold_,     italic_,      underline_,  horizontal_,
                                  vertical_,  wrap_,      stretch_,   frameLeft_, frameTop_,  frameRight_, frameBottom_,
                                  frameWidth_, fill_};
    // The blockers sit in a local vector, so the signals come back on when the function returns,
    // by any path.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QWidget *field : fields)
        blockers.push_back(std::make_unique<QSignalBlocker>(field));
    kind_->setText(count > 1 ? kindName(object.kind) + QStringLiteral(" (выбрано объектов: %1)").arg(count)
                             : kindName(object.kind));
    name_->setText(object.name);
    // The field rounds to one decimal: 12.34 is shown as 12.3. With the signals blocked the object
    // keeps 12.34 until the user edits the field.
    x_->setValue(object.rect.left());
    y_->setValue(object.rect.top());
    width_->setValue(object.rect.width());
    height_->setValue(object.rect.height());
    // A barcode takes its value from the text too, so both kinds may edit it, while the format
    // below is for text objects only.
    const bool hasText = object.kind == ObjectKind::Text || object.kind == ObjectKind::Barcode;
    text_->setText(object.text);
    text_->setEnabled(hasText);
    editText_->setEnabled(hasText);
    format_->setCurrentText(object.format);
    format_->setEnabled(object.kind == ObjectKind::Text);
    // findData gives -1 for a type that is not in the list; max turns it into 0, so the first type
    // is shown. The object keeps its stored type until another is chosen.
    barcodeType_->setCurrentIndex(std::max(0, barcodeType_->findData(object.barcodeType)));
    barcodeType_->setEnabled(object.kind == ObjectKind::Barcode);
    picture_->setEnabled(object.kind == ObjectKind::Picture);
    family_->setCurrentFont(QFont(object.font.family));
    size_->setValue(object.font.size);
    bold_->setChecked(object.font.bold);
    italic_->setChecked(object.font.italic);
    underline_->setChecked(object.font.underline);
    // The mask picks out one direction for the lookup. An alignment with no flag in that
    // direction, or with one the list does not have, is shown as the first item.
    horizontal_->setCurrentIndex(std::max(0, horizontal_->findData(object.alignment & Qt::AlignHorizontal_Mask)));
    vertical_->setCurrentIndex(std::max(0, vertical_->findData(object.alignment & Qt::AlignVertical_Mask)));
    wrap_->setChecked(object.wordWrap);
    stretch_->setChecked(object.stretch);
    frameLeft_->setChecked(object.frames & FrameLeft);
    frameTop_->setChecked(object.frames & FrameTop);
    frameRight_->setChecked(object.frames & FrameRight);
    frameBottom_->setChecked(object.frames & FrameBottom);
    frameWidth_->setValue(object.frameWidth);
    fill_->setChecked(object.fillColor.isValid());
    // The colour buttons need no blocker: they act on clicked, which changing the icon does not
    // emit.
    showColour(frameColour_, object.frameColor);
    showColour(textColour_, object.textColor);
    showColour(fillColour_, object.fillColor);
}

void PropertyPanel::showBand(const ReportBand &band)
{
    // The same protection as in showObject: without it, showing a band would send its values back
    // to the document as edits. child_ needs it most, since it is emptied and filled again below.
    const QList<QWidget *> fields{bandKind_, bandName_, bandHeight_, source_, rows_, bandStretch_,
                                  keepTogether_, newPage_, firstPage_, child_};
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QWidget *field : fields)
        blockers.push_back(std::make_unique<QSignalBlocker>(field));
    // A kind missing from the list gives -1, which leaves the box blank and does not pass it off
    // as another kind.
    bandKind_->setCurrentIndex(bandKind_->findData(int(band.kind)));
    bandName_->setText(band.name);
    bandHeight_->setValue(band.height);
    const bool data = BandCaption::takesSource(band.kind);
    // A template may name a source that is not offered. It is added under its alias, so that the
    // band shows its real source; the entry then stays in the list for other bands. The lookup
    // heeds case, so an alias that differs only in case gets its own entry.
    if (source_->findData(band.dataSource) < 0)
        source_->addItem(band.dataSource, band.dataSource);
    source_->setCurrentIndex(source_->findData(band.dataSource));
    source_->setEnabled(data);
    rows_->setValue(band.rows);
    rows_->setEnabled(data);
    bandStretch_->setChecked(band.stretch);
    keepTogether_->setChecked(band.keepTogether);
    // Fields that do not apply to the kind of band are greyed but still show the stored value,
    // which is not cleared when the kind changes here.
    keepTogether_->setEnabled(band.kind == BandKind::MasterData);
    newPage_->setChecked(band.startNewPage);
    firstPage_->setChecked(band.printOnFirstPage);
    firstPage_->setEnabled(band.kind == BandKind::PageHeader || band.kind == BandKind::PageFooter);
    // Rebuilt on each refresh, because bands may have been added, renamed or given another kind
    // since the last one.
    child_->clear();
    child_->addItem(QStringLiteral("(нет)"), QString());
    // A band is not offered as its own child: it would print under itself for ever.
    for (const ReportBand &other : document_->model().bands) {
        // Bands refer to their child by name, so a child band without a name cannot be offered.
        if (other.kind == BandKind::Child && !other.name.isEmpty() && other.name != band.name)
            child_->addItem(other.name, other.name);
    }
    // A child name with no matching entry is shown as no child; the band itself is not changed by
    // that.
    child_->setCurrentIndex(std::max(0, child_->findData(band.child)));
}

void PropertyPanel::loadPicture()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Рисунок"), QString(),
                                                      QStringLiteral("Рисунки (*.png *.jpg *.jpeg *.bmp)"));
    // The file dialog returns an empty name when it is cancelled.
    if (file.isEmpty())
        return;
    const QImage image(file);
    // The file is decoded before anything is changed, so an unreadable one leaves the objects with
    // the picture they had.
    if (image.isNull()) {
        TApplication::messageBox(QStringLiteral("Файл \"%1\" не читается как рисунок.").arg(file),
                                 QStringLiteral("Рисунок"), QMessageBox::Warning);
        return;
    }
    // The picture is encoded again as PNG, so the object holds one format whether a PNG, JPEG or
    // BMP was chosen. The buffer writes straight into this array, which is then copied into the
    // objects and needs the file no more.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    changeObjects(QStringLiteral("рисунок"), [&](ReportObject &o) { o.picture = png; });
}
