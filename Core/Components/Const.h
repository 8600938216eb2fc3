#pragma once

#include "Components/Component.h"
#include "Value.h"

class Port;

// A fixed value of several bits. "value" is always read as hexadecimal digits
// and cut or widened (with L) to "size" bits.
class Const : public Component {
public:
    static constexpr const char* class_name = "Const";

    Const(const std::string& name, const ParaMap& parameters);
    ~Const() override = default;

    void start(int end_time) override;
    void evaluate(int time) override;
    std::vector<std::string> parameter_names() const override;
    // Throws Error when "size" or "value" is missing, when "size" is not a
    // width from 1 to 255, or when it differs from the width the part was
    // built with (the port cannot change its width).
    void apply_parameters() override;

    int size() const { return _size; }
    const Value& value() const { return _value; }

    static ParaMap default_options();
    static std::string help_text();

private:
    int _size = 0;
    Value _value;
    Port* _out = nullptr;
};
