#pragma once

#include <string>
#include <vector>

class Component;

// The technology families (LS, AS, ...) of a 74-series model and the delay
// each gives. The parameter "family" chooses one by its exact name, LS when
// it is absent; a "delay" parameter overrides the family's delay.
class DeviceFamilies {
public:
    struct Family {
        const char* name;
        int delay;
    };

    // An unknown family is refused with "<unknown_prefix>'<family>'.".
    DeviceFamilies(std::vector<Family> families, const char* unknown_prefix);

    // The delay the part's parameters give. An unknown family is refused with
    // the model's message, a bad delay as DelayParameter::read refuses it; the
    // part is not touched either way.
    int delay_for(const Component& part) const;
    // The keys delay_for reads: "delay" and "family".
    static std::vector<std::string> parameter_keys();

    // The sentence of the models whose help names LS, AS and ALS.
    static constexpr const char* ls_as_als = "Supported values are: LS, AS and ALS. It affects the timing behaviour.";

    // The help text of a family model: "family", then "delay", then which
    // wins. `supported` is the model's sentence on the names it accepts.
    static std::string help_text(const char* supported);
    // "<br>Delay: <i>delay</i>", added to the part's tool tip.
    static std::string delay_description(int delay);

private:
    const Family* _find(const std::string& name) const;

    std::vector<Family> _families;
    const char* _unknown_prefix;
};
