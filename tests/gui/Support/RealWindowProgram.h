#pragma once

#include <QImage>
#include <QMap>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class GuiApp;
class MainWindow;
class QGraphicsView;
class QRectF;

// The frame every real-window check of the whole program shares: the
// application object started with the given files, its main window placed
// where the screenshot shows it, one step run once the window is exposed,
// the whole screen grabbed, and Quit triggered as a user would. Dialogs are
// answered as a user would by title; any other dialog is rejected and makes
// the check fail.
class RealWindowProgram {
public:
    using Answers = QMap<QString, QMessageBox::StandardButton>;
    // What the step or the picture check finds wrong; empty when all is well.
    // The picture check may add what it counted to the success line.
    using Step = std::function<QString(GuiApp& app, MainWindow& window)>;
    using PictureCheck = std::function<QString(const QImage& screen, QString& detail)>;

    // `argv` is the program's own: its one argument is the screenshot path.
    RealWindowProgram(int argc, char** argv, const QStringList& files, Answers answers);

    // Returns the process's exit code and prints what failed or, on
    // success, what was seen with the screenshot path.
    int run(const Step& step, const PictureCheck& check = {});
    // The main window keeps the size and place the program gives it on
    // this screen, instead of the frame's 1400 x 700 at 20, 20.
    void keep_program_window_size() { _keep_window_size = true; }
    // The boxes answered so far, each as its title, ": " and its text.
    const QStringList& answered() const { return _answered; }

    // Runs this program once more as a child, with the variables ("NAME=value")
    // added to its environment and the screenshot path as its argument, its
    // output passed on; gives its exit code. Needs an application object.
    static int run_again(const QStringList& variables, const QString& screenshot);

    // Clicks the entry `text` of the next popup menu once it shows, as a user
    // does; a menu without it is closed.
    static void choose_in_next_menu(const QString& text);
    // Where a scene rectangle shows on the screen.
    static QRect on_screen(const QGraphicsView& view, const QRectF& scene_rect);
    // How many pixels of `area` satisfy `is_marked`.
    static int count_pixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& is_marked);
    // The same check of an area that must show more than a white canvas.
    static QString check_marked(const QImage& image, const QRect& area, const QString& what, int at_least,
                                QString& detail);

private:
    std::vector<std::string> _arguments;
    QString _screenshot;
    Answers _answers;
    QStringList _unexpected;
    QStringList _answered;
    bool _keep_window_size = false;
};
