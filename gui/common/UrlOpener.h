#pragma once

#include <QUrl>

#include <functional>

// Opens web addresses (the introduction videos) and local files (datasheets)
// with the desktop's handler. Everything the program opens this way goes
// through `open_url`, so a test swaps the handler and records the address
// instead of starting a browser.
using UrlHandler = std::function<bool(const QUrl& url)>;

// Replaces the handler and returns the one it replaces; an empty handler
// restores the desktop's.
UrlHandler set_url_handler(UrlHandler handler);

// Hands the address to the handler; false when it could not be opened.
bool open_url(const QUrl& url);
