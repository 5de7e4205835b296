/*
 * Builds the window in which a report's template is edited, and moves the template between the
 * report, the document and the disk. The constructor loads the report's template into the
 * document; the canvas and the property panel both work on that document, and its signals bring
 * the title and the commands up to date. Commands are created once with the menus and later found
 * by object name, so the menus must exist before the tool bar is built or commands are enabled.
 * Saving hands the template back to the report only when both use the same file, while a preview
 * lends it for a moment. Closing passes through a question about unsaved changes.
 */
#include "ReportDesigner.h"

#include "BandCaption.h"
#include "BandedReport.h"
#include "DesignCanvas.h"
#include "ExpressionEditor.h"
#include "PageSetupDialog.h"
#include "PropertyPanel.h"
#include "ReportError.h"
#include "SlotGuard.h"
#include "TApplication.h"
#include "TemplateDocument.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString designerTitle = QStringLiteral("Дизайнер отчёта");

// Makes the starting object for an insert command, with its rectangle at 0, 0 and its size in
// millimetres. The source is the data source of the band that will receive it and matters only for
// a barcode.
ReportObject newObject(ObjectKind kind, const QString &source)
{
    ReportObject object;
    object.kind = kind;
    switch (kind) {
    case ObjectKind::Text:
        object.rect = QRectF(0, 0, 40, 6);
        object.text = QStringLiteral("Новый текст");
        break;
    case ObjectKind::Line:
        // Zero height makes the line horizontal, 40 mm long.
        object.rect = QRectF(0, 0, 40, 0);
        break;
    case ObjectKind::Rectangle:
        object.rect = QRectF(0, 0, 40, 15);
        break;
    case ObjectKind::Picture:
        object.rect = QRectF(0, 0, 20, 20);
        break;
    case ObjectKind::Barcode:
        object.rect = QRectF(0, 0, 35, 15);
        object.barcodeType = QStringLiteral("ean13");
        // With a source called Goods the text becomes [EAN13(Goods."Id")], so each record gets its
        // own code. Without a source there is no field to refer to, so a fixed number stands in
        // that has a correct EAN-13 check digit: 2·1 + 1·3 + 2·1 + 5·3 = 22, and 30 − 22 = 8.
        object.text = source.isEmpty() ? QStringLiteral("2000000001258")
                                       : QStringLiteral("[EAN13(%1.\"Id\")]").arg(source);
        break;
    }
    return object;
}

} // namespace

// The report must not be null: it is read here at once and used again by save() and preview().
ReportDesigner::ReportDesigner(BandedReport *report, DesignerSources sources, QWidget *parent)
    : QDialog(parent), report_(report), sources_(std::move(sources)), document_(new TemplateDocument(this))
{
    setObjectName(QStringLiteral("frDesigner"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1400, 900);
    // The document is filled before the canvas and the panel are made, as the starting zoom is
    // chosen from its page.
    document_->setModel(report->reportTemplate(), report->fileName());

    canvas_ = new DesignCanvas(document_, this);
    // Labels in columns are small: they open enlarged.
    canvas_->setZoom(document_->model().page.columns > 1 ? 200 : 100);
    scroll_ = new QScrollArea(this);
    // The scroll area takes over ownership of the canvas here, although the canvas was created
    // with the dialog as its parent.
    scroll_->setWidget(canvas_);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    // The panel keeps a reference to the sources, so it must get the member: the parameter of
    // nearly the same name has already been moved from.
    panel_ = new PropertyPanel(document_, sources_, this);
    panel_->setMinimumWidth(340);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(scroll_);
    splitter->addWidget(panel_);
    // The canvas side takes the extra width when the window grows. The sizes below add up to the
    // 1400 of the window, and the splitter scales them to the width it really has.
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({1040, 360});

    auto *hint = new QLabel(QStringLiteral("Мышь: щелчок — выбрать, Shift+щелчок — добавить к выбранным, рамкой — "
                                           "выбрать несколько, тянуть — двигать, за квадратики — менять размер, за "
                                           "нижний край полосы — её высоту. Стрелки — сдвиг на шаг сетки, "
                                           "Shift+стрелки — размер, Ctrl+стрелки — на 0,1 мм. Двойной щелчок — текст."),
                            this);
    hint->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    // The order matters: createMenus() needs the layout installed above, and createToolBar() needs
    // the actions and the band submenu that createMenus() leaves behind.
    createMenus();
    createToolBar();
    layout->addWidget(toolBar_);
    layout->addWidget(splitter, 1);
    layout->addWidget(hint);

    connect(canvas_, &DesignCanvas::objectActivated, this, guarded([this] { editText(); }));
    connect(panel_, &PropertyPanel::editTextRequested, this, guarded([this] { editText(); }));
    connect(document_->undoStack(), &QUndoStack::cleanChanged, this, &ReportDesigner::updateTitle);
    connect(document_, &TemplateDocument::fileNameChanged, this, &ReportDesigner::updateTitle);
    connect(document_, &TemplateDocument::selectionChanged, this, &ReportDesigner::updateActions);
    connect(document_, &TemplateDocument::modelChanged, this, &ReportDesigner::updateActions);
    // The signals connected above report only later changes, so the first title and the first
    // enabled states are set by hand.
    updateTitle();
    updateActions();
    canvas_->setFocus();
}

ReportDesigner::~ReportDesigner() = default;

// Searches all descendants, since the actions belong to the menus and not directly to the dialog.
// An unknown name gives null, and callers use the result unchecked, so the names listed in
// createToolBar() and updateActions() must match those in createMenus().
QAction *ReportDesigner::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

// Creates a menu command that action() can find by name. The inner lambda drops the checked flag
// of triggered(), so a slot takes no arguments.
QAction *ReportDesigner::addAction(QMenu *menu, const char *name, const QString &text, const QKeySequence &keys,
                                   std::function<void()> slot)
{
    auto *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, guarded([slot] { slot(); }));
    // Adding the action to the dialog as well ties its shortcut to the dialog itself, not just to
    // the menu; the menu stays its owner. The class name is needed because this helper hides the
    // addAction() overloads of QWidget.
    QWidget::addAction(action);
    return action;
}

void ReportDesigner::createMenus()
{
    auto *bar = new QMenuBar(this);
    // The cast relies on the constructor having installed a QVBoxLayout. A menu bar set this way
    // lies outside the layout's margins.
    static_cast<QVBoxLayout *>(layout())->setMenuBar(bar);

    QMenu *file = bar->addMenu(QStringLiteral("&Файл"));
    addAction(file, "save", QStringLiteral("&Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    addAction(file, "saveAs", QStringLiteral("Сохранить &как..."), QKeySequence(), [this] { saveAs(); });
    file->addSeparator();
    addAction(file, "preview", QStringLiteral("&Предварительный просмотр"), QKeySequence(Qt::Key_F5),
              [this] { preview(); });
    addAction(file, "pageSetup", QStringLiteral("Параметры с&траницы..."), QKeySequence(), [this] { pageSetup(); });
    file->addSeparator();
    // close() leads QDialog to reject(), so this command asks about unsaved changes just like the
    // window's close button.
    addAction(file, "close", QStringLiteral("&Закрыть"), QKeySequence(), [this] { close(); });

    QMenu *edit = bar->addMenu(QStringLiteral("&Правка"));
    QUndoStack *undo = document_->undoStack();
    addAction(edit, "undo", QStringLiteral("&Отменить"), QKeySequence(Qt::CTRL | Qt::Key_Z), [undo] { undo->undo(); });
    addAction(edit, "redo", QStringLiteral("&Повторить"), QKeySequence(Qt::CTRL | Qt::Key_Y), [undo] { undo->redo(); });
    edit->addSeparator();
    addAction(edit, "cut", QStringLiteral("Вы&резать"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { cut(); });
    addAction(edit, "copy", QStringLiteral("&Копировать"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copy(); });
    addAction(edit, "paste", QStringLiteral("Вст&авить"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] { paste(); });
    addAction(edit, "delete", QStringLiteral("&Удалить"), QKeySequence(Qt::Key_Delete),
              [this] { document_->deleteSelection(); });
    addAction(edit, "selectAll", QStringLiteral("Выделить &всё"), QKeySequence(Qt::CTRL | Qt::Key_A),
              [this] { document_->selectAll(); });
    edit->addSeparator();
    addAction(edit, "editText", QStringLiteral("&Текст объекта..."), QKeySequence(),
              [this] { editText(); });

    QMenu *insert = bar->addMenu(QStringLiteral("&Вставка"));
    addAction(insert, "insertText", QStringLiteral("&Текст"), QKeySequence(), [this] { insertObject(ObjectKind::Text); });
    addAction(insert, "insertLine", QStringLiteral("&Линия"), QKeySequence(), [this] { insertObject(ObjectKind::Line); });
    addAction(insert, "insertRectangle", QStringLiteral("&Рамка"), QKeySequence(),
              [this] { insertObject(ObjectKind::Rectangle); });
    addAction(insert, "insertPicture", QStringLiteral("Р&исунок"), QKeySequence(),
              [this] { insertObject(ObjectKind::Picture); });
    addAction(insert, "insertBarcode", QStringLiteral("&Штрихкод"), QKeySequence(),
              [this] { insertObject(ObjectKind::Barcode); });

    QMenu *objects = bar->addMenu(QStringLiteral("&Объекты"));
    using A = TemplateEdits::Alignment;
    const std::tuple<const char *, QString, A> alignments[] = {
        {"alignLeft", QStringLiteral("Выровнять по левому краю"), A::Left},
        {"alignCentre", QStringLiteral("Выровнять по центру"), A::HorizontalCentre},
        {"alignRight", QStringLiteral("Выровнять по правому краю"), A::Right},
        {"alignTop", QStringLiteral("Выровнять по верху"), A::Top},
        {"alignMiddle", QStringLiteral("Выровнять по середине"), A::VerticalCentre},
        {"alignBottom", QStringLiteral("Выровнять по низу"), A::Bottom},
    };
    // The alignment is copied into a capture of its own because C++17 does not let a lambda
    // capture a structured binding directly.
    for (const auto &[name, text, alignment] : alignments)
        addAction(objects, name, text, QKeySequence(), [this, a = alignment] { document_->alignSelection(a); });
    objects->addSeparator();
    addAction(objects, "distributeAcross", QStringLiteral("Распределить по ширине"), QKeySequence(),
              [this] { document_->distributeSelection(Qt::Horizontal); });
    addAction(objects, "distributeDown", QStringLiteral("Распределить по высоте"), QKeySequence(),
              [this] { document_->distributeSelection(Qt::Vertical); });
    objects->addSeparator();
    addAction(objects, "toFront", QStringLiteral("На передний план"), QKeySequence(), [this] { document_->bringToFront(); });
    addAction(objects, "toBack", QStringLiteral("На задний план"), QKeySequence(), [this] { document_->sendToBack(); });

    QMenu *bands = bar->addMenu(QStringLiteral("По&лосы"));
    // The submenu is kept in a member so that the tool bar can show it too. Its actions get no
    // object names and updateActions() leaves them alone: a band can be added even when none is
    // current.
    bandKinds_ = bands->addMenu(QStringLiteral("&Добавить полосу"));
    for (BandKind kind : BandCaption::kinds()) {
        QAction *add = bandKinds_->addAction(BandCaption::kindName(kind));
        connect(add, &QAction::triggered, this, guarded([this, kind] { addBand(kind); }));
    }
    addAction(bands, "removeBand", QStringLiteral("&Удалить полосу"), QKeySequence(),
              [this] { document_->removeBand(document_->currentBand()); });
    addAction(bands, "bandUp", QStringLiteral("&Поднять полосу"), QKeySequence(), [this] { moveBand(-1); });
    addAction(bands, "bandDown", QStringLiteral("&Опустить полосу"), QKeySequence(), [this] { moveBand(1); });
}

void ReportDesigner::createToolBar()
{
    toolBar_ = new QToolBar(this);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The buttons reuse the menu actions, so text and enabled state stay the same in both places.
    // An empty name stands for a separator.
    for (const char *name : {"save", "preview", "pageSetup", "", "undo", "redo", "", "insertText", "insertLine",
                             "insertRectangle", "insertPicture", "insertBarcode", "", "delete"}) {
        if (*name)
            toolBar_->addAction(action(QLatin1String(name)));
        else
            toolBar_->addSeparator();
    }
    auto *alignButton = new QToolButton(toolBar_);
    alignButton->setText(QStringLiteral("Выровнять"));
    alignButton->setPopupMode(QToolButton::InstantPopup);
    auto *alignMenu = new QMenu(alignButton);
    for (const char *name : {"alignLeft", "alignCentre", "alignRight", "alignTop", "alignMiddle", "alignBottom",
                             "distributeAcross", "distributeDown", "toFront", "toBack"})
        alignMenu->addAction(action(QLatin1String(name)));
    alignButton->setMenu(alignMenu);
    toolBar_->addWidget(alignButton);
    auto *bandButton = new QToolButton(toolBar_);
    bandButton->setText(QStringLiteral("Полосы"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bandButton);
    // Adds the same submenu a second time; it still belongs to the band menu in the menu bar.
    bandMenu->addMenu(bandKinds_);
    for (const char *name : {"removeBand", "bandUp", "bandDown"})
        bandMenu->addAction(action(QLatin1String(name)));
    bandButton->setMenu(bandMenu);
    toolBar_->addWidget(bandButton);
    toolBar_->addSeparator();

    toolBar_->addWidget(new QLabel(QStringLiteral(" Масштаб: "), toolBar_));
    auto *zoom = new QComboBox(toolBar_);
    zoom->setObjectName(QStringLiteral("zoom"));
    for (int percent : {50, 75, 100, 125, 150, 200})
        zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    // The value is selected before the signal is connected, so the canvas is not set again. A zoom
    // missing from the list would give index −1 and an empty box, so the constructor's 100 and 200
    // must stay in it.
    zoom->setCurrentIndex(zoom->findData(canvas_->zoom()));
    connect(zoom, &QComboBox::currentIndexChanged, this, [this, zoom] { canvas_->setZoom(zoom->currentData().toInt()); });
    toolBar_->addWidget(zoom);
    toolBar_->addWidget(new QLabel(QStringLiteral(" Сетка: "), toolBar_));
    auto *grid = new QComboBox(toolBar_);
    grid->setObjectName(QStringLiteral("grid"));
    grid->addItem(QStringLiteral("нет"), 0.0);
    for (double step : {0.5, 1.0, 2.0, 2.5, 5.0})
        grid->addItem(QLocale().toString(step) + QStringLiteral(" мм"), step);
    grid->setCurrentIndex(grid->findData(canvas_->gridStep()));
    connect(grid, &QComboBox::currentIndexChanged, this, [this, grid] {
        const double step = grid->currentData().toDouble();
        // The entry for no grid carries 0, which only turns snapping off: after 2.0 and then 0,
        // the canvas is not given a new step, and setGridStep() never receives zero from here.
        canvas_->setSnapToGrid(step > 0);
        if (step > 0)
            canvas_->setGridStep(step);
    });
    toolBar_->addWidget(grid);
}

void ReportDesigner::updateTitle()
{
    // Only the file name is shown, without its folder. An unsaved change adds a star, so
    // reports/list.frf ends the title with "list.frf *".
    const QString file = QFileInfo(document_->fileName()).fileName();
    setWindowTitle(designerTitle + QStringLiteral(" — ") + (file.isEmpty() ? QStringLiteral("новый шаблон") : file)
                   + (document_->isModified() ? QStringLiteral(" *") : QString()));
}

// Enables commands by the size of the selection and by whether there is a current band. Two
// selected objects allow aligning but not distributing, which needs three. Undo and redo are left
// out, as QUndoStack ignores a call with nothing to undo or redo.
void ReportDesigner::updateActions()
{
    const bool selected = !document_->selection().isEmpty();
    const bool band = document_->currentBand() >= 0;
    for (const char *name : {"cut", "copy", "delete", "toFront", "toBack", "editText"})
        action(QLatin1String(name))->setEnabled(selected);
    for (const char *name : {"alignLeft", "alignCentre", "alignRight", "alignTop", "alignMiddle", "alignBottom"})
        action(QLatin1String(name))->setEnabled(document_->selection().size() > 1);
    for (const char *name : {"distributeAcross", "distributeDown"})
        action(QLatin1String(name))->setEnabled(document_->selection().size() > 2);
    // Paste depends on the current band alone; the clipboard's content is not looked at here.
    for (const char *name : {"removeBand", "bandUp", "bandDown", "paste", "insertText", "insertLine",
                             "insertRectangle", "insertPicture", "insertBarcode"})
        action(QLatin1String(name))->setEnabled(band);
}

// A negative band means none is current and must be caught before it is used as an index. Focus
// then returns to the canvas so that the keys described in the hint work there.
void ReportDesigner::insertObject(ObjectKind kind)
{
    const int band = document_->currentBand();
    if (band < 0)
        return;
    document_->insertObject(band, newObject(kind, document_->model().bands[size_t(band)].dataSource));
    canvas_->setFocus();
}

// The new band goes right after the current one: with band 2 current it gets position 3, and with
// none current, −1 + 1 puts it first.
void ReportDesigner::addBand(BandKind kind)
{
    ReportBand band;
    band.kind = kind;
    band.height = 10;
    document_->addBand(document_->currentBand() + 1, band);
}

// A step of −1 moves the band up and 1 moves it down. The target is not checked against the ends
// of the list here: moving band 0 up passes −1 to the document.
void ReportDesigner::moveBand(int step)
{
    const int band = document_->currentBand();
    if (band >= 0)
        document_->moveBand(band, band + step);
}

void ReportDesigner::cut()
{
    // Copying comes first because it needs the selection that the next call deletes.
    copy();
    document_->deleteSelection();
}

void ReportDesigner::copy()
{
    // With null from the document the clipboard keeps what it had; otherwise the clipboard takes
    // ownership of the data.
    if (QMimeData *data = document_->copySelection())
        QApplication::clipboard()->setMimeData(data);
}

void ReportDesigner::paste()
{
    document_->paste(QApplication::clipboard()->mimeData());
    canvas_->setFocus();
}

// Edits the text of the first selected object, and does nothing for kinds other than text and
// barcode. The kind is checked here because the menu command is enabled for any selection.
void ReportDesigner::editText()
{
    const ObjectRefs selection = document_->selection();
    if (selection.isEmpty())
        return;
    const ObjectRef ref = selection.first();
    const ReportObject &object = document_->model().bands[size_t(ref.band)].objects[size_t(ref.index)];
    if (object.kind != ObjectKind::Text && object.kind != ObjectKind::Barcode)
        return;
    ExpressionEditor editor(sources_, this);
    editor.setText(object.text);
    if (editor.exec() != QDialog::Accepted)
        return;
    const QString text = editor.text();
    // changeSelected() changes every selected object, so the selection is first narrowed to the
    // one whose text was shown. With three objects selected, two keep their text and lose their
    // selection.
    document_->select({ref});
    document_->changeSelected(QStringLiteral("текст объекта"), [&](ReportObject &o) { o.text = text; });
}

void ReportDesigner::pageSetup()
{
    PageSetupDialog dialog(document_->model().page, this);
    if (dialog.exec() == QDialog::Accepted)
        document_->setPage(dialog.page());
}

// A template without a file goes to saveAs() instead. If writing throws, the report keeps its old
// template, because it is updated only afterwards.
void ReportDesigner::save()
{
    if (document_->fileName().isEmpty()) {
        saveAs();
        return;
    }
    document_->save();
    // After saving under another name the document no longer shares the report's file, so later
    // saves leave the report's template alone.
    if (document_->fileName() == report_->fileName())
        report_->setTemplate(document_->model());
}

void ReportDesigner::saveAs()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить шаблон как"),
                                                      document_->fileName(), QStringLiteral("Шаблоны отчётов (*.frf)"));
    // An empty name means the dialog was cancelled. The document then stays modified, which
    // mayClose() relies on.
    if (file.isEmpty())
        return;
    document_->saveAs(file);
}

// The report is prepared from the template as it stands and its own template is put
// back at once: the preview holds its prepared pages.
QWidget *ReportDesigner::preview()
{
    // This must be a copy taken before the next call replaces the report's template.
    const ReportTemplate saved = report_->reportTemplate();
    report_->setTemplate(document_->model());
    // The destructor restores the template on a normal return and also when showReport() throws.
    // It refers to the copy above, which lives longer because locals are destroyed in reverse
    // order.
    struct PutBack
    {
        BandedReport *report;
        const ReportTemplate &saved;
        ~PutBack() { report->setTemplate(saved); }
    } putBack{report_, saved};
    QWidget *window = report_->showReport(this);
    window->setWindowModality(Qt::WindowModal);
    return window;
}

// Tells whether the window may close. An unmodified document closes without a question, No drops
// the changes, and Cancel keeps the window open.
bool ReportDesigner::mayClose()
{
    if (!document_->isModified())
        return true;
    const auto answer = TApplication::messageBox(QStringLiteral("Сохранить изменения в шаблоне?"), designerTitle,
                                                 QMessageBox::Question,
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::No)
        return true;
    if (answer != QMessageBox::Yes)
        return false;
    // A failed save is shown as a warning and stops the closing, so the changes are not lost.
    try {
        save();
    } catch (const ReportError &error) {
        TApplication::messageBox(error.message(), designerTitle, QMessageBox::Warning);
        return false;
    }
    // save() can also return without saving, when the user cancels the file dialog of saveAs(), so
    // the document's state decides and not the mere return.
    return !document_->isModified();
}

// Escape, the close button and the close command all arrive here, which makes it the one place for
// the question. Without the class name the call below would recurse.
void ReportDesigner::reject()
{
    if (mayClose())
        QDialog::reject();
}
