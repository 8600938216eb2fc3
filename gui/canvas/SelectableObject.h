#pragma once

// The selected flag of everything the user can select on the canvas: the
// canvas items and the nets, which are no items themselves.
class SelectableObject {
public:
    virtual void set_selected(bool selected) { _selected = selected; }
    bool is_selected() const { return _selected; }
    void toggle_selected() { set_selected(!_selected); }

protected:
    // Never deleted through this base: owners hold the concrete kinds.
    ~SelectableObject() = default;

private:
    bool _selected = false;
};
