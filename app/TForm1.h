#pragma once

#include <QMainWindow>

class QAction;
class QMenu;

// The main window: the user's workspace for the whole working day. Its first
// showing runs the start-up sequence; closing it ends the program without a
// question. It also reports every error that nothing else handled.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The program-wide error report: "ОШИБКА:" and the message, in a simple box.
    void ApplicationEvents1Exception(const QString &message);

    // The first showing runs the start-up sequence before the window appears;
    // when the user cancels the choice of database, the window closes unseen.
    void setVisible(bool visible) override;

    QMenuBar *MainMenu1;
    QMenu *mHelp;  // "Помощь"; the other menus go before it
    QAction *N4;   // "Справка"
    QAction *N6;   // "Ресурсы программы"
    QAction *N5;   // "О программе"

public slots:
    void N4Click();
    void N5Click();
    void N6Click();

signals:
    // The main window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createHelpMenu();
    bool FormShow();
    void FormClose();

    bool shownOnce_ = false;
};
