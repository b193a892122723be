// Velmora's entry point.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Velmora"));
    w.setCentralWidget(new QMdiArea(&w));
    w.resize(800, 567);
    w.show();
    return app.exec();
}
