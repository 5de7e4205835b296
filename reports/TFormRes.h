#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "Ресурсы программы": where the program and its database are, and how often the
// program has been started. The start-up sequence writes the three labels once.
class TFormRes : public QDialog
{
    Q_OBJECT

public:
    explicit TFormRes(QWidget *parent = nullptr);

    QLabel *Label1; // "Местоположение приложения: " + the program's folder
    QLabel *Label2; // "Местоположение БД: " + the database file
    QLabel *Label6; // "Количество запусков программы: " + the start count
    QPushButton *Button1;

protected:
    void showEvent(QShowEvent *event) override;
};
