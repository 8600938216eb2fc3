#pragma once

#include <QPointer>

#include <algorithm>
#include <functional>
#include <vector>

class Component;

// At most one window of a kind per component: opening again finds the window
// there is. A window is kept under the device object it last found; an undo,
// a redo or a new program puts another object in place, and the old one's
// address may be reused, so a window moves to its new object as soon as it
// finds it. The windows are children of the main window; one that went with
// it leaves a null entry that is dropped.
template <typename Window>
class ComponentWindows {
public:
    Window* open(Component* component, const std::function<Window*()>& create)
    {
        _forget_deleted();
        const auto found = std::find_if(_windows.begin(), _windows.end(),
                                        [component](const Entry& entry) { return entry.component == component; });
        if (found != _windows.end())
            return found->window;
        Window* window = create();
        window->setFloating(true);
        _windows.push_back({component, window});
        return window;
    }

    // Closing deletes the window later, so that a window may ask for its own
    // closing from its handlers.
    void close(Component* component)
    {
        if (!component)
            return;
        _close_if([component](const Entry& entry) { return entry.component == component; });
    }

    // A window that found no device is kept under none, so that a part
    // created later at the old address does not find it; it still closes
    // with the document.
    void move(Window* window, Component* component)
    {
        _forget_deleted();
        // A window closed with its document may still hear of the new one
        // until it is deleted.
        const auto is_this = [window](const Entry& entry) { return entry.window == window; };
        if (std::none_of(_windows.begin(), _windows.end(), is_this))
            return;
        for (Entry& entry : _windows) {
            if (entry.window == window)
                entry.component = component;
            else if (component && entry.component == component)
                entry.component = nullptr; // moves again when it finds its own device
        }
    }

    // The document was replaced: no window belongs to any of its parts.
    void close_all()
    {
        _close_if([](const Entry&) { return true; });
    }

private:
    struct Entry {
        Component* component;
        QPointer<Window> window;
    };

    template <typename Pred>
    void _close_if(Pred pred)
    {
        std::vector<QPointer<Window>> closing;
        std::erase_if(_windows, [&](const Entry& entry) {
            if (!pred(entry))
                return false;
            closing.push_back(entry.window);
            return true;
        });
        for (const QPointer<Window>& window : closing) {
            if (!window)
                continue;
            window->close();
            window->deleteLater();
        }
    }

    void _forget_deleted()
    {
        std::erase_if(_windows, [](const Entry& entry) { return entry.window.isNull(); });
    }

    std::vector<Entry> _windows;
};
