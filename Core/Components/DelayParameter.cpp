/*
 * Writes and reads the "delay" parameter as text, leaving parsing and refusal to the time
 * parameter helpers shared with other code.
 */
#include "Components/DelayParameter.h"

#include "Components/PartParameters.h"
#include "Error.h"

ParaMap DelayParameter::defaults(int delay)
{
    ParaMap parameters;
    parameters[key] = format_message("%d", delay);
    return parameters;
}

void DelayParameter::read(const Component& part, int& out)
{
    read_time_parameter(part, key, out);
}

void DelayParameter::check(const Component& part, int delay)
{
    // Zero is accepted; -1 is the first value refused.
    if (delay < 0)
        refuse_time_parameter(part, key, format_message("%d", delay));
}
