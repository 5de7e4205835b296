#pragma once

#include "ObjectRef.h"
#include "ReportTemplate.h"
#include "TemplateEdits.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <vector>

class QMimeData;

// The template the designer works on: the model, the file it came from, what is
// selected, and the undo stack through which every edit goes. The designer never
// writes the file format itself: loading and saving go through TemplateXml.
class TemplateDocument : public QObject
{
    Q_OBJECT

public:
    // An edit changes the model and may say what is selected afterwards.
    using Change = std::function<void(ReportTemplate &report, ObjectRefs &selection)>;

    explicit TemplateDocument(QObject *parent = nullptr);

    // Throws ReportError naming the file.
    void load(const QString &fileName);
    void save();
    void saveAs(const QString &fileName);
    // Starts on a model held in memory; the file is where save writes.
    void setModel(const ReportTemplate &report, const QString &fileName);

    const ReportTemplate &model() const { return model_; }
    QString fileName() const { return fileName_; }
    bool isModified() const { return !undo_.isClean(); }
    QUndoStack *undoStack() { return &undo_; }

    const ObjectRefs &selection() const { return selection_; }
    // The band that new objects, pasted ones and band commands go to (-1: none).
    int currentBand() const { return currentBand_; }
    void select(const ObjectRefs &refs);
    void selectBand(int band);
    void selectAll();

    // Pushes one undoable edit; nothing is pushed when the model stays the same. Edits
    // with the same merge id in a row are undone as one (the arrow keys' steps).
    void edit(const QString &text, const Change &change, int mergeId = -1);

    void insertObject(int band, const ReportObject &object);
    void moveSelection(QPointF delta, int mergeId = -1);
    void setObjectRect(const ObjectRef &ref, const QRectF &rect);
    void resizeSelection(QSizeF delta, int mergeId = -1);
    void alignSelection(TemplateEdits::Alignment alignment);
    void distributeSelection(Qt::Orientation orientation);
    void bringToFront();
    void sendToBack();
    void deleteSelection();
    // The selected objects for the clipboard; null when nothing is selected.
    QMimeData *copySelection() const;
    // Objects from the clipboard into the current band; false when it holds none.
    bool paste(const QMimeData *data);
    void changeSelected(const QString &text, const std::function<void(ReportObject &)> &change, int mergeId = -1);

    void addBand(int index, const ReportBand &band);
    void removeBand(int index);
    void moveBand(int from, int to);
    void setBandHeight(int band, double height);
    void changeBand(int band, const QString &text, const std::function<void(ReportBand &)> &change,
                    int mergeId = -1);
    void setPage(const ReportPageSetup &page);

    // Called by the undo commands.
    void restore(const ReportTemplate &report, const ObjectRefs &selection, int band);

    static constexpr double pasteOffset = 2;

signals:
    void modelChanged();
    void selectionChanged();
    void fileNameChanged(const QString &fileName);

private:
    void setFileName(const QString &fileName);
    void keepSelectionValid();

    ReportTemplate model_;
    QString fileName_;
    ObjectRefs selection_;
    int currentBand_ = -1;
    QUndoStack undo_;
};
