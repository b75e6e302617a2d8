// The yardstick for the command-line tool: a Qt Core hello-world, a QCoreApplication that prints a line
// through a QTextStream, as the tool prints its answers.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out << "hello" << Qt::endl;
    return 0;
}
