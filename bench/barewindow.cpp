// The reference for the window's start-up figure: a bare Qt window holding one list widget,
// started and shown the way the program starts and shows its main window. With --row the list
// shows one row of text, so that the fonts are loaded as in any window that shows text.

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <cstring>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    auto *list = new QListWidget(&window);
    if (argc > 1 && std::strcmp(argv[1], "--row") == 0)
        list->addItem(QStringLiteral("10.9.0.102"));
    window.setCentralWidget(list);
    window.show();
    return QApplication::exec();
}
