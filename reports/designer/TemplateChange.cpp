/*
 * Undo and redo both put a whole saved state into the document; QUndoStack calls redo() on push,
 * and that is how a new edit first reaches the model.
 */
#include "TemplateChange.h"

#include "TemplateDocument.h"

TemplateChange::TemplateChange(TemplateDocument *document, const QString &text, State before, State after, int mergeId)
    : QUndoCommand(text), document_(document), before_(std::move(before)), after_(std::move(after)), mergeId_(mergeId)
{
}

void TemplateChange::undo()
{
    document_->restore(before_.model, before_.selection, before_.band);
}

void TemplateChange::redo()
{
    document_->restore(after_.model, after_.selection, after_.band);
}

bool TemplateChange::mergeWith(const QUndoCommand *other)
{
    // before_ stays, so one undo goes back past the whole merged run.
    after_ = static_cast<const TemplateChange *>(other)->after_;
    return true;
}
