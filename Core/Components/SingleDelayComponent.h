#pragma once

#include "Components/Component.h"

// The base of the simple parts whose outputs all follow their inputs after
// one delay. An input change at t schedules an evaluation at t + delay; the
// evaluation reads the inputs at its own time minus the delay and drives the
// outputs at its own time.
class SingleDelayComponent : public Component {
public:
    SingleDelayComponent(const std::string& type_name, const std::string& instance_name, const ParaMap& parameters);
    SingleDelayComponent(const std::string& type_name, const std::string& instance_name, int delay);

    // "delay"; subclasses append their own keys.
    std::vector<std::string> parameter_names() const override;
    // Reads "delay" when present; subclasses call it from their own.
    void apply_parameters() override;
    // Every input change schedules the one evaluation; only its time counts,
    // so the values of the change are not built. Where the evaluation is
    // keyed by the part, an input's history posts it without this call
    // (_post_after_change), unless the part hears every change itself.
    void value_changed(ValueHistory* source, const ValueChange& change) override;
    void input_changed(Port* port, const Value& old_value, const Value& new_value, int time) override;
    bool reads_only_earlier_inputs() const final { return _reads_one_delay_back && _delay > 0; }

    int delay() const { return _delay; }
    // A negative delay would leave the part never driving its outputs, so it
    // is refused (DelayParameter::check).
    void set_delay(int delay);

protected:
    // For parts whose evaluation reads every input one delay back: with a
    // delay above 0 they read only earlier inputs (Component).
    void _read_inputs_one_delay_back();
    // For a part that overrides value_changed: every change reaches it.
    void _hear_every_change();

private:
    void _set_delay(int delay);
    // Hands the keyed post to the histories, or takes it back.
    void _update_post_after_change();
    // Forced inline: the profile of typical runs, whose parts post keyed
    // evaluations without value_changed, would leave it a call of its own.
    [[gnu::always_inline]] inline void _schedule_after_change(Port* port, int time);

    int _delay = 0;
    bool _reads_one_delay_back = false;
    bool _hears_every_change = false;
};
