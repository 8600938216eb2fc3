/*
 * Routes addresses through one replaceable handler held in a function's static variable, and falls
 * back on the desktop while it is empty.
 */
#include "UrlOpener.h"

#include <QDesktopServices>

#include <utility>

namespace {

UrlHandler& handler()
{
    static UrlHandler current;
    return current;
}

} // namespace

UrlHandler set_url_handler(UrlHandler new_handler)
{
    return std::exchange(handler(), std::move(new_handler));
}

bool open_url(const QUrl& url)
{
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}
