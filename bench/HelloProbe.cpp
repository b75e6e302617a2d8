// The yardstick for start-up: a Qt hello-world that shows one label and ends once it has been painted,
// marking the times as the editor's probe does.
#include "ProbeMaps.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

void mark(const char* what) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("mark %s %lld\n", what,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
}

class Hello : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (m_done)
            return;
        m_done = true;
        // Checked after the paint has run, as the editor's probe does.
        QMetaObject::invokeMethod(
            this,
            [] {
                mark("shown");
                std::printf("hello\n");
                if (QCoreApplication::arguments().contains(QLatin1String("--maps")))
                    printMaps();
                std::fflush(stdout);
                QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char* argv[]) {
    mark("main");
    QApplication app(argc, argv);
    Hello hello(QStringLiteral("Hello, world"));
    hello.show();
    return app.exec();
}
