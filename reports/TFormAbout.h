#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

// "О программе": the program's name and version, the operating system and the
// physical memory, filled once when the dialog is created.
class TFormAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAbout(QWidget *parent = nullptr);

    // The notice in Memo1.
    static QString notice();

    QFrame *Bevel1;
    QLabel *Image1;
    QLabel *lName;
    QLabel *Label2;
    QLabel *OS;
    QLabel *Label1;
    QLabel *PhysMem;
    QTextEdit *Memo1;
    QPushButton *Button1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void layOut();
    void FormCreate();

    // The main window's caption at this moment: the application title.
    static QString mainWindowCaption();
};
