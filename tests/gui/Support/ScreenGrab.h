#pragma once

#include <QImage>
#include <QString>

// The real-window checks: the whole X screen grabbed with ImageMagick's
// `import` (an argument list, no shell) into a PNG that stays for a person to
// look at, and the test that it shows more than a background.
class ScreenGrab {
public:
    // Grabs the screen into `path`, making its folder. Empty on success,
    // otherwise why not.
    static QString grab(const QString& path);
    // Reads the picture back; empty when it shows something, otherwise why
    // it does not (unreadable, or fewer than 16 colours). `image` receives it.
    static QString check_not_blank(const QString& path, QImage& image, int& colours);
};
