#pragma once

#include <QWidget>

class Program;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// `money`: sets the party's money in the selected slot's save. Created hidden at start-up and reused:
// each closing clears it, so every showing starts fresh and reads the save again.
class MoneyWindow : public QWidget {
    Q_OBJECT
public:
    explicit MoneyWindow(Program& program, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void activation();
    void readfile();
    void amountCheck();
    void sliderMoved();
    void command1();
    bool psl(qint32 value);
    void closeWithMessage(const QString& text);

    Program& m_program;
    QLabel* m_label1 = nullptr;
    QLineEdit* m_text1 = nullptr;
    QSlider* m_slider1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;

    bool m_loaded = false;
};
