#pragma once

// The selected flag of everything the user can select on the canvas: the
// canvas items and the nets, which are no items themselves.
class SelectableObject {
public:
    virtual ~SelectableObject() = default;

    virtual void set_selected(bool selected) { _selected = selected; }
    bool is_selected() const { return _selected; }
    void toggle_selected() { set_selected(!_selected); }

private:
    bool _selected = false;
};
