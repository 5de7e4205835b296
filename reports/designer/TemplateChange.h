#pragma once

#include "ObjectRef.h"
#include "ReportTemplate.h"

#include <QUndoCommand>

class TemplateDocument;

// One undoable edit of a template: the model before and after, with the selection at
// either end. A template is a few kilobytes, so keeping whole models is simpler and safer
// than an inverse for every kind of edit.
class TemplateChange : public QUndoCommand
{
public:
    struct State
    {
        ReportTemplate model;
        ObjectRefs selection;
        int band = -1;
    };

    TemplateChange(TemplateDocument *document, const QString &text, State before, State after, int mergeId);

    void undo() override;
    void redo() override;
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    TemplateDocument *document_;
    State before_;
    State after_;
    int mergeId_;
};
