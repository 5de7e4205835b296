#pragma once

#include "DesignerSources.h"

#include <QDialog>

#include <functional>

class BandedReport;
class DesignCanvas;
class PropertyPanel;
class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QToolBar;
class TemplateDocument;
enum class BandKind;
enum class ObjectKind;

// The report designer (frDesigner): the template of a banded report on the design
// canvas, the property panel beside it, menus and a tool bar for inserting objects and
// bands, aligning, the page, the clipboard and undo. It edits its own copy of the
// report's template and saves it to the report's file; the report takes the saved
// template. Preview prepares the template as it stands with the report's data and title. Closing with unsaved changes asks "Сохранить изменения в шаблоне?".
class ReportDesigner : public QDialog
{
    Q_OBJECT

public:
    ReportDesigner(BandedReport *report, DesignerSources sources, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    TemplateDocument *document() const { return document_; }
    DesignCanvas *canvas() const { return canvas_; }
    // The action of a menu command by its object name ("save", "undo", "insertText" …).
    QAction *action(const QString &name) const;

    void save();
    void saveAs();
    // Opens a preview window of the template as it stands, with the report's data.
    QWidget *preview();
    void editText();
    void pageSetup();

    // Esc, the window's close button and close() come here.
    void reject() override;

private:
    QAction *addAction(QMenu *menu, const char *name, const QString &text, const QKeySequence &keys,
                       std::function<void()> slot);
    void createMenus();
    void createToolBar();
    void insertObject(ObjectKind kind);
    void addBand(BandKind kind);
    void moveBand(int step);
    void cut();
    void copy();
    void paste();
    void updateTitle();
    void updateActions();
    // Asks about unsaved changes; false when the designer should stay open.
    bool mayClose();

    BandedReport *report_;
    DesignerSources sources_;
    TemplateDocument *document_;
    DesignCanvas *canvas_;
    QScrollArea *scroll_;
    PropertyPanel *panel_;
    QToolBar *toolBar_;
    QMenu *bandKinds_ = nullptr;
};
