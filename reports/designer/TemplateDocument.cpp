/*
 * Each edit runs on a copy: edit() keeps the state before, lets a change work on a second state
 * and pushes the pair on the undo stack. The push calls redo, which comes back through restore()
 * and puts the model, selection and current band in place before signalling. Undo takes the same
 * path with the earlier state. Plain selecting bypasses the stack, so it is no undo step of its
 * own. Saving marks the stack clean, and that mark is all isModified() looks at.
 */
#include "TemplateDocument.h"

#include "ObjectClipboard.h"
#include "TemplateChange.h"
#include "TemplateXml.h"

#include <QMimeData>

TemplateDocument::TemplateDocument(QObject *parent) : QObject(parent)
{
}

void TemplateDocument::load(const QString &fileName)
{
    // The file is read before setModel is entered, so a failed read leaves the open template and
    // its undo history as they were.
    setModel(TemplateXml::readFile(fileName), fileName);
}

void TemplateDocument::setModel(const ReportTemplate &report, const QString &fileName)
{
    // The old commands hold states of the previous template, and undoing one would bring it back.
    // Clearing also leaves the stack clean, so the new model starts unmodified.
    undo_.clear();
    model_ = report;
    selection_.clear();
    currentBand_ = model_.bands.empty() ? -1 : 0;
    setFileName(fileName);
    // Signalled last, when the model, selection, band and file name already agree, because slots
    // read them back.
    emit modelChanged();
    emit selectionChanged();
}

void TemplateDocument::save()
{
    TemplateXml::writeFile(model_, fileName_);
    // Reached only after the write returns; if it throws, the document still counts as modified.
    undo_.setClean();
}

void TemplateDocument::saveAs(const QString &fileName)
{
    TemplateXml::writeFile(model_, fileName);
    // The name changes after the write, so a failed one leaves save() pointing at the former file.
    setFileName(fileName);
    undo_.setClean();
}

void TemplateDocument::setFileName(const QString &fileName)
{
    fileName_ = fileName;
    emit fileNameChanged(fileName);
}

void TemplateDocument::select(const ObjectRefs &refs)
{
    selection_ = refs;
    // An empty selection keeps the current band, so pasting still has a target.
    if (!refs.isEmpty())
        currentBand_ = refs.first().band;
    emit selectionChanged();
}

void TemplateDocument::selectBand(int band)
{
    selection_.clear();
    currentBand_ = band;
    emit selectionChanged();
}

void TemplateDocument::selectAll()
{
    ObjectRefs all;
    for (int band = 0; band < int(model_.bands.size()); ++band) {
        for (int i = 0; i < int(model_.bands[size_t(band)].objects.size()); ++i)
            all.append(ObjectRef{band, i});
    }
    // The refs run in band order, so the first band that holds objects becomes current: with 0 and
    // 2 objects in two bands, the refs are {1,0} and {1,1} and the current band is 1.
    select(all);
}

void TemplateDocument::keepSelectionValid()
{
    selection_.removeIf([this](const ObjectRef &ref) { return !TemplateEdits::isValid(model_, ref); });
    // With three bands left, a current band of 4 becomes 2; with none left it becomes -1, the
    // value for no band.
    if (currentBand_ >= int(model_.bands.size()))
        currentBand_ = int(model_.bands.size()) - 1;
}

void TemplateDocument::restore(const ReportTemplate &report, const ObjectRefs &selection, int band)
{
    model_ = report;
    selection_ = selection;
    currentBand_ = band;
    // Checks against model_, so it has to follow the assignment above and precede the signals.
    keepSelectionValid();
    emit modelChanged();
    emit selectionChanged();
}

void TemplateDocument::edit(const QString &text, const Change &change, int mergeId)
{
    TemplateChange::State before{model_, selection_, currentBand_};
    TemplateChange::State after = before;
    // Works on the copy, so a change that throws, for example on a bad band index, leaves the
    // document and the stack untouched.
    change(after.model, after.selection);
    // Compared by value: a move stopped at the edge leaves no undo step, and a selection set by
    // the change is dropped with it.
    if (after.model == before.model)
        return;
    if (!after.selection.isEmpty())
        after.band = after.selection.first().band;
    // Needed after a band is removed: if the last of three was current, index 2 becomes 1.
    if (after.band >= int(after.model.bands.size()))
        after.band = int(after.model.bands.size()) - 1;
    // The stack owns the command and runs its redo at once; model_ is not assigned here.
    undo_.push(new TemplateChange(this, text, std::move(before), std::move(after), mergeId));
}

void TemplateDocument::insertObject(int band, const ReportObject &object)
{
    edit(QStringLiteral("вставка объекта"), [&](ReportTemplate &report, ObjectRefs &selection) {
        selection = {TemplateEdits::insertObject(report, band, object)};
    });
}

void TemplateDocument::moveSelection(QPointF delta, int mergeId)
{
    edit(QStringLiteral("перемещение"),
         [&](ReportTemplate &report, ObjectRefs &selection) { TemplateEdits::moveObjects(report, selection, delta); },
         mergeId);
}

void TemplateDocument::setObjectRect(const ObjectRef &ref, const QRectF &rect)
{
    edit(QStringLiteral("изменение размера"),
         [&](ReportTemplate &report, ObjectRefs &) { TemplateEdits::setObjectRect(report, ref, rect); });
}

void TemplateDocument::resizeSelection(QSizeF delta, int mergeId)
{
    edit(QStringLiteral("изменение размера"),
         [&](ReportTemplate &report, ObjectRefs &selection) {
             for (const ObjectRef &ref : selection) {
                 QRectF rect = TemplateEdits::object(report, ref).rect;
                 // Clamped here because setObjectRect normalizes: a width of 5 changed by -8 would
                 // be -3 and come out as 3 wide on the other side, where this gives 0.
                 rect.setWidth(std::max(0.0, rect.width() + delta.width()));
                 rect.setHeight(std::max(0.0, rect.height() + delta.height()));
                 TemplateEdits::setObjectRect(report, ref, rect);
             }
         },
         mergeId);
}

void TemplateDocument::alignSelection(TemplateEdits::Alignment alignment)
{
    edit(QStringLiteral("выравнивание"),
         [&](ReportTemplate &report, ObjectRefs &selection) { TemplateEdits::align(report, selection, alignment); });
}

void TemplateDocument::distributeSelection(Qt::Orientation orientation)
{
    edit(QStringLiteral("распределение"), [&](ReportTemplate &report, ObjectRefs &selection) {
        TemplateEdits::distribute(report, selection, orientation);
    });
}

void TemplateDocument::bringToFront()
{
    edit(QStringLiteral("на передний план"), [](ReportTemplate &report, ObjectRefs &selection) {
        // Restacking changes indexes, so the selection must be replaced by the refs handed back.
        selection = TemplateEdits::bringToFront(report, selection);
    });
}

void TemplateDocument::sendToBack()
{
    edit(QStringLiteral("на задний план"), [](ReportTemplate &report, ObjectRefs &selection) {
        selection = TemplateEdits::sendToBack(report, selection);
    });
}

void TemplateDocument::deleteSelection()
{
    edit(QStringLiteral("удаление"), [](ReportTemplate &report, ObjectRefs &selection) {
        TemplateEdits::removeObjects(report, selection);
        // The old refs would now name whichever objects slid into the freed places.
        selection.clear();
    });
}

QMimeData *TemplateDocument::copySelection() const
{
    if (selection_.isEmpty())
        return nullptr;
    return ObjectClipboard::mimeData(TemplateEdits::copies(model_, selection_));
}

bool TemplateDocument::paste(const QMimeData *data)
{
    const std::vector<ReportObject> objects = ObjectClipboard::objects(data);
    // Without a current band there is nowhere to paste, even when the clipboard holds objects.
    if (objects.empty() || currentBand_ < 0)
        return false;
    const int band = currentBand_;
    edit(QStringLiteral("вставка из буфера"), [&](ReportTemplate &report, ObjectRefs &selection) {
        // The offset keeps the pasted objects from hiding the originals: one copied at (10, 10)
        // lands at (12, 12) and is selected.
        selection = TemplateEdits::pasteObjects(report, band, objects, QPointF(pasteOffset, pasteOffset));
    });
    return true;
}

void TemplateDocument::changeSelected(const QString &text, const std::function<void(ReportObject &)> &change,
                                      int mergeId)
{
    edit(
        text,
        [&](ReportTemplate &report, ObjectRefs &selection) {
            // object() gives a reference into the edit's copy, so the callback's writes become
            // part of the undo step.
            for (const ObjectRef &ref : selection)
                change(TemplateEdits::object(report, ref));
        },
        mergeId);
}

void TemplateDocument::addBand(int index, const ReportBand &band)
{
    edit(QStringLiteral("новая полоса"), [&](ReportTemplate &report, ObjectRefs &selection) {
        TemplateEdits::addBand(report, index, band);
        selection.clear();
    });
    // With the selection cleared, edit() keeps the old band index, so the new band is made current
    // separately.
    if (index >= 0 && index < int(model_.bands.size()))
        selectBand(index);
}

void TemplateDocument::removeBand(int index)
{
    edit(QStringLiteral("удаление полосы"), [&](ReportTemplate &report, ObjectRefs &selection) {
        TemplateEdits::removeBand(report, index);
        // Bands behind the removed one move down by one, which would turn old refs to other bands'
        // objects.
        selection.clear();
    });
}

void TemplateDocument::moveBand(int from, int to)
{
    edit(QStringLiteral("порядок полос"), [&](ReportTemplate &report, ObjectRefs &selection) {
        TemplateEdits::moveBand(report, from, to);
        selection.clear();
    });
    if (to >= 0 && to < int(model_.bands.size()))
        selectBand(to);
}

void TemplateDocument::setBandHeight(int band, double height)
{
    edit(QStringLiteral("высота полосы"),
         [&](ReportTemplate &report, ObjectRefs &) { TemplateEdits::setBandHeight(report, band, height); });
}

void TemplateDocument::changeBand(int band, const QString &text, const std::function<void(ReportBand &)> &change,
                                  int mergeId)
{
    edit(text, [&](ReportTemplate &report, ObjectRefs &) { change(report.bands.at(size_t(band))); }, mergeId);
}

void TemplateDocument::setPage(const ReportPageSetup &page)
{
    edit(QStringLiteral("параметры страницы"), [&](ReportTemplate &report, ObjectRefs &) { report.page = page; });
}
