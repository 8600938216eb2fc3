#pragma once

// The selected flag of everything the user can select on the canvas: the
// canvas items and the nets, which are no items themselves.
class SelectableObject {
public:
    SelectableObject() = default;
    SelectableObject(const SelectableObject& other) : _selected(other._selected) { _selected_count += _selected; }
    SelectableObject& operator=(const SelectableObject& other)
    {
        _selected_count += int(other._selected) - int(_selected);
        _selected = other._selected;
        return *this;
    }
    virtual ~SelectableObject() { _selected_count -= _selected; }

    virtual void set_selected(bool selected)
    {
        _selected_count += int(selected) - int(_selected);
        _selected = selected;
    }
    bool is_selected() const { return _selected; }
    void toggle_selected() { set_selected(!_selected); }

    // How many live objects are selected, on any canvas. A drag asks on
    // every mouse step whether anything else is selected: with nothing
    // selected the answer needs no walk through tens of thousands of items.
    static int selected_count() { return _selected_count; }

private:
    static inline int _selected_count = 0;
    bool _selected = false;
};
