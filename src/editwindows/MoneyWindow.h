#pragma once

#include "EditorWindow.h"
#include "SelectAllBox.h"

class QSlider;

// `money`: sets the party's money in the selected slot's save. Created hidden at start-up and reused:
// each closing clears it, so every showing starts fresh and reads the save again.
class MoneyWindow : public EditorWindow {
public:
    MoneyWindow(Services& services, WindowPlacer& places);

private:
    bool readfile();
    void sliderMoved();
    void command1();

    bool read() override { return readfile(); }
    // Clears the box and the slider: the window is shown again, not made anew.
    void closed() override;

    qint32 m_read = 0; // the funds as the save held them when the window read it
    SelectAllBox* m_text1 = nullptr;
    QSlider* m_slider1 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
};
