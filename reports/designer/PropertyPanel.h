#pragma once

#include "ReportTemplate.h"

#include <QWidget>

#include <functional>

class DesignerSources;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class TemplateDocument;

// The properties of what is selected: of the objects (position and size in millimetres,
// text, font, alignment, word wrap, stretch, frame lines, colours, display format,
// barcode type, picture) or of the current band (kind, name, height, data source, empty
// rows, stretch, keep-together, new page, first page, child band). A change applies to
// every selected object at once and is one undoable edit; the panel follows undo.
class PropertyPanel : public QWidget
{
    Q_OBJECT

public:
    PropertyPanel(TemplateDocument *document, const DesignerSources &sources, QWidget *parent = nullptr);

signals:
    // The text button: the designer opens the expression editor.
    void editTextRequested();

private:
    void buildObjectPage();
    void buildObjectGroup(QWidget *page, QVBoxLayout *layout);
    void buildGeometryGroup(QWidget *page, QVBoxLayout *layout);
    void buildTextGroup(QWidget *page, QVBoxLayout *layout);
    void buildFontGroup(QWidget *page, QVBoxLayout *layout);
    void buildFrameGroup(QWidget *page, QVBoxLayout *layout);
    void buildBandPage();
    void refresh();
    void showObject(const ReportObject &object, int count);
    void showBand(const ReportBand &band);

    void changeObjects(const QString &text, const std::function<void(ReportObject &)> &change, int mergeId = -1);
    void changeBand(const QString &text, const std::function<void(ReportBand &)> &change, int mergeId = -1);
    QDoubleSpinBox *millimetres(QWidget *parent, double maximum);
    QCheckBox *objectFlag(QFormLayout *form, const QString &caption, std::function<void(ReportObject &, bool)> set);
    // Chooses a colour of the selected objects, starting from the first one's.
    QToolButton *colourButton(QWidget *parent, const QString &title, QColor ReportObject::*colour);
    void loadPicture();

    TemplateDocument *document_;
    const DesignerSources &sources_;
    QStackedWidget *pages_;
    QLabel *nothing_;

    QLabel *kind_;
    QLineEdit *name_;
    QDoubleSpinBox *x_, *y_, *width_, *height_;
    QLineEdit *text_;
    QPushButton *editText_;
    QFontComboBox *family_;
    QDoubleSpinBox *size_;
    QCheckBox *bold_, *italic_, *underline_;
    QComboBox *horizontal_, *vertical_;
    QCheckBox *wrap_, *stretch_;
    QCheckBox *frameLeft_, *frameTop_, *frameRight_, *frameBottom_;
    QDoubleSpinBox *frameWidth_;
    QToolButton *frameColour_, *textColour_, *fillColour_;
    QCheckBox *fill_;
    QComboBox *format_;
    QComboBox *barcodeType_;
    QPushButton *picture_;

    QComboBox *bandKind_;
    QLineEdit *bandName_;
    QDoubleSpinBox *bandHeight_;
    QComboBox *source_;
    QSpinBox *rows_;
    QCheckBox *bandStretch_, *keepTogether_, *newPage_, *firstPage_;
    QComboBox *child_;
};
