// SPDX-License-Identifier: GPL-3.0-or-later
//
// The floor that Qt itself sets: the least a Qt 6 Widgets program with the
// tutor's kind of main window does before its first frame. A menu bar, a
// toolbar and a label in a window of the tutor's size, nothing else.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("qt-minimal"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("Αρχείο"));
    file->addAction(QStringLiteral("Μαθήματα"));
    file->addAction(QStringLiteral("Έξοδος"), &app, &QApplication::quit);
    QToolBar* toolbar = window.addToolBar(QStringLiteral("toolbar"));
    toolbar->addAction(QStringLiteral("Μαθήματα"));
    toolbar->addAction(QStringLiteral("Παράμετροι"));
    auto* label = new QLabel(QStringLiteral("Μαθαίνοντας πληκτρολόγηση"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(640, 480 + window.menuBar()->sizeHint().height());
    window.show();
    return app.exec();
}
