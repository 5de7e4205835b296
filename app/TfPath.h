#pragma once

#include <QDialog>

class Connection;
class ElidedLabel;
class QFileDialog;
class QGroupBox;
class QPushButton;

// The database selection dialog of every start. It proposes the database
// beside the program, lets the user browse for another file, and on OK opens
// the shared data module's connection on the chosen path. A path that cannot be
// opened is reported through the program-wide error report and the dialog stays
// open for another choice or Cancel.
class TfPath : public QDialog
{
    Q_OBJECT

public:
    explicit TfPath(QWidget *parent = nullptr);

    // AppDir + "/Velmar.db": what every start proposes.
    static QString defaultDatabasePath();

    QGroupBox *gbChoose;
    QPushButton *bChoose;
    ElidedLabel *lPath;
    QPushButton *bOk;
    QPushButton *bCancel;
    QFileDialog *odPath;

public slots:
    void bChooseClick();
    void bOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void createControls();
    void layOut();

    // DMSprav's ADOConnection1, found by name.
    static Connection *ADOConnection1();
};
